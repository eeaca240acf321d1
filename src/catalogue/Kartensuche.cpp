#include "catalogue/Kartensuche.h"

#include "catalogue/Kartennamen.h"
#include "catalogue/Katalog.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <map>

// How the cards are ordered, best first:
//
// 1. Every typed word must be a word of one of the card's names, whole or begun: "mo" is the
//    beginning of "mond" and "moon". A card with a typed word that is neither is not offered.
//    The words may come in any order ("3 Kelche", "Kelche 3") and from different names of the
//    same card ("18 moon").
// 2. Each typed word earns points for its card: 4 for a whole word, 2 for a begun one. The little
//    words that every name has ("der", "die", "das", "des", "the", "of") earn 1 whole and 0 begun,
//    so "der mond" is the moon and not every card with "der" in its name.
//    The cards with the most points come first: "prinz" is Prinz before Prinzessin, "herrscher"
//    4. Der Herrscher before 3. Die Herrscherin.
// 3. Among equal points, a card that a word names only in the other tradition comes after one
//    that it names in this deck: "knight" is this deck's Ritter first, then the Rider–Waite
//    knight, this deck's Prinz.
// 4. Then the Major Arcana before the suits, so that a bare number is the trump ("3" is
//    3. Die Herrscherin, then the four threes), and last the card number.
namespace kartensuche {

namespace {

constexpr int ersteTrumpfkarte = 57;

struct Vorkommen {
    int karte;
    bool fuellwort;  // der, die, das, des, the, of
    bool zweiteWahl; // the word names the card only in the other tradition
};

// Every word of every name, sorted, each with the cards it names: the words that begin with a
// typed word are one run of this list.
struct Wortschatz {
    QStringList woerter;
    QList<QList<Vorkommen>> vorkommen; // by the index of the word
};

bool istFuellwort(const QString& wort)
{
    static const QStringList fuellwoerter = {QStringLiteral("der"), QStringLiteral("die"), QStringLiteral("das"),
                                             QStringLiteral("des"), QStringLiteral("the"), QStringLiteral("of")};
    return fuellwoerter.contains(wort);
}

Wortschatz aufbauen()
{
    std::map<QString, QList<Vorkommen>> karten;
    const auto aufnehmen = [&](int karte, const QString& name, bool zweiteWahl = false) {
        for (const QString& wort : kartennamen::falten(name).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            QList<Vorkommen>& liste = karten[wort];
            const auto da =
                std::find_if(liste.begin(), liste.end(), [&](const Vorkommen& v) { return v.karte == karte; });
            if (da == liste.end())
                liste << Vorkommen{karte, istFuellwort(wort), zweiteWahl};
            else
                da->zweiteWahl = da->zweiteWahl && zweiteWahl;
        }
    };
    for (int n = 1; n <= katalog::anzahlKarten; ++n) {
        aufnehmen(n, katalog::beschriftung(n));
        if (n >= ersteTrumpfkarte) {
            aufnehmen(n, roemisch(n - ersteTrumpfkarte));
            continue;
        }
        const int farbe = (n - 1) / 14;
        const int rang = (n - 1) % 14 + 1;
        for (const QString& wort : kartennamen::woerterDerFarbe(farbe))
            aufnehmen(n, wort);
        for (const QString& wort : kartennamen::woerterDesRangs(rang))
            aufnehmen(n, wort, kartennamen::raenge(wort).indexOf(rang) > 0);
        if (rang <= 10)
            aufnehmen(n, QString::number(rang));
        // "Three of Cups", "Drei der Kelche".
        aufnehmen(n, QStringLiteral("of der"));
    }
    for (const auto* namen : {&kartennamen::trumpfnamen(), &kartennamen::deutscheTrumpfnamen()})
        for (const kartennamen::Trumpfname& t : *namen)
            aufnehmen(t.karte, t.name);

    Wortschatz w;
    for (auto& [wort, vorkommen] : karten) {
        w.woerter << wort;
        w.vorkommen << vorkommen;
    }
    return w;
}

const Wortschatz& wortschatz()
{
    static const Wortschatz w = aufbauen();
    return w;
}

// The order of rule 4: the Major Arcana first.
int reihe(int karte) { return karte >= ersteTrumpfkarte ? karte - ersteTrumpfkarte : karte + 100; }

} // namespace

QString roemisch(int zahl)
{
    if (zahl < 1 || zahl > 39)
        return {};
    static const char* const einer[] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
    return QString(zahl / 10, QLatin1Char('X')) + QLatin1String(einer[zahl % 10]);
}

QList<int> suchen(QStringView eingabe)
{
    // NFKC first: a combining mark joins its letter ("u" and U+0308 is "ü"), and full-width
    // digits and the Roman numeral signs ("Ⅻ") become the plain ones.
    const QString gefaltet =
        kartennamen::falten(eingabe.left(hoechsteZeichen).toString().normalized(QString::NormalizationForm_KC));
    QStringList getippt;
    for (const QString& wort : gefaltet.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (!getippt.contains(wort))
            getippt << wort;
    if (getippt.isEmpty())
        return {};

    const Wortschatz& w = wortschatz();
    std::array<int, katalog::anzahlKarten + 1> punkte{};
    std::array<int, katalog::anzahlKarten + 1> zweiteWahl{};
    std::array<bool, katalog::anzahlKarten + 1> dabei;
    dabei.fill(true);
    dabei[0] = false;
    for (const QString& wort : std::as_const(getippt)) {
        // Per card the best this word earns there: -1 where it is no word of its names.
        std::array<int, katalog::anzahlKarten + 1> bestes;
        std::array<bool, katalog::anzahlKarten + 1> bestesZweiteWahl{};
        bestes.fill(-1);
        for (auto it = std::lower_bound(w.woerter.cbegin(), w.woerter.cend(), wort);
             it != w.woerter.cend() && it->startsWith(wort); ++it) {
            const bool ganz = it->size() == wort.size();
            for (const Vorkommen& v : w.vorkommen[it - w.woerter.cbegin()]) {
                const int p = v.fuellwort ? (ganz ? 1 : 0) : (ganz ? 4 : 2);
                if (p > bestes[v.karte] || (p == bestes[v.karte] && bestesZweiteWahl[v.karte] && !v.zweiteWahl)) {
                    bestes[v.karte] = p;
                    bestesZweiteWahl[v.karte] = v.zweiteWahl;
                }
            }
        }
        bool irgendeine = false;
        for (int k = 1; k <= katalog::anzahlKarten; ++k) {
            if (!dabei[k])
                continue;
            if (bestes[k] < 0) {
                dabei[k] = false;
                continue;
            }
            punkte[k] += bestes[k];
            zweiteWahl[k] += bestesZweiteWahl[k] ? 1 : 0;
            irgendeine = true;
        }
        if (!irgendeine)
            return {};
    }

    QList<int> karten;
    for (int k = 1; k <= katalog::anzahlKarten; ++k)
        if (dabei[k])
            karten << k;
    std::sort(karten.begin(), karten.end(), [&](int a, int b) {
        if (punkte[a] != punkte[b])
            return punkte[a] > punkte[b];
        if (zweiteWahl[a] != zweiteWahl[b])
            return zweiteWahl[a] < zweiteWahl[b];
        return reihe(a) < reihe(b);
    });
    return karten;
}

} // namespace kartensuche
