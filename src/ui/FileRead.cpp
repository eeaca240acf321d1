#include "ui/FileRead.h"

#include "ui/Failures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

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

// Why a file that is there could not be read. The system's own words follow the
// desktop's language, which may not be German; its error kind does not.
QString accessReason(const QFile& file, const QFileInfo& info)
{
    if (info.isDir())
        return QStringLiteral("„%1“ ist ein Ordner, keine Datei.").arg(shown(info.filePath()));
    if (!info.isReadable())
        return QStringLiteral("Das Programm darf die Datei nicht lesen: Es fehlt das Leserecht.");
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

Result<QByteArray> readFile(const QString& path, qint64 limit)
{
    QFile file(path);
    const QFileInfo info(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!info.exists())
            return fileNotFound(path, missingReason(info));
        return fileAccess(path, accessReason(file, info));
    }
    if (info.isDir())
        return fileAccess(path, accessReason(file, info));
    if (limit >= 0 && file.size() > limit) {
        constexpr double megabyte = 1024 * 1024;
        return Failure{QStringLiteral("Die Datei ist zu groß (mehr als %1 MB)").arg(limit / (1024 * 1024)), path,
                       QStringLiteral("Sie ist %1 MB groß.")
                           .arg(QLocale(QLocale::German).toString(file.size() / megabyte, 'f', 1))};
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fileAccess(path, accessReason(file, info));
    return bytes;
}

} // namespace ui
