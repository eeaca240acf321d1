#pragma once

#include "ui/Result.h"

#include <QDateTime>
#include <QString>

// The desktop's trash as the freedesktop.org rules describe it, so that any file manager
// lists what went there and can put it back: the file moves to "<trash>/files/<name>", and
// "<trash>/info/<name>.trashinfo" says where it came from and when.
namespace ui {

// The home trash: ${XDG_DATA_HOME:-~/.local/share}/Trash.
QString homeTrashFolder();

// Moves a file into the trash and returns its path there. Never deletes: on failure the
// file stays where it was, and the failure says why in German. A file on another file
// system than the home trash goes to that file system's own trash, as Qt finds it.
Result<QString> moveToTrash(const QString& path, const QDateTime& deletionTime);

// The line "Path=…" of a .trashinfo for an absolute path: its bytes, escaped as in a URL.
QByteArray trashInfoPath(const QString& path);

} // namespace ui
