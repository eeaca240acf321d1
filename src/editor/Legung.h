#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

namespace ui {
struct Platform;
}

// Reading files: their names, built from the theme and the moment of saving, and
// how they reach the disk. Everything but legung_speichern is free of widgets.
namespace legung {

// "dd.mm.yyyy - hh:mm" on the 24-hour clock, always 18 characters.
QString datumZeitText(const QDateTime& zeitpunkt);

// The theme with each of ? ! & % § / ( ) * and each control character (U+0000 to
// U+001F) turned into one blank; nothing else changes, not even the length.
QString themaBereinigen(const QString& thema);

// "legung_" + sanitised theme + "_" + date and time + ".rtf".
QString dateinameBilden(const QString& bereinigtesThema, const QDateTime& zeitpunkt);

// Writes the bytes to a temporary file beside the target and renames it over the
// target only once it is complete, so a failed write leaves an earlier reading
// intact. Throws AppError when anything fails.
void dateiSchreiben(const QString& pfad, const QByteArray& inhalt);

// Writes a reading under its name into the folder. A folder that refuses ":" in a name
// (FAT and exFAT sticks, Windows shares) gets the same name with "." in its place, so
// that prefix, order and ".rtf" stay. Returns the path written; throws AppError when
// neither name can be written. `schreiben` is how bytes reach a file (dateiSchreiben).
using Schreiber = std::function<void(const QString& pfad, const QByteArray& inhalt)>;
QString unterNamenSchreiben(const QString& ordner, const QString& name, const QByteArray& inhalt,
                            const Schreiber& schreiben = dateiSchreiben);

} // namespace legung

namespace Module1 {
// Saves a reading under a name from its theme and the current minute into the folder
// `legungen` of the application folder, and tells the user; any failure shows the box
// "Fehler". True when the reading is on disk.
bool legung_speichern(ui::Platform& plattform, const QString& anwendungsordner, const QString& thema,
                      const QByteArray& rtf);
} // namespace Module1
