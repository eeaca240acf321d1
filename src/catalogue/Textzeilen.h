#pragma once

#include <QByteArray>
#include <QStringList>

namespace legemuster {

// The lines of a caption file in the order they are read: Windows-1252 text whose
// lines end in CR LF. The break does not belong to the line; the end of the file
// after a final break starts no further line, so an empty file has no lines and a
// file ending in an empty line has an empty last line. A lone CR or LF also ends
// a line, for files that passed through other editors.
QStringList textzeilen(const QByteArray& inhalt);

} // namespace legemuster
