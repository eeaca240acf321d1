#include "ui/XdgFolders.h"

#include <QDir>

namespace ui {

namespace {

QString baseFolder(const char* variable, const QString& inHome)
{
    // By hand rather than QStandardPaths: Qt 6.4 knows no state location, and one rule
    // for all four keeps them alike.
    QString base = qEnvironmentVariable(variable);
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QLatin1Char('/') + inHome;
    return QDir::cleanPath(base);
}

QString programFolder(const char* variable, const QString& inHome)
{
    return baseFolder(variable, inHome) + QStringLiteral("/velmora");
}

} // namespace

QString stateFolder() { return programFolder("XDG_STATE_HOME", QStringLiteral(".local/state")); }
QString cacheFolder() { return programFolder("XDG_CACHE_HOME", QStringLiteral(".cache")); }
QString configFolder() { return programFolder("XDG_CONFIG_HOME", QStringLiteral(".config")); }
QString dataFolder() { return programFolder("XDG_DATA_HOME", QStringLiteral(".local/share")); }
QString dataHome() { return baseFolder("XDG_DATA_HOME", QStringLiteral(".local/share")); }

} // namespace ui
