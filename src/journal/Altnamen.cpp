#include "journal/Altnamen.h"

#include "catalogue/Legungsname.h"
#include "rtf/TextDecoding.h"
#include "ui/AtomicFile.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace altnamen {

namespace {

// What Qt itself would skip: a name that does not come back unchanged from text.
bool lesbarerName(const QByteArray& roh) { return QFile::encodeName(QFile::decodeName(roh)) == roh; }

} // namespace

QByteArray pfad(const QString& ordner, const QByteArray& rohname)
{
    QByteArray p = QFile::encodeName(ordner);
    if (!p.endsWith('/'))
        p += '/';
    return p + rohname;
}

QList<Datei> auflisten(const QString& ordner)
{
    QList<Datei> dateien;
    DIR* verzeichnis = ::opendir(QFile::encodeName(ordner).constData());
    if (!verzeichnis)
        return dateien;
    static const QRegularExpression muster(QRegularExpression::wildcardToRegularExpression(legungsname::dateimuster()),
                                           QRegularExpression::CaseInsensitiveOption);
    while (const dirent* eintrag = ::readdir(verzeichnis)) {
        const QByteArray roh(eintrag->d_name);
        if (lesbarerName(roh))
            continue;
        const QString name = rtf::decodeWindows1252(roh);
        if (!muster.match(name).hasMatch())
            continue;
        struct stat status {};
        if (::stat(pfad(ordner, roh).constData(), &status) != 0 || S_ISDIR(status.st_mode))
            continue;
        dateien << Datei{roh, name, qint64(status.st_size),
                         qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000};
    }
    ::closedir(verzeichnis);
    return dateien;
}

ui::Result<> umbenennen(const QString& ordner, const QByteArray& rohname, const QString& name)
{
    const QByteArray von = pfad(ordner, rohname);
    const QByteArray nach = pfad(ordner, QFile::encodeName(name));
    const QString anzeige = ordner + QLatin1Char('/') + name;
    struct stat status {};
    if (::lstat(nach.constData(), &status) == 0)
        return ui::Failure{QStringLiteral("Die Legung ließ sich nicht umbenennen."), anzeige,
                           QStringLiteral("Eine Datei dieses Namens gibt es schon; sie bleibt unberührt.")};
    // A hard link first and the old name removed after: the new name never replaces a file
    // that appeared in the meantime, and the reading is under one of its names at every moment.
    if (::link(von.constData(), nach.constData()) == 0) {
        ::unlink(von.constData());
    } else if (errno == EEXIST) {
        return ui::Failure{QStringLiteral("Die Legung ließ sich nicht umbenennen."), anzeige,
                           QStringLiteral("Eine Datei dieses Namens gibt es schon; sie bleibt unberührt.")};
    } else if (::rename(von.constData(), nach.constData()) != 0) {
        // Where the file system knows no hard links (FAT sticks), only a plain rename is left.
        return ui::Failure{QStringLiteral("Die Legung ließ sich nicht umbenennen."), anzeige,
                           ui::writeErrorText(errno)};
    }
    const int ordnerFd = ::open(QFile::encodeName(ordner).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (ordnerFd >= 0) {
        ::fsync(ordnerFd);
        ::close(ordnerFd);
    }
    return {};
}

} // namespace altnamen
