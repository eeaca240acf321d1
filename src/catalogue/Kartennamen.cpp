/*
 * Translates words and numbers into this program's card numbers by means of constant word tables.
 * Text is first folded by falten, because nachschlagen compares exactly and the tables hold folded
 * words only. Suit and rank words are looked up separately and joined by karte; trump names are
 * handed out as lists already converted to card numbers. Where the two traditions differ, rang,
 * rangImDeck and trumpf take the tradition as an argument, and traditionDesWorts helps to find it.
 * The lists are built on first use and then shared.
 */
#include "catalogue/Kartennamen.h"

namespace kartennamen {

namespace {

// The four suits of 14 cards fill 1 to 56, so trump n is card 57 + n, up to 78 for trump 21. The
// two constants below follow the same sum: 57 + 11 = 68 and 57 + 8 = 65.
constexpr int ersteTrumpfkarte = 57; // 0. Der Narr
constexpr int kraft = 68;            // 11. Kraft
constexpr int ausgleichung = 65;     // 8. Ausgleichung

struct Wort {
    // Must be written as falten would give it, in plain ASCII ("muenze", not "münze"), or no
    // lookup finds it.
    const char* wort;
    // Its meaning depends on the table: suit 0 to 3, rank 1 to 14, trump number 0 to 21 or
    // tradition 0 and 1. It must not be negative, as nachschlagen answers -1 for an unknown word.
    int wert;
};

// clang-format off
constexpr Wort farbwoerter[] = {
    {"kelche", 0}, {"kelch", 0}, {"kelchen", 0}, {"cups", 0}, {"cup", 0}, {"chalices", 0}, {"chalice", 0},
    {"scheiben", 1}, {"scheibe", 1}, {"pentacles", 1}, {"pentacle", 1}, {"pentakel", 1}, {"coins", 1}, {"coin", 1},
    {"disks", 1}, {"disk", 1}, {"discs", 1}, {"disc", 1}, {"muenzen", 1}, {"muenze", 1},
    {"schwerter", 2}, {"schwert", 2}, {"swords", 2}, {"sword", 2},
    {"staebe", 3}, {"stab", 3}, {"staeben", 3}, {"wands", 3}, {"wand", 3}, {"rods", 3}, {"rod", 3},
    {"staves", 3}, {"batons", 3}, {"baton", 3},
};

// Ranks that mean one card in either tradition.
constexpr Wort rangwoerter[] = {
    {"as", 1}, {"ass", 1}, {"ace", 1}, {"eins", 1}, {"one", 1},
    {"zwei", 2}, {"two", 2}, {"drei", 3}, {"three", 3}, {"vier", 4}, {"four", 4}, {"fuenf", 5}, {"five", 5},
    {"sechs", 6}, {"six", 6}, {"sieben", 7}, {"seven", 7}, {"acht", 8}, {"eight", 8}, {"neun", 9}, {"nine", 9},
    {"zehn", 10}, {"ten", 10},
    {"prinzessin", 11}, {"princess", 11}, {"page", 11}, {"bube", 11},
    {"koenigin", 12}, {"queen", 12}, {"dame", 12},
    {"prinz", 13}, {"prince", 13},
    {"ritter", 14}, {"king", 14}, {"koenig", 14},
};

// Rider–Waite names first, then Thoth's where they differ.
constexpr Wort trumpfwoerter[] = {
    {"the fool", 0}, {"the magician", 1}, {"the magus", 1}, {"the high priestess", 2}, {"the priestess", 2},
    {"the empress", 3}, {"the emperor", 4}, {"the hierophant", 5}, {"the lovers", 6}, {"the chariot", 7},
    {"strength", 11}, {"lust", 11}, {"the hermit", 9}, {"wheel of fortune", 10}, {"fortune", 10},
    {"justice", 8}, {"adjustment", 8}, {"the hanged man", 12}, {"death", 13}, {"temperance", 14}, {"art", 14},
    {"the devil", 15}, {"the tower", 16}, {"the star", 17}, {"the moon", 18}, {"the sun", 19},
    {"judgement", 20}, {"judgment", 20}, {"the aeon", 20}, {"aeon", 20}, {"the world", 21}, {"the universe", 21},
    {"universe", 21},
};

// German Rider–Waite names where they differ from this deck's captions.
constexpr Wort deutscheTrumpfwoerter[] = {
    {"der gaukler", 1}, {"die paepstin", 2}, {"der hohepriester", 5}, {"der papst", 5},
    {"die gerechtigkeit", 8}, {"der einsiedler", 9}, {"das rad des schicksals", 10}, {"schicksalsrad", 10},
    {"die maessigkeit", 14}, {"das gericht", 20}, {"das juengste gericht", 20}, {"die welt", 21},
};

// For the names of picture files besides: this deck's captions without their numbers, the
// German names as files give them without an article, and the short words of file names.
constexpr Wort dateiTrumpfwoerter[] = {
    {"der narr", 0}, {"der magier", 1}, {"die hohepriesterin", 2}, {"die herrscherin", 3},
    {"der herrscher", 4}, {"der hierophant", 5}, {"die liebenden", 6}, {"der wagen", 7},
    {"ausgleichung", 8}, {"gerechtigkeit", 8}, {"der eremit", 9}, {"glueck", 10},
    {"kraft", 11}, {"staerke", 11}, {"der gehaengte", 12},
    {"tod", 13}, {"der tod", 13}, {"kunst", 14}, {"der teufel", 15}, {"der turm", 16},
    {"der stern", 17}, {"der mond", 18}, {"die sonne", 19}, {"das aeon", 20},
    {"das universum", 21},
    {"wheel", 10}, {"the wheel", 10}, {"hanged", 12}, {"the hanged one", 12},
};

// Kept apart from farbwoerter, so that farbe does not take a lone letter for a suit; only
// farbkuerzel does.
constexpr Wort farbkuerzelwoerter[] = {{"w", 3}, {"c", 0}, {"s", 2}, {"p", 1}, {"d", 1}};

// 0 Rider–Waite, 1 Thoth. Not "kraft": German Rider–Waite decks call Strength so, and this
// deck its 11. Kraft.
constexpr Wort traditionswoerter[] = {
    {"page", 0}, {"king", 0}, {"strength", 0}, {"justice", 0}, {"judgement", 0}, {"judgment", 0},
    {"bube", 0}, {"koenig", 0}, {"staerke", 0}, {"gerechtigkeit", 0}, {"gericht", 0},
    {"princess", 1}, {"prince", 1}, {"lust", 1}, {"adjustment", 1}, {"aeon", 1}, {"art", 1},
    {"prinzessin", 1}, {"prinz", 1}, {"ausgleichung", 1}, {"kunst", 1},
};
// clang-format on

template <std::size_t N> QList<Trumpfname> trumpfliste(const Wort (&liste)[N])
{
    // The tables hold trump numbers, the result card numbers: "the moon" with 18 becomes 57 + 18 =
    // 75.
    QList<Trumpfname> l;
    for (const Wort& w : liste)
        l << Trumpfname{QString::fromLatin1(w.wort), ersteTrumpfkarte + w.wert};
    return l;
}

template <std::size_t N> QStringList woerterMit(const Wort (&liste)[N], int wert)
{
    QStringList l;
    for (const Wort& w : liste)
        if (w.wert == wert)
            l << QString::fromLatin1(w.wort);
    return l;
}

template <std::size_t N> int nachschlagen(const Wort (&liste)[N], QStringView wort)
{
    for (const Wort& w : liste)
        if (wort == QLatin1String(w.wort))
            return w.wert;
    return -1;
}

} // namespace

// A separator is only remembered and its blank written when the next letter or digit comes. That
// joins runs into one blank and leaves none at the end; the test for empty output prevents one at
// the start. "__The  Fool!" becomes "the fool".
QString falten(QStringView text)
{
    QString aus;
    aus.reserve(text.size());
    bool trenner = false;
    for (const QChar z : text) {
        if (!z.isLetterOrNumber()) {
            trenner = !aus.isEmpty();
            continue;
        }
        if (trenner)
            aus += QLatin1Char(' ');
        trenner = false;
        // Lowering comes first, so "Ä" and "ä" meet in one case.
        switch (const QChar k = z.toLower(); k.unicode()) {
        case 0x00E4: aus += QLatin1String("ae"); break;
        case 0x00F6: aus += QLatin1String("oe"); break;
        case 0x00FC: aus += QLatin1String("ue"); break;
        case 0x00DF:
        case 0x1E9E: aus += QLatin1String("ss"); break;
        default: aus += k;
        }
    }
    return aus;
}

// Suit 2 (Schwerter) with rank 12 gives 2 * 14 + 12 = 40. Cards start at 1, which leaves 0 free to
// say that there is no such card.
int karte(int farbe, int rang)
{
    if (farbe < 0 || farbe >= anzahlFarben || rang < 1 || rang > 14)
        return 0;
    return farbe * 14 + rang;
}

int farbe(QStringView wort) { return nachschlagen(farbwoerter, wort); }

QList<int> raenge(QStringView wort)
{
    // The one word with two ranks; a table entry holds a single value, so it is handled here and
    // added again in woerterDesRangs.
    if (wort == u"knight")
        return {14, 13};
    bool zahl = false;
    const int n = wort.toInt(&zahl);
    // Digits name only the ranks 1 to 10: "10" gives 10, while "11" gives an empty list, court
    // cards being named by words.
    if (zahl && n >= 1 && n <= 10)
        return {n};
    if (const int r = nachschlagen(rangwoerter, wort); r > 0)
        return {r};
    return {};
}

int rang(QStringView wort, Tradition tradition)
{
    if (wort == u"knight")
        return tradition == Tradition::RiderWaite ? 13 : 14;
    // Once "knight" is dealt with, raenge gives one rank at most, so the front is the whole
    // answer; 0 stands for no rank.
    const QList<int> r = raenge(wort);
    return r.isEmpty() ? 0 : r.front();
}

QStringList woerterDerFarbe(int farbe) { return woerterMit(farbwoerter, farbe); }

QStringList woerterDesRangs(int rang)
{
    QStringList l = woerterMit(rangwoerter, rang);
    if (rang == 13 || rang == 14)
        l << QStringLiteral("knight");
    return l;
}

const QList<Trumpfname>& trumpfnamen()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. The two other name lists work alike.
    static const QList<Trumpfname> namen = trumpfliste(trumpfwoerter);
    return namen;
}

