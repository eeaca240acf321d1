#pragma once

#include "catalogue/Katalog.h"
#include "journal/Legungsdatei.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>

// Which cards came up how often: counted over the turned cards of the readings that
// keep their spread, within a period that ends now.
namespace statistik {

enum class Zeitraum { LetzterMonat, LetztesJahr, Alle };

// "letzter Monat", "letztes Jahr", "alle".
QString bezeichnung(Zeitraum zeitraum);

// The five groups of the deck in the order of the menu bar.
enum class Gruppe { GrossesArkanum, Kelche, Scheiben, Schwerter, Staebe };
inline constexpr int anzahlGruppen = 5;
Gruppe gruppe(int kartennummer);
QString bezeichnung(Gruppe gruppe);

struct Ergebnis {
    int legungen = 0;  // readings with a spread in the period
    int gedreht = 0;   // turned cards over all of them
    int umgekehrt = 0; // of those, the ones that lay reversed
    // anzahl[n]: how often card n lay turned; [0] unused
    std::array<int, katalog::anzahlKarten + 1> anzahl{};
    // umgekehrtAnzahl[n]: how many of those times it lay reversed
    std::array<int, katalog::anzahlKarten + 1> umgekehrtAnzahl{};
    QList<int> rangfolge;  // every card that lay turned, most frequent first, ties by number
    QList<int> haeufigste; // the first ten of them
    std::array<int, anzahlGruppen> jeGruppe{};

    // The share of a group among the turned cards, 0 … 1 (0 when nothing was turned).
    double anteil(Gruppe g) const;
};

Ergebnis zaehlen(const QList<legungsdatei::Eintrag>& eintraege, Zeitraum zeitraum, const QDateTime& jetzt);
// The same over the entries at these indexes only (what a search found).
Ergebnis zaehlen(const QList<legungsdatei::Eintrag>& eintraege, const QList<int>& nur, Zeitraum zeitraum,
                 const QDateTime& jetzt);

} // namespace statistik
