#pragma once

#include "catalogue/Katalog.h"

#include <QString>

#include <array>

// The seven spread patterns: which of the nine positions each one uses, the
// caption each used position's label shows, and the file stem that names the
// pattern's legend and reading template. Plain data, so that the table, the
// template hand-off and the tests all read it from this one place.
namespace legemuster {

// Patterns 1 … 7, as the catalogue counts them.
inline constexpr int anzahl = katalog::anzahlLegemuster;
inline constexpr int positionen = 9; // positions 1 … 9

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

// Relative resource paths, each beginning with a backslash.
QString legendendatei(int muster);      // "\texte\leg-<stem>.txt"
QString vorlagendatei(int muster);      // "\texte\vorlage-<stem>.txt", the reading template
QString beschriftungsdatei(int muster); // "\texte\opt-<n>.txt"

} // namespace legemuster
