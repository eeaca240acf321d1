#pragma once

#include "ui/Result.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace ui {
struct Platform;
}

// Reading files: how they reach the disk under the name catalogue/Legungsname gives
// them. Everything but legung_speichern is free of widgets.
namespace legung {

// Writes the bytes to a temporary file beside the target and renames it over the
// target only once it is complete, so a failed write leaves an earlier reading
// intact. The failure says why, in German.
ui::Result<> dateiSchreiben(const QString& pfad, const QByteArray& inhalt);

// Writes a reading under its name into the folder. A folder that refuses ":" in a name
// (FAT and exFAT sticks, Windows shares) gets the name with "." in its place. Returns the
// path written, or the failure of the first name when neither can be written.
// `schreiben` is how bytes reach a file (dateiSchreiben).
using Schreiber = std::function<ui::Result<>(const QString& pfad, const QByteArray& inhalt)>;
ui::Result<QString> unterNamenSchreiben(const QString& ordner, const QString& name, const QByteArray& inhalt,
                                        const Schreiber& schreiben = dateiSchreiben);

} // namespace legung

namespace Module1 {
// Saves a reading under a name from its theme and the current minute into the folder
// `legungen` of the application folder, and tells the user; any failure shows the box
// "Fehler", with the reason in its details. True when the reading is on disk.
bool legung_speichern(ui::Platform& plattform, const QString& anwendungsordner, const QString& thema,
                      const QByteArray& rtf);
} // namespace Module1
