#include "journal/Altnamen.h"

#include "ui/AtomicFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace altnamen {

QByteArray pfad(const QString& ordner, const QByteArray& rohname)
{
    QByteArray p = QFile::encodeName(ordner);
    if (!p.endsWith('/'))
        p += '/';
    return p + rohname;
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
