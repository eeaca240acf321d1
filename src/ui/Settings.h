#pragma once

#include <QString>

namespace ui {

// The one file of the program's settings, read and written with QSettings in its INI
// format: ${XDG_CONFIG_HOME:-~/.config}/velmora/velmora.conf. Each window keeps its
// choices in a group of its own.
QString settingsFile();

} // namespace ui
