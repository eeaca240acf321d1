/*
 * Works out the list's order as indexes into the entries, and keeps the chosen column and
 * direction in the settings file. ordnen() takes its sort keys from Schluessel, which works a key
 * out again only when the column, the file's time or its size has changed. The entries must come
 * in newest first, since the date column is ordered without comparing any times.
 */
#include "journal/Sortierung.h"

#include "journal/Legungsliste.h"
#include "ui/Settings.h"

#include <QSettings>

#include <algorithm>
#include <numeric>
#include <vector>

namespace sortierung {

namespace {

const QString schluesselSpalte = QStringLiteral("legungen/sortierspalte");
const QString schluesselAbsteigend = QStringLiteral("legungen/absteigend");

} // namespace

const QByteArray& Schluessel::fuer(const legungsdatei::Eintrag& e, int spalte)
{
    // The cache is keyed by file name alone, so another column's keys would be taken for this
    // one's.
    if (spalte != spalte_) {
        gemerkt_.clear();
        spalte_ = spalte;
    }
    Gemerkt& g = gemerkt_[e.dateiname];
    // A null key means not worked out yet, so a new name gets here even if its time and size are
    // 0.
    if (g.schluessel.isNull() || g.geaendert != e.geaendert || g.groesse != e.groesse) {
        g.geaendert = e.geaendert;
        g.groesse = e.groesse;
        g.schluessel = legungsdatei::suchform(text_(e, spalte));
        if (g.schluessel.isNull())
            g.schluessel = QByteArray(""); // known, and empty
    }
    return g.schluessel;
}

QList<int> ordnen(const QList<legungsdatei::Eintrag>& eintraege, const Wahl& wahl, Schluessel& schluessel)
{
    QList<int> folge(eintraege.size());
    std::iota(folge.begin(), folge.end(), 0);
    // Three entries give 0, 1, 2 descending and 2, 1, 0 ascending.
    if (wahl.spalte == Legungsliste::Datum) {
        if (wahl.reihenfolge == Qt::AscendingOrder)
            std::reverse(folge.begin(), folge.end());
        return folge;
    }
    // The keys once per entry, not once per comparison. Copies (shared, not deep): a pointer
    // into the cache would not outlive the cache growing.
    std::vector<QByteArray> k;
    k.reserve(std::size_t(eintraege.size()));
    for (const legungsdatei::Eintrag& e : eintraege)
        k.push_back(schluessel.fuer(e, wahl.spalte));
    const bool auf = wahl.reihenfolge == Qt::AscendingOrder;
    // Stable: equal texts keep the entries' own order, newest first.
    std::stable_sort(folge.begin(), folge.end(), [&](int a, int b) {
        const QByteArray& x = k[std::size_t(a)];
        const QByteArray& y = k[std::size_t(b)];
        // Descending swaps the operands instead of reversing the result, which would turn ties
        // oldest first. Keys b, a, b give 1, 0, 2 ascending and 0, 2, 1 descending.
        return auf ? x < y : y < x;
    });
    return folge;
}

Wahl gemerkt()
{
    const QSettings einstellungen(ui::settingsFile(), QSettings::IniFormat);
    bool zahl = false;
    const int spalte = einstellungen.value(schluesselSpalte).toInt(&zahl);
    // A missing or non-numeric value clears zahl; a column out of range is refused as well.
    if (!zahl || spalte < 0 || spalte >= Legungsliste::AnzahlSpalten)
        return anfang;
    const bool absteigend = einstellungen.value(schluesselAbsteigend, true).toBool();
    return {spalte, absteigend ? Qt::DescendingOrder : Qt::AscendingOrder};
}

void merken(const Wahl& wahl)
{
    QSettings einstellungen(ui::settingsFile(), QSettings::IniFormat);
    einstellungen.setValue(schluesselSpalte, wahl.spalte);
    einstellungen.setValue(schluesselAbsteigend, wahl.reihenfolge == Qt::DescendingOrder);
    einstellungen.sync();
}

} // namespace sortierung
