/*
 * Puts the settings file directly inside the program's XDG configuration folder.
 */
#include "ui/Settings.h"

#include "ui/XdgFolders.h"

namespace ui {

QString settingsFile() { return configFolder() + QStringLiteral("/velmora.conf"); }

} // namespace ui
