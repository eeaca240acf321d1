/*
 * Tallies how often each card lay turned in the readings of a period. Both zaehlen() overloads go
 * the same way: beginn() fixes where the period starts, mitzaehlen() adds the readings one by one,
 * and ordnen() ranks the cards once the counts are complete.
 */
#include "journal/Statistik.h"

#include <algorithm>

namespace statistik {

QString bezeichnung(Zeitraum zeitraum)
{
    switch (zeitraum) {
    case Zeitraum::LetzterMonat: return QStringLiteral("letzter Monat");
    case Zeitraum::LetztesJahr: return QStringLiteral("letztes Jahr");
    case Zeitraum::Alle: break;
    }
    return QStringLiteral("alle");
}

Gruppe gruppe(int kartennummer)
{
    // Tested from the top down, so each step needs only its lower bound: 14 is Kelche, 15
    // Scheiben, 57 GrossesArkanum. Zero and negative numbers also end as Kelche, so callers check
    // the number first.
    if (kartennummer >= 57)
        return Gruppe::GrossesArkanum;
    if (kartennummer >= 43)
        return Gruppe::Staebe;
    if (kartennummer >= 29)
        return Gruppe::Schwerter;
    if (kartennummer >= 15)
        return Gruppe::Scheiben;
    return Gruppe::Kelche;
}

QString bezeichnung(Gruppe g)
{
    switch (g) {
    case Gruppe::GrossesArkanum: return QStringLiteral("Großes Arkanum");
    case Gruppe::Kelche: return QStringLiteral("Kelche");
    case Gruppe::Scheiben: return QStringLiteral("Scheiben");
    case Gruppe::Schwerter: return QStringLiteral("Schwerter");
    case Gruppe::Staebe: break;
    }
    return QStringLiteral("Stäbe");
}

double Ergebnis::anteil(Gruppe g) const
{
    // Without turned cards this would be 0/0, not a number; 3 of 12 give 0.25.
    return gedreht == 0 ? 0.0 : double(jeGruppe[std::size_t(g)]) / double(gedreht);
}

namespace {

// Counts one reading into e when it keeps its spread and lies within [ab, jetzt].
void mitzaehlen(Ergebnis& e, const legungsdatei::Eintrag& eintrag, const QDateTime& ab, const QDateTime& jetzt)
{
    if (!eintrag.lesbar || !eintrag.hatLegebild())
        return;
    // Both ends belong to the period. An invalid ab lifts both limits, so readings dated after
    // jetzt count too.
    if (ab.isValid() && (eintrag.zeitpunkt < ab || eintrag.zeitpunkt > jetzt))
        return;
    // Counted before its cards are looked at: a spread with no card turned raises legungen but not
    // gedreht.
    ++e.legungen;
    for (const legebild::Belegung& b : eintrag.belegungen) {
        // The number is checked before it serves as an array index.
        if (!b.offen || !katalog::gueltig(b.karte))
            continue;
        ++e.anzahl[std::size_t(b.karte)];
        ++e.jeGruppe[std::size_t(gruppe(b.karte))];
        ++e.gedreht;
        if (b.umgekehrt) {
            ++e.umgekehrtAnzahl[std::size_t(b.karte)];
            ++e.umgekehrt;
        }
    }
}

QDateTime beginn(Zeitraum zeitraum, const QDateTime& jetzt)
{
    // Calendar steps, not fixed days: from 31 March Qt goes back to the last day of February.
    if (zeitraum == Zeitraum::LetzterMonat)
        return jetzt.addMonths(-1);
    if (zeitraum == Zeitraum::LetztesJahr)
        return jetzt.addYears(-1);
    return {};
}

void ordnen(Ergebnis& e)
{
    for (int n = 1; n <= katalog::anzahlKarten; ++n)
        if (e.anzahl[std::size_t(n)] > 0)
            e.rangfolge << n;
    // Stable, so equal counts keep the ascending numbers of the loop above: card 3 twice, 8 five
    // times and 20 twice rank as 8, 3, 20.
    std::stable_sort(e.rangfolge.begin(), e.rangfolge.end(),
                     [&](int a, int b) { return e.anzahl[std::size_t(a)] > e.anzahl[std::size_t(b)]; });
    e.haeufigste = e.rangfolge.mid(0, 10);
}

} // namespace

Ergebnis zaehlen(const QList<legungsdatei::Eintrag>& eintraege, Zeitraum zeitraum, const QDateTime& jetzt)
{
    const QDateTime ab = beginn(zeitraum, jetzt);
    Ergebnis e;
    for (const legungsdatei::Eintrag& eintrag : eintraege)
        mitzaehlen(e, eintrag, ab, jetzt);
    ordnen(e);
    return e;
}

Ergebnis zaehlen(const QList<legungsdatei::Eintrag>& eintraege, const QList<int>& nur, Zeitraum zeitraum,
                 const QDateTime& jetzt)
{
    const QDateTime ab = beginn(zeitraum, jetzt);
    Ergebnis e;
    // The indexes must lie within eintraege; one listed twice counts twice.
    for (int i : nur)
        mitzaehlen(e, eintraege[i], ab, jetzt);
    ordnen(e);
    return e;
}

} // namespace statistik