const QList<Trumpfname>& deutscheTrumpfnamen()
{
    static const QList<Trumpfname> namen = trumpfliste(deutscheTrumpfwoerter);
    return namen;
}

int trumpf(int nummer, Tradition tradition)
{
    if (nummer < 0 || nummer > 21)
        return 0;
    // The traditions swap these two trumps: Rider–Waite 8 gives card 68 and 11 gives 65, Thoth the
    // reverse. Any other number is the same in both, 13 for example card 70.
    if (tradition == Tradition::RiderWaite && (nummer == 8 || nummer == 11))
        return nummer == 8 ? kraft : ausgleichung;
    return ersteTrumpfkarte + nummer;
}

const QList<Trumpfname>& weitereTrumpfnamen()
{
    // Names from both tables in one list, those of dateiTrumpfwoerter first.
    static const QList<Trumpfname> namen = trumpfliste(dateiTrumpfwoerter) + trumpfliste(deutscheTrumpfwoerter);
    return namen;
}

int farbkuerzel(QStringView wort) { return nachschlagen(farbkuerzelwoerter, wort); }

int rangImDeck(QStringView wort, Tradition tradition)
{
    // The word table gives "ritter" the rank 14 whatever the tradition. Going through "knight"
    // makes it 13 in a Rider–Waite deck and leaves 14 in Thoth.
    if (wort == u"ritter")
        return rang(u"knight", tradition);
    return rang(wort, tradition);
}

std::optional<Tradition> traditionDesWorts(QStringView wort)
{
    // The cases are the values of traditionswoerter; a word not listed there, such as "knight",
    // comes back as -1 and ends in the default.
    switch (nachschlagen(traditionswoerter, wort)) {
    case 0: return Tradition::RiderWaite;
    case 1: return Tradition::Thoth;
    default: return std::nullopt;
    }
}

} // namespace kartennamen
