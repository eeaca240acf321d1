#pragma once

#include "ui/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Readings whose file names are in an old Windows encoding (Windows-1252 bytes, as an old
// stick, a ZIP archive or a Windows share leaves them). Qt lists no name it cannot turn into
// text and back, so the journal looks for them itself, shows the name decoded, and renames
// such a file to the same name in UTF-8 when the user asks for it.
namespace altnamen {

struct Datei {
    QByteArray rohname; // the name's bytes on disk
    QString name;       // the same name read as Windows-1252
    qint64 groesse = 0;
    qint64 geaendert = 0; // ms since the epoch (UTC)
};

// The readings (names matching legungsname::dateimuster()) in the folder whose names are
// no valid text in the system's encoding.
QList<Datei> auflisten(const QString& ordner);

// The folder's path in the system's bytes joined with a name's bytes.
QByteArray pfad(const QString& ordner, const QByteArray& rohname);

// Renames the file to its decoded name in the system's encoding, never over another file.
// The failure says why, in German.
ui::Result<> umbenennen(const QString& ordner, const QByteArray& rohname, const QString& name);

} // namespace altnamen
