#include "ui/FileRead.h"

#include "ui/Failures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ui {

namespace {

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// Why a file that is not there is missing, where there is more to say than the message.
QString missingReason(const QFileInfo& info)
{
    if (info.isSymLink())
        return QStringLiteral("„%1“ verweist auf „%2“, und das gibt es nicht.")
            .arg(shown(info.filePath()), shown(info.symLinkTarget()));
    if (!info.absoluteDir().exists())
        return QStringLiteral("Den Ordner „%1“ gibt es nicht.").arg(shown(info.absolutePath()));
    return {};
}

// Why a name that is there is no file to read.
QString notRegularReason(const QFileInfo& info)
{
    if (info.isDir())
        return QStringLiteral("„%1“ ist ein Ordner, keine Datei.").arg(shown(info.filePath()));
    return QStringLiteral("„%1“ ist keine gewöhnliche Datei, sondern eine benannte Pipe, ein Gerät oder ein "
                          "Socket; das Programm liest daraus nicht.")
        .arg(shown(info.filePath()));
}

// Why a file that is there could not be opened, from the system's error kind (its own
// words follow the desktop's language, which may not be German).
QString openReason(int errorNumber)
{
    switch (errorNumber) {
    case EACCES:
    case EPERM: return QStringLiteral("Das Programm darf die Datei nicht lesen: Es fehlt das Leserecht.");
    case EMFILE:
    case ENFILE:
    case ENOMEM:
        return QStringLiteral("Dem System fehlen gerade die Mittel (Speicher oder freie Dateizugriffe), "
                              "um die Datei zu lesen.");
    case ELOOP: return QStringLiteral("Die Verweise auf die Datei führen im Kreis.");
    case EIO:
        return QStringLiteral("Das System meldete beim Lesen einen Fehler; die Datei oder ihr Datenträger "
                              "ist vielleicht beschädigt.");
    default: return QStringLiteral("Das System hat das Öffnen der Datei verweigert.");
    }
}

// Why a file that is open could not be read to its end.
QString accessReason(const QFile& file)
{
    switch (file.error()) {
    case QFileDevice::ReadError:
        return QStringLiteral("Das System meldete beim Lesen einen Fehler; die Datei oder ihr Datenträger "
                              "ist vielleicht beschädigt.");
    case QFileDevice::ResourceError:
        return QStringLiteral("Dem System fehlen gerade die Mittel (Speicher oder freie Dateizugriffe), "
                              "um die Datei zu lesen.");
    case QFileDevice::PermissionsError:
        return QStringLiteral("Das Programm darf die Datei nicht lesen: Es fehlt das Leserecht.");
    case QFileDevice::AbortError:
    case QFileDevice::TimeOutError:
        return QStringLiteral("Das Lesen wurde abgebrochen, bevor die Datei ganz gelesen war.");
    default: return QStringLiteral("Das System hat das Öffnen der Datei verweigert.");
    }
}

} // namespace

OpenedFile openRegularFile(QFile& file, const QByteArray& nativePath)
{
    // Without O_NONBLOCK, opening a named pipe waits until some program opens it for
    // writing, which may be never. O_NOCTTY: a terminal under the name must not become ours.
    int fd = -1;
    do {
        fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return OpenedFile::Failed;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return OpenedFile::NotRegular;
    }
    // An ordinary file never blocks; reading it the ordinary way is all that is left.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        errno = EIO;
        return OpenedFile::Failed;
    }
    return OpenedFile::Regular;
}

OpenedFile openRegularFile(QFile& file, const QString& path)
{
    // Resources live in the program's own memory: nothing there can block.
    if (path.startsWith(QLatin1Char(':'))) {
        file.setFileName(path);
        if (QFileInfo(path).isDir())
            return OpenedFile::NotRegular;
        if (!file.open(QIODevice::ReadOnly)) {
            errno = ENOENT;
            return OpenedFile::Failed;
        }
        return OpenedFile::Regular;
    }
    return openRegularFile(file, QFile::encodeName(path));
}

namespace {

Result<QByteArray> readOpened(QFile& file, OpenedFile opened, int errorNumber, const QString& path, qint64 limit)
{
    const QFileInfo info(path);
    if (opened == OpenedFile::Failed) {
        if (errorNumber == ENOENT || errorNumber == ENOTDIR || !info.exists())
            return fileNotFound(path, missingReason(info));
        return fileAccess(path, openReason(errorNumber));
    }
    if (opened == OpenedFile::NotRegular)
        return fileAccess(path, notRegularReason(info));
    if (limit >= 0 && file.size() > limit) {
        constexpr double megabyte = 1024 * 1024;
        return Failure{QStringLiteral("Die Datei ist zu groß (mehr als %1 MB)").arg(limit / (1024 * 1024)), path,
                       QStringLiteral("Sie ist %1 MB groß.")
                           .arg(QLocale(QLocale::German).toString(file.size() / megabyte, 'f', 1))};
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fileAccess(path, accessReason(file));
    return bytes;
}

} // namespace

Result<QByteArray> readFile(const QString& path, qint64 limit)
{
    QFile file;
    const OpenedFile opened = openRegularFile(file, path);
    const int errorNumber = errno;
    return readOpened(file, opened, errorNumber, path, limit);
}

Result<QByteArray> readFile(const QByteArray& nativePath, qint64 limit)
{
    QFile file;
    const OpenedFile opened = openRegularFile(file, nativePath);
    const int errorNumber = errno;
    return readOpened(file, opened, errorNumber, QFile::decodeName(nativePath), limit);
}

} // namespace ui
