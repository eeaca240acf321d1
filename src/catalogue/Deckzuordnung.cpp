#include "catalogue/Deckzuordnung.h"

#include "catalogue/Katalog.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <optional>

namespace deckzuordnung {

namespace {

using kartennamen::Trumpfname;

constexpr int anzahlTrumpfe = 22;
constexpr int kartenJeFarbe = 14;
// Wands, Cups, Swords, Pentacles as this deck's suits (0 Kelche, 1 Scheiben, 2 Schwerter, 3 Stäbe).
constexpr int ueblicheFarben[] = {3, 0, 2, 1};
// A suit's places 11 … 14 in the usual order (page, knight, queen, king; princess, prince,
// queen, knight) as this deck's ranks (11 Prinzessin, 12 Königin, 13 Prinz, 14 Ritter).
constexpr int ueblicheHofkarten[] = {11, 13, 12, 14};
// Below this many names every word may be the card's own (a folder of one suit, "wands01"
// … "wands14"); from a whole deck on, what more than half of them share is not.
constexpr int wenigeNamen = 30;

const QStringList& rueckseitenwoerter()
{
    static const QStringList w = {QStringLiteral("back"),        QStringLiteral("cardback"),
                                  QStringLiteral("backside"),    QStringLiteral("rueckseite"),
                                  QStringLiteral("rueckseiten"), QStringLiteral("ruecken")};
    return w;
}

// Words that mark a number as a trump's: "major 08", "ar08", "m08", "trumpf 8".
const QSet<QString>& trumpfwoerter()
{
    static const QSet<QString> w = {QStringLiteral("m"),       QStringLiteral("ma"),      QStringLiteral("maj"),
                                    QStringLiteral("major"),   QStringLiteral("majors"),  QStringLiteral("ar"),
                                    QStringLiteral("arcana"),  QStringLiteral("arkana"),  QStringLiteral("arkanum"),
                                    QStringLiteral("trump"),   QStringLiteral("trumps"),  QStringLiteral("trumpf"),
                                    QStringLiteral("trumpfe"), QStringLiteral("grosses"), QStringLiteral("gross")};
    return w;
}

bool istArtikel(const QString& wort) { return wort == u"the" || wort == u"der" || wort == u"die" || wort == u"das"; }

// A trump's name as words without its leading article: "the hanged man" → "hanged man".
struct Trumpfmuster {
    QStringList woerter;
    int karte;
};

const QList<Trumpfmuster>& trumpfmuster()
{
    static const QList<Trumpfmuster> muster = [] {
        QList<Trumpfmuster> l;
        for (const QList<Trumpfname>* liste : {&kartennamen::trumpfnamen(), &kartennamen::weitereTrumpfnamen()})
            for (const Trumpfname& t : *liste) {
                QStringList w = t.name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                while (!w.isEmpty() && istArtikel(w.front()))
                    w.removeFirst();
                if (!w.isEmpty())
                    l << Trumpfmuster{w, t.karte};
            }
        // The longest first: "wheel of fortune" before "fortune", "high priestess" before "priestess".
        std::stable_sort(l.begin(), l.end(), [](const Trumpfmuster& a, const Trumpfmuster& b) {
            return a.woerter.size() > b.woerter.size();
        });
        return l;
    }();
    return muster;
}

bool ziffer(QChar z) { return z >= u'0' && z <= u'9'; }

bool istZahl(const QString& wort) { return !wort.isEmpty() && std::all_of(wort.begin(), wort.end(), ziffer); }

// A number word's value, or -1 (also for one too long to be a card's).
int zahl(const QString& wort)
{
    if (!istZahl(wort) || wort.size() > 6)
        return -1;
    return wort.toInt();
}

// "Wands01.JPG" → "wands", "01": the name without its ending, folded, letters and digits apart.
QStringList woerter(const QString& name)
{
    QString stamm = name;
    if (const qsizetype punkt = stamm.lastIndexOf(QLatin1Char('.')); punkt > 0)
        stamm.truncate(punkt);
    const QString gefaltet = kartennamen::falten(stamm);
    QString getrennt;
    getrennt.reserve(gefaltet.size() + 8);
    for (qsizetype i = 0; i < gefaltet.size(); ++i) {
        const QChar z = gefaltet.at(i);
        if (i > 0 && z != u' ' && getrennt.back() != u' ' && ziffer(z) != ziffer(getrennt.back()))
            getrennt += QLatin1Char(' ');
        getrennt += z;
    }
    return getrennt.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The words that more than half of the names begin with (or, from the back, end with),
// in order, numbers never among them and always a word left over: the deck's own name
// before every file ("Art Deco Tarot - the sun"), a suffix after it ("fool_hd").
QStringList gemeinsam(const QList<QStringList>& listen, bool hinten)
{
    QStringList teil;
    while (true) {
        QHash<QString, int> zaehler;
        for (const QStringList& w : listen) {
            if (w.size() <= teil.size() + 1)
                continue;
            bool passt = true;
            for (qsizetype k = 0; k < teil.size() && passt; ++k)
                passt = w[hinten ? w.size() - 1 - k : k] == teil[k];
            if (passt)
                ++zaehler[w[hinten ? w.size() - 1 - teil.size() : teil.size()]];
        }
        QString bestes;
        int anzahl = 0;
        for (auto it = zaehler.cbegin(); it != zaehler.cend(); ++it)
            if (it.value() > anzahl || (it.value() == anzahl && it.key() < bestes)) {
                bestes = it.key();
                anzahl = it.value();
            }
        if (anzahl * 2 <= listen.size() || istZahl(bestes))
            return teil;
        teil << bestes;
    }
}

// The words of every name. In a folder of a whole deck, what more than half of the names
// share at their start or end is the deck's, not the card's, and goes: a deck has no word
// of its own on more than a suit's worth of cards.
QList<QStringList> wortlisten(const QStringList& namen, QList<QStringList>* roh = nullptr)
{
    QList<QStringList> listen;
    listen.reserve(namen.size());
    for (const QString& n : namen)
        listen << woerter(n);
    if (roh)
        *roh = listen;
    if (namen.size() < wenigeNamen)
        return listen;
    for (const bool hinten : {false, true}) {
        const QStringList teil = gemeinsam(listen, hinten);
        if (teil.isEmpty())
            continue;
        for (QStringList& w : listen) {
            if (w.size() <= teil.size())
                continue;
            bool passt = true;
            for (qsizetype k = 0; k < teil.size() && passt; ++k)
                passt = w[hinten ? w.size() - 1 - k : k] == teil[k];
            if (passt)
                w = hinten ? w.mid(0, w.size() - teil.size()) : w.mid(teil.size());
        }
    }
    return listen;
}

// What one name says.
struct Treffer {
    enum class Art { Nichts, Bild, Nummer } art = Art::Nichts;
    int bild = -1;  // for Bild: 0 the back, 1 … 78 a card
    int nummer = 0; // for Nummer: the place in a numbered deck, as the file has it
};

int folgeKarte(int farbe, int platz)
{
    return kartennamen::karte(farbe, platz <= 10 ? platz : ueblicheHofkarten[platz - 11]);
}

std::optional<int> trumpfImNamen(const QStringList& w)
{
    for (const Trumpfmuster& m : trumpfmuster()) {
        const qsizetype n = m.woerter.size();
        for (qsizetype i = 0; i + n <= w.size(); ++i)
            if (std::equal(m.woerter.begin(), m.woerter.end(), w.begin() + i))
                return m.karte;
    }
    return std::nullopt;
}

Treffer deuten(const QStringList& w, const QStringList& roh, Tradition tradition)
{
    // This program's own names for its pictures: "karte1" … "karte78".
    if (roh.size() == 2 && roh[0] == u"karte" && katalog::gueltig(zahl(roh[1])))
        return {Treffer::Art::Bild, zahl(roh[1])};
    if (roh.size() == 1 && roh[0] == u"rueckseite")
        return {Treffer::Art::Bild, rueckseite};
    for (qsizetype i = 0; i < w.size(); ++i)
        if (rueckseitenwoerter().contains(w[i]) || (w[i] == u"card" && i + 1 < w.size() && w[i + 1] == u"back"))
            return {Treffer::Art::Bild, rueckseite};

    // A suit with a rank: by word ("ace", "queen", "prinz") before a number, numbers in the usual order.
    int farbe = -1;
    int rang = 0;
    int rangzahl = -1;
    for (const QString& wort : w) {
        if (farbe < 0 && kartennamen::farbe(wort) >= 0) {
            farbe = kartennamen::farbe(wort);
            continue;
        }
        if (rang == 0 && !istZahl(wort))
            rang = kartennamen::rangImDeck(wort, tradition);
        if (const int z = zahl(wort); z >= 1 && z <= kartenJeFarbe)
            rangzahl = z;
    }
    // "w01", "c12": a letter for the suit, right beside its number.
    if (farbe < 0 && w.size() == 2 && (kartennamen::farbkuerzel(w[0]) >= 0 || kartennamen::farbkuerzel(w[1]) >= 0)) {
        const bool vorne = kartennamen::farbkuerzel(w[0]) >= 0;
        const int z = zahl(w[vorne ? 1 : 0]);
        if (z >= 1 && z <= kartenJeFarbe)
            return {Treffer::Art::Bild, folgeKarte(kartennamen::farbkuerzel(w[vorne ? 0 : 1]), z)};
    }
    if (farbe >= 0 && rang > 0)
        return {Treffer::Art::Bild, kartennamen::karte(farbe, rang)};
    if (farbe >= 0 && rangzahl > 0)
        return {Treffer::Art::Bild, folgeKarte(farbe, rangzahl)};
    if (farbe >= 0)
        return {};

    if (const std::optional<int> karte = trumpfImNamen(w))
        return {Treffer::Art::Bild, *karte};

    int letzteZahl = -1;
    bool trumpfwort = false;
    for (const QString& wort : w) {
        if (istZahl(wort))
            letzteZahl = zahl(wort);
        else if (trumpfwoerter().contains(wort))
            trumpfwort = true;
    }
    if (trumpfwort && letzteZahl >= 0 && letzteZahl < anzahlTrumpfe)
        return {Treffer::Art::Bild, kartennamen::trumpf(letzteZahl, tradition)};
    if (!trumpfwort && letzteZahl >= 0 && letzteZahl <= katalog::anzahlKarten)
        return {Treffer::Art::Nummer, -1, letzteZahl};
    return {};
}

// Names compared as people read them: "2" before "10", case aside.
bool natuerlichVor(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            QStringView za = QStringView(a).sliced(i, ei - i), zb = QStringView(b).sliced(j, ej - j);
            while (za.size() > 1 && za.front() == u'0')
                za = za.sliced(1);
            while (zb.size() > 1 && zb.front() == u'0')
                zb = zb.sliced(1);
            if (za.size() != zb.size())
                return za.size() < zb.size();
            if (const int c = za.compare(zb); c != 0)
                return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        const QChar ka = a[i].toLower(), kb = b[j].toLower();
        if (ka != kb)
            return ka < kb;
        ++i;
        ++j;
    }
    if ((a.size() - i) != (b.size() - j))
        return a.size() - i < b.size() - j;
    return a < b;
}

} // namespace

int karteInDerUeblichenFolge(int i, Tradition tradition)
{
    if (i < 0 || i >= katalog::anzahlKarten)
        return 0;
    if (i < anzahlTrumpfe)
        return kartennamen::trumpf(i, tradition);
    const int j = i - anzahlTrumpfe;
    return folgeKarte(ueblicheFarben[j / kartenJeFarbe], j % kartenJeFarbe + 1);
}

Tradition vermuten(const QStringList& namen)
{
    int riderWaite = 0, thoth = 0;
    for (const QStringList& w : wortlisten(namen))
        for (const QString& wort : w)
            if (const std::optional<Tradition> t = kartennamen::traditionDesWorts(wort))
                ++(*t == Tradition::Thoth ? thoth : riderWaite);
    return thoth > riderWaite ? Tradition::Thoth : Tradition::RiderWaite;
}

Zuordnung zuordnen(const QStringList& namen, Tradition tradition)
{
    QList<QStringList> roh;
    const QList<QStringList> listen = wortlisten(namen, &roh);
    QList<int> folge(namen.size());
    std::iota(folge.begin(), folge.end(), 0);
    // By the names without their endings: "the_fool.jpg" before "the_fool (2).jpg".
    QStringList staemme;
    for (const QString& n : namen)
        staemme << (n.lastIndexOf(QLatin1Char('.')) > 0 ? n.left(n.lastIndexOf(QLatin1Char('.'))) : n);
    std::stable_sort(folge.begin(), folge.end(), [&](int a, int b) {
        if (staemme[a] != staemme[b])
            return natuerlichVor(staemme[a], staemme[b]);
        return natuerlichVor(namen[a], namen[b]);
    });

    QList<Treffer> treffer(namen.size());
    bool null = false, achtundsiebzig = false;
    for (qsizetype i = 0; i < namen.size(); ++i) {
        treffer[i] = deuten(listen[i], roh[i], tradition);
        if (treffer[i].art == Treffer::Art::Nummer) {
            null = null || treffer[i].nummer == 0;
            achtundsiebzig = achtundsiebzig || treffer[i].nummer == katalog::anzahlKarten;
        }
    }
    // Numbered from 1 only when 78 is there and 0 is not.
    const int erste = !null && achtundsiebzig ? 1 : 0;

    Zuordnung z;
    QList<bool> vergeben(namen.size(), false);
    // Names that say which card they are first, mere numbers after them.
    for (const Treffer::Art art : {Treffer::Art::Bild, Treffer::Art::Nummer})
        for (const int i : std::as_const(folge)) {
            if (treffer[i].art != art)
                continue;
            const int bild = art == Treffer::Art::Bild ? treffer[i].bild
                                                       : karteInDerUeblichenFolge(treffer[i].nummer - erste, tradition);
            if ((bild == rueckseite && art == Treffer::Art::Bild) || katalog::gueltig(bild)) {
                if (z.datei[bild] < 0) {
                    z.datei[bild] = i;
                    vergeben[i] = true;
                }
            }
        }
    for (qsizetype i = 0; i < namen.size(); ++i)
        if (!vergeben[i])
            z.uebrig << int(i);
    return z;
}

} // namespace deckzuordnung
