#pragma once

#include "ui/Result.h"

#include <QByteArray>
#include <QString>

namespace ui {

// Reads a whole file for a window to show. Fails with "not found" when it is missing,
// "access" when it cannot be read or is a folder, and "too large" when a limit is
// given and the file exceeds it; the failure's detail says why, as far as the system
// tells.
Result<QByteArray> readFile(const QString& path, qint64 limit = -1);

} // namespace ui
