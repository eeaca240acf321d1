#pragma once

#include <QString>

namespace ui {

// The program's own folders beyond the application folder, by the XDG rules: each
// variable counts only when it holds an absolute path, otherwise the usual place in the
// home folder. Each is "<base>/velmora", without a separator at the end; none is created here.
QString stateFolder();  // ${XDG_STATE_HOME:-~/.local/state}/velmora: snapshots of unsaved readings
QString cacheFolder();  // ${XDG_CACHE_HOME:-~/.cache}/velmora: what the journal learnt
QString configFolder(); // ${XDG_CONFIG_HOME:-~/.config}/velmora: settings
QString dataFolder();   // ${XDG_DATA_HOME:-~/.local/share}/velmora: own spreads and decks

// ${XDG_DATA_HOME:-~/.local/share} itself, shared with every other program: the desktop's trash lies there.
QString dataHome();

} // namespace ui
