#pragma once

#include "catalogue/Kartennamen.h"

#include <QList>
#include <QStringList>

#include <array>

// Which picture of a folder shows which card, by the files' names. Decks come named in
// many ways: numbered 0–77 or 1–78 in the usual order (the Major Arcana first, then Wands,
// Cups, Swords and Pentacles, each ace to king), by English or German card names
// ("the_fool", "00-fool", "ace_of_wands", "princess_of_disks", "kelche_03",
// "prinz_der_staebe"), short ("wands01", "w01", "m08"), or as this program names its own
// pictures ("karte1" … "karte78"). The back is found by its name ("back", "cardback",
// "rueckseite"). A name is compared folded (kartennamen::falten), so case, umlauts and
// separators do not matter; words that more than half of a large folder's names begin or
// end with (the deck's own name before every file) say nothing about the card.
//
// The tradition decides what a number or a knight means: in Rider–Waite trump 8 is
// Strength (this deck's 11. Kraft) and 11 Justice (8. Ausgleichung), the knight is this
// deck's Prinz and the king its Ritter; in Thoth 8 is Adjustment and 11 Lust, and the knight
// is the Ritter. In either tradition the usual order of a suit's last four cards is the
// page or princess, the knight or prince, the queen, the king or knight: this deck's
// Prinzessin, Prinz, Königin and Ritter. A name (strength, justice, page) means the same
// card in either tradition.
namespace deckzuordnung {

using kartennamen::Tradition;

// The pictures of a deck: the back first, then the cards by this deck's numbers 1 … 78.
inline constexpr int rueckseite = 0;
inline constexpr int anzahlBilder = 79;

struct Zuordnung {
    // Per picture, the index of its file in the list of names given; -1 for none.
    std::array<int, anzahlBilder> datei;
    // The files that name no card, and those naming a card an earlier file had named
    // already, in the order of the names given.
    QList<int> uebrig;

    Zuordnung() { datei.fill(-1); }
};

// The tradition the names point to: by page, king, strength, justice, judgement against
// princess, prince, lust, adjustment, aeon, art (and their German words). Rider–Waite, the
// more common one, when nothing points either way or as much points both ways.
Tradition vermuten(const QStringList& namen);

// The pictures of a deck of the tradition among the names (file names without their
// folder, with their endings). Where two files name one card, the one first in the
// order of their names takes it; a name that says which card it is goes before a mere number.
Zuordnung zuordnen(const QStringList& namen, Tradition tradition);

// The card that place i (0 … 77) of the usual order is in this deck: 0 … 21 the trumps as
// the tradition numbers them, then Wands, Cups, Swords and Pentacles.
int karteInDerUeblichenFolge(int i, Tradition tradition);

} // namespace deckzuordnung
