#pragma once

#include "journal/Legungsdatei.h"

#include <QList>
#include <Qt>

#include <functional>

// The order of the journal's list: by one column, up or down. The window's entries stay
// newest first; the order is a list of their indexes, which the search then runs along,
// so that typing into the search never sorts again.
namespace sortierung {

struct Wahl {
    int spalte = 0; // Legungsliste::Spalte
    Qt::SortOrder reihenfolge = Qt::DescendingOrder;
    friend bool operator==(const Wahl&, const Wahl&) = default;
};

// The order the list starts in: newest first.
inline constexpr Wahl anfang{0, Qt::DescendingOrder};

// Indexes into eintraege (which are newest first) in list order. The date column sorts by
// the time; the others by their text, ä as ae and without regard to case, and readings
// of equal text newest first. text gives a column's text for an entry.
QList<int> ordnen(const QList<legungsdatei::Eintrag>& eintraege, const Wahl& wahl,
                  const std::function<QString(const legungsdatei::Eintrag&, int)>& text);

// The choice remembered in the settings, or anfang when there is none or it is not one.
Wahl gemerkt();
void merken(const Wahl& wahl);

} // namespace sortierung
