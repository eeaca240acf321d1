#pragma once

#include "ui/Result.h"

#include <QString>

// The program's few settings, kept across starts in one file under the config folder
// (${XDG_CONFIG_HOME:-~/.config}/velmora/velmora.conf), never in the application folder.
// A setting that was never made reads as its default.
namespace einstellungen {

// The file the settings live in.
QString datei();

// Whether the shuffle lays cards reversed too; off by default.
bool umgekehrteKarten();
// Fails when the file cannot be written; the setting then holds for this run only.
ui::Result<> setzeUmgekehrteKarten(bool an);

// The name of the deck whose pictures the windows show, as it was stored; empty when
// none was ever chosen (the built-in deck). Whether the name is one is kartendeck's to say.
QString kartendeck();
// Fails when the file cannot be written.
ui::Result<> setzeKartendeck(const QString& name);

} // namespace einstellungen
