#pragma once

#include "ui/Result.h"

#include <QString>

// The failures that reading a file ends in, with the words the user has always seen.
// detail is the reason in more words, for the message box's details; it may be empty.
namespace ui {

// "Datei nicht gefunden"
Failure fileNotFound(const QString& file, const QString& detail = {});
// "Fehler beim Zugriff auf Pfad/Datei"
Failure fileAccess(const QString& file, const QString& detail = {});
// "Ungültiges Bild"
Failure invalidPicture(const QString& file, const QString& detail = {});
// "Ungültiges Dateiformat", followed by what is wrong in brackets when that is given.
Failure invalidFormat(const QString& file, const QString& what = {}, const QString& detail = {});

} // namespace ui
