#pragma once

#include "catalogue/Katalog.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>

// Spreads as data. A spread has a name, a description (its legend), a template for the
// editor and numbered positions, each with a short name, an optional meaning, its place
// on the table in twips and whether it lies across. The seven built-in patterns are
// seven such values: their frames and numbers come from the table below, their caption,
// legend and template from the data folder. An own spread carries all of it itself.
// Table, editor, Legebild and journal all read this one model.
namespace legemuster {

// Patterns 1 … 7, as the catalogue counts them.
inline constexpr int anzahl = katalog::anzahlLegemuster;
inline constexpr int positionen = 9; // the built-in patterns' frames pos1 … pos9

// What an own spread may hold, in a file and inside a reading alike.
inline constexpr int hoechstePositionen = 20;
inline constexpr int hoechsteNamenslaenge = 60;         // characters, for the spread's and each position's name
inline constexpr qsizetype hoechsteGroesse = 64 * 1024; // bytes of a spread's file or definition

bool gueltig(int muster);

// "3karten", "beziehung", … for patterns 1 … 7.
QString dateistamm(int muster);

// The caption of the label of position k (1 … 9) in pattern n, 0 when the pattern
// does not use position k (its frame and label are hidden).
int nummer(int muster, int position);
bool benutzt(int muster, int position);

// Where the frame of position k stands on the table, in twips.
struct Platz {
    double links;
    double oben;
};
Platz platz(int position);

inline constexpr double rahmenBreite = 975;
inline constexpr double rahmenHoehe = 1455;
inline constexpr double nummerHoehe = 255;
inline constexpr double nummerAbstand = 1440; // label top below its frame's top

// The table's client area and the two group frames on it, in twips. A position must lie on
// the table and beside the frames: a card dropped onto a frame goes nowhere.
inline constexpr QRectF tisch{0, 0, 12555, 11070};
inline constexpr QRectF legendenRahmen{120, 6240, 2895, 4695}; // Frame1 "Legende"
inline constexpr QRectF musterRahmen{9480, 6240, 2895, 4695};  // Frame2 "Legemuster"

// Relative resource paths, each beginning with a backslash.
QString legendendatei(int muster);      // "\texte\leg-<stem>.txt"
QString vorlagendatei(int muster);      // "\texte\vorlage-<stem>.txt", the reading template
QString beschriftungsdatei(int muster); // "\texte\opt-<n>.txt"

struct Position {
    int nummer = 0;    // 1 … the spread's number of positions: what its label shows
    QString name;      // "Die Situation"; the built-in patterns name none
    QString bedeutung; // what a card there speaks of; may be empty
    double links = 0;  // the frame's top left corner as it lies, twips on the table
    double oben = 0;
    bool quer = false; // lies across, a quarter turn: its frame and its card are turned

    // The frame as it lies: 975 × 1455 twips upright, 1455 × 975 across.
    QRectF rahmen() const;
    QPointF mitte() const { return rahmen().center(); }
    // The number label, straddling the frame's lower edge as on the table.
    QRectF nummernfeld() const;
    // "3" or "3. Die Zukunft".
    QString bezeichnung() const;

    friend bool operator==(const Position&, const Position&) = default;
};

struct Muster {
    int eingebaut = 0;          // 1 … 7 for a built-in pattern, 0 for an own spread
    QString name;               // an own spread's name; a built-in pattern's caption is its caption file's
    QString beschreibung;       // an own spread's legend; a built-in pattern's legend is its legend file
    QString vorlage;            // an own spread's template (may be empty); a built-in's is its template file
    QList<Position> positionen; // in the order of their numbers, 1 … n

    bool eigen() const { return eingebaut == 0; }
    int anzahlPositionen() const { return int(positionen.size()); }
    // The position with this number, or nullptr.
    const Position* position(int nummer) const;

    friend bool operator==(const Muster&, const Muster&) = default;
};

// Built-in pattern n (1 … 7) as a value: its positions in number order at the places of
// its frames. Its texts stay in the data folder.
Muster eingebautes(int n);

// Why an own spread cannot be used, in German, or nullopt when it can: a name, 1 to 20
// positions numbered 1 … n in order, names of at most 60 characters without control
// characters, every frame with its label on the table and clear of the group frames.
std::optional<QString> fehler(const Muster& muster);

// The template an own spread hands to the editor: its own, or without one its name and
// a line "1. Die Situation: " per position.
QString vorlagentext(const Muster& muster);

// What the legend box shows for an own spread: its description, then its positions
// with their names and meanings.
QString legendentext(const Muster& muster);

} // namespace legemuster
