#pragma once

#include "ui/Result.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace ui {

// Reads a whole file for a window to show. Fails with "not found" when it is missing,
// "access" when it cannot be read, is a folder or no ordinary file (a named pipe, a
// device, a socket), and "too large" when a limit is given and the file exceeds it; the
// failure's detail says why, as far as the system tells. It never waits: a named pipe
// without a writer is refused at once instead of holding the caller.
Result<QByteArray> readFile(const QString& path, qint64 limit = -1);
// The same under the name's bytes as the system has them, for a name that is no valid
// UTF-8 (an old encoding); the failure names the file as far as its name can be shown.
Result<QByteArray> readFile(const QByteArray& nativePath, qint64 limit = -1);

// How openRegularFile ended.
enum class OpenedFile {
    Regular,    // open for reading
    NotRegular, // there, but a folder, a named pipe, a device or a socket: left closed
    Failed,     // missing or not readable; errno says why
};

// Opens the file under the name's bytes (as the system has them, so that a name in an
// old encoding can be opened too) for reading, but only when it is an ordinary file.
// Opening never blocks: the name is opened without waiting and its type checked before
// anything is read, so a named pipe put where a file was expected costs nothing.
// Everything that reads a file the user or another program may have put there goes
// through here.
OpenedFile openRegularFile(QFile& file, const QByteArray& nativePath);
// The same for a name as Qt has it; a resource built into the program (":/…") opens as
// Qt opens it.
OpenedFile openRegularFile(QFile& file, const QString& path);

} // namespace ui
