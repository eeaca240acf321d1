#pragma once

#include "journal/Legungsdatei.h"

#include <QHash>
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

// The texts a column sorts by, folded by legungsdatei::suchform, kept per reading from one
// order to the next: the list re-sorts whenever readings arrive, and only the new ones
// need their text worked out. Starts afresh when the column changes.
class Schluessel {
public:
    using Text = std::function<QString(const legungsdatei::Eintrag&, int spalte)>;
    explicit Schluessel(Text text) : text_(std::move(text)) {}
    // Valid until the next call.
    const QByteArray& fuer(const legungsdatei::Eintrag& e, int spalte);

private:
    struct Gemerkt {
        qint64 geaendert = 0;
        qint64 groesse = 0;
        QByteArray schluessel;
    };
    Text text_;
    int spalte_ = -1;
    QHash<QString, Gemerkt> gemerkt_;
};

// Indexes into eintraege (which are newest first) in list order. The date column sorts by
// the time; the others by their text, ä as ae and without regard to case, and readings
// of equal text newest first.
QList<int> ordnen(const QList<legungsdatei::Eintrag>& eintraege, const Wahl& wahl, Schluessel& schluessel);

// The choice remembered in the settings, or anfang when there is none or it is not one.
Wahl gemerkt();
void merken(const Wahl& wahl);

} // namespace sortierung
