#include "ui/Trash.h"

#include "ui/AtomicFile.h"
#include "ui/XdgFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace ui {

namespace {

Failure failed(const QString& path, const QString& detail)
{
    return {QStringLiteral("Die Datei ließ sich nicht in den Papierkorb legen."), path, detail};
}

// Creates the info file exclusively: whoever creates it owns the name in the trash, so two
// programs trashing files of the same name at once never overwrite each other's.
bool createInfo(const QString& infoPath, const QByteArray& content, int& errorNumber)
{
    const QByteArray name = QFile::encodeName(infoPath);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        errorNumber = errno;
        return false;
    }
    qsizetype written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + written, size_t(content.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            errorNumber = n < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlink(name.constData());
            return false;
        }
        written += n;
    }
    if (::close(fd) != 0) {
        errorNumber = errno;
        ::unlink(name.constData());
        return false;
    }
    return true;
}

// "name.rtf", then "name 2.rtf", "name 3.rtf" …: what file managers do with a name taken.
QString candidate(const QFileInfo& source, int n)
{
    if (n == 1)
        return source.fileName();
    const QString suffix = source.completeSuffix();
    const QString base = suffix.isEmpty() ? source.fileName() : source.fileName().chopped(suffix.size() + 1);
    return base + QStringLiteral(" %1").arg(n) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

} // namespace

QString homeTrashFolder() { return dataHome() + QStringLiteral("/Trash"); }

QByteArray trashInfoPath(const QString& path)
{
    // The file system's bytes, escaped as in URLs; "/" stays as it is.
    return QFile::encodeName(path).toPercentEncoding("/");
}

Result<QString> moveToTrash(const QString& path, const QDateTime& deletionTime)
{
    const QFileInfo source(path);
    if (!source.exists() && !source.isSymLink())
        return failed(path, QStringLiteral("Die Datei gibt es nicht mehr."));
    const QString absolute = source.absoluteFilePath();
    const QString trash = homeTrashFolder();
    const QString files = trash + QStringLiteral("/files");
    const QString info = trash + QStringLiteral("/info");
    if (!QDir().mkpath(files) || !QDir().mkpath(info))
        return failed(
            path, QStringLiteral("Der Papierkorb „%1“ ließ sich nicht anlegen.").arg(QDir::toNativeSeparators(trash)));

    const QByteArray content = "[Trash Info]\nPath=" + trashInfoPath(absolute) + "\nDeletionDate="
                               + deletionTime.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1() + '\n';
    for (int n = 1; n < 10000; ++n) {
        const QString name = candidate(source, n);
        const QString infoPath = info + QLatin1Char('/') + name + QStringLiteral(".trashinfo");
        const QString target = files + QLatin1Char('/') + name;
        if (QFileInfo::exists(target))
            continue; // a file without its info: someone else's, leave it be
        int errorNumber = 0;
        if (!createInfo(infoPath, content, errorNumber)) {
            if (errorNumber == EEXIST)
                continue;
            return failed(path, writeErrorText(errorNumber));
        }
        if (::rename(QFile::encodeName(absolute).constData(), QFile::encodeName(target).constData()) == 0)
            return target;
        const int renameError = errno;
        QFile::remove(infoPath);
        if (renameError == EXDEV) {
            // Another file system: its own trash at its top, which Qt knows how to find.
            QFile file(absolute);
            if (file.moveToTrash())
                return file.fileName();
            return failed(path, QStringLiteral("Die Datei liegt auf einem anderen Datenträger als der Papierkorb, "
                                               "und dort gibt es keinen Papierkorb."));
        }
        return failed(path, writeErrorText(renameError));
    }
    return failed(path, QStringLiteral("Im Papierkorb ist kein Name mehr frei."));
}

} // namespace ui
