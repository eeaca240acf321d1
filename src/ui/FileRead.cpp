#include "ui/FileRead.h"

#include "ui/AppError.h"

#include <QFile>
#include <QFileInfo>

namespace ui {

QByteArray readFile(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(path))
            throw AppError::fileNotFound(path);
        throw AppError::fileAccess(path);
    }
    if (QFileInfo(path).isDir())
        throw AppError::fileAccess(path);
    if (limit >= 0 && file.size() > limit)
        throw AppError(AppError::FileAccess,
                       QStringLiteral("Die Datei ist zu groß (mehr als %1 MB)").arg(limit / (1024 * 1024)), path);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppError::fileAccess(path);
    return bytes;
}

} // namespace ui
