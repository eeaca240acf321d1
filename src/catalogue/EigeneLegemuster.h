#pragma once

#include "catalogue/Legemuster.h"
#include "ui/Result.h"

#include <QList>
#include <QString>

#include <optional>

namespace ui {
class MessageBoxes;
}

// The user's own spreads: one JSON file per spread in
// ${XDG_DATA_HOME:-~/.local/share}/velmora/legemuster/, written atomically, never in the
// application folder. A file that cannot be used is listed with the reason, never half read.
namespace eigenelegemuster {

QString ordner();

struct Eintrag {
    QString datei;                            // the file's full path
    std::optional<legemuster::Muster> muster; // empty when the file cannot be used
    QString grund;                            // then why, in German

    bool lesbar() const { return muster.has_value(); }
    // The spread's name, or for a file that cannot be used its file name.
    QString anzeigename() const;
};

// One file: only an ordinary file (never waits on a named pipe) of at most 64 KB.
Eintrag lesen(const QString& pfad);

// Every own spread, by name (case and umlauts folded), the unusable files after them by
// file name. When the folder does not exist yet, it is made with the example spread in
// it, so that a user who deletes the example does not see it come back.
QList<Eintrag> auflisten();

// The example: "Keltisches Kreuz", ten positions, the second across the first.
legemuster::Muster keltischesKreuz();

// Why the spread cannot be kept as a file, in German, or nullopt when it can: the model's
// rules, and a file of at most 64 KB, so that nothing is written that could not be read back.
std::optional<QString> speicherhindernis(const legemuster::Muster& muster);

// Writes the spread into its file when one is given, otherwise into a new file named
// after it; returns the file. The spread must obey the model's rules.
ui::Result<QString> speichern(const legemuster::Muster& muster, const QString& datei = {});

ui::Result<> loeschen(const QString& datei);

// The listed spread of this name, compared without regard to case.
std::optional<Eintrag> mitNamen(const QList<Eintrag>& eintraege, const QString& name);

// The name, or "Name (2)", "Name (3)" …: the first that no listed spread has. A long name
// is cut short before its number, so that the result stays within 60 characters.
QString freierName(const QList<Eintrag>& eintraege, const QString& name);

// Takes a spread into the own ones, as an import and a reading's spread do. The same
// spread already there is left as it is; one of the same name but other content is never
// silently replaced: the user is asked whether to replace it, keep both (the new one
// under a free name) or cancel. Returns the file the spread is in, nothing when the user
// cancelled.
ui::Result<std::optional<QString>> aufnehmen(const legemuster::Muster& muster, ui::MessageBoxes& fragen);

} // namespace eigenelegemuster
