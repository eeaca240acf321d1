#pragma once

#include "ui/Result.h"

#include <QByteArray>
#include <QString>

// Readings whose file names are in an old Windows encoding (Windows-1252 bytes, as an old
// stick, a ZIP archive or a Windows share leaves them). Qt lists no name it cannot turn into
// text and back, so the journal lists the folder itself (journal/Legungsleser), shows such a
// name decoded, and renames the file to the same name in UTF-8 when the user asks for it.
namespace altnamen {

// The folder's path in the system's bytes joined with a name's bytes.
QByteArray pfad(const QString& ordner, const QByteArray& rohname);

// Renames the file to its decoded name in the system's encoding, never over another file.
// The failure says why, in German.
ui::Result<> umbenennen(const QString& ordner, const QByteArray& rohname, const QString& name);

} // namespace altnamen
