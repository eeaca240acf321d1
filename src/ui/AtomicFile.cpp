#include "ui/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ui {

namespace {

// ".~" and five letters or digits: no longer than the suffix of QSaveFile, so that a name
// close to the file system's limit is written as before, and told apart from any ending
// the program gives a file itself (".defekt").
constexpr int randomLength = 5;
const QString marker = QStringLiteral(".~");

bool isLetterOrDigit(char16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

QString randomSuffix()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix = marker;
    for (int i = 0; i < randomLength; ++i)
        suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return suffix;
}

QByteArray& writeDevice()
{
    static QByteArray device;
    return device;
}

Failure failed(int errorNumber, const QString& path) { return {writeErrorText(errorNumber), path, {}}; }

bool writeAll(int fd, const QByteArray& bytes, int& errorNumber);

// The bytes into the open file, or into the device tests put in its place.
bool writeContent(int fd, const QByteArray& bytes, int& errorNumber)
{
    if (writeDevice().isEmpty())
        return writeAll(fd, bytes, errorNumber);
    const int device = ::open(writeDevice().constData(), O_WRONLY | O_CLOEXEC);
    if (device < 0) {
        errorNumber = errno;
        return false;
    }
    const bool written = writeAll(device, bytes, errorNumber);
    ::close(device);
    return written;
}

bool writeAll(int fd, const QByteArray& bytes, int& errorNumber)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing and reports nothing has run out of room.
            errorNumber = n < 0 ? errno : ENOSPC;
            return false;
        }
        written += n;
    }
    return true;
}

} // namespace

Result<> writeAtomically(const QString& path, const QByteArray& bytes, FileReaders readers)
{
    const QByteArray target = QFile::encodeName(path);
    const mode_t mode = readers == FileReaders::OwnerOnly ? 0600 : 0666;
    // A name of its own for every write: two programs saving the same file at once must
    // not write into one new file.
    QByteArray fresh;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        fresh = QFile::encodeName(path + randomSuffix());
        fd = ::open(fresh.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return failed(errno, path);
    }
    if (fd < 0)
        return failed(EEXIST, path);

    int errorNumber = 0;
    if (!writeContent(fd, bytes, errorNumber)) {
        ::close(fd);
        ::unlink(fresh.constData());
        return failed(errorNumber, path);
    }
    // The data must be on the disk before the name points at it, or a power cut could
    // leave the reading's name on an empty file.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        errorNumber = errno;
        ::unlink(fresh.constData());
        return failed(errorNumber, path);
    }
    if (::rename(fresh.constData(), target.constData()) != 0) {
        errorNumber = errno;
        ::unlink(fresh.constData());
        return failed(errorNumber, path);
    }
    // The rename itself reaches the disk only with the folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return {};
}

Result<> writeNewFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return failed(errno, path);
    int errorNumber = 0;
    if (!writeContent(fd, bytes, errorNumber)) {
        ::close(fd);
        ::unlink(name.constData());
        return failed(errorNumber, path);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        errorNumber = errno;
        ::unlink(name.constData());
        return failed(errorNumber, path);
    }
    return {};
}

int unfinishedWriteSuffixLength() { return int(marker.size()) + randomLength; }

void setWriteDeviceForTests(const QByteArray& device) { writeDevice() = device; }

QString targetOfUnfinishedWrite(const QString& fileName)
{
    const qsizetype start = fileName.size() - randomLength - marker.size();
    if (start < 1 || !QStringView(fileName).sliced(start).startsWith(marker))
        return {};
    for (qsizetype i = start + marker.size(); i < fileName.size(); ++i)
        if (!isLetterOrDigit(fileName.at(i).unicode()))
            return {};
    return fileName.left(start);
}

QString writeErrorText(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("Auf dem Datenträger ist kein Platz mehr.");
    case EFBIG: return QStringLiteral("Die Datei ist zu groß für den Datenträger.");
    case EROFS: return QStringLiteral("Der Ordner ist schreibgeschützt.");
    case EACCES:
    case EPERM: return QStringLiteral("Keine Schreibrechte für den Ordner.");
    case ENAMETOOLONG: return QStringLiteral("Der Dateiname ist zu lang.");
    case ENOENT: return QStringLiteral("Den Ordner gibt es nicht.");
    case ENOTDIR: return QStringLiteral("Wo der Ordner sein sollte, liegt eine Datei.");
    case EINVAL:
    case EILSEQ: return QStringLiteral("Der Datenträger nimmt diesen Dateinamen nicht an.");
    case EIO: return QStringLiteral("Der Datenträger meldet einen Fehler beim Schreiben.");
    default: return QStringLiteral("Die Datei ließ sich nicht schreiben (Systemfehler %1).").arg(errorNumber);
    }
}

} // namespace ui
