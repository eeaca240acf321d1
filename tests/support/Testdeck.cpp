/*
 * Makes up decks of 78 drawn cards for tests: lists of card names, a picture for each name, and
 * the files on disk. A card's position in its list ties these together: deckfarbe turns it into a
 * colour, and ueblicheKarte into the program's card number. The class at the end points the
 * process's data and settings variables at temporary folders while it lives.
 */
#include "support/Testdeck.h"

#include <QDir>
#include <QFont>
#include <QImageWriter>
#include <QPainter>

namespace testsupport {

namespace {

const char* const englischeZahlen[] = {"ace", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};

// Goes suit by suit, ten number cards and then the court in the order given, so four court names
// make the blocks of 14 that ueblicheKarte divides by.
QStringList farbenNamen(const QStringList& farben, const QStringList& hof)
{
    QStringList namen;
    for (const QString& farbe : farben) {
        for (const char* zahl : englischeZahlen)
            namen << QString::fromLatin1(zahl) + QStringLiteral("_of_") + farbe;
        for (const QString& h : hof)
            namen << h + QStringLiteral("_of_") + farbe;
    }
    return namen;
}

} // namespace

QStringList riderWaiteNamen()
{
    // Strength stands at index 8 and Justice at 11, the two places ueblicheKarte swaps for this
    // tradition.
    QStringList namen = {"the_fool",         "the_magician", "the_high_priestess", "the_empress", "the_emperor",
                         "the_hierophant",   "the_lovers",   "the_chariot",        "strength",    "the_hermit",
                         "wheel_of_fortune", "justice",      "the_hanged_man",     "death",       "temperance",
                         "the_devil",        "the_tower",    "the_star",           "the_moon",    "the_sun",
                         "judgement",        "the_world"};
    return namen + farbenNamen({"wands", "cups", "swords", "pentacles"}, {"page", "knight", "queen", "king"});
}

QStringList thothNamen()
{
    QStringList namen = {"the_fool",       "the_magus",   "the_priestess",  "the_empress", "the_emperor",
                         "the_hierophant", "the_lovers",  "the_chariot",    "adjustment",  "the_hermit",
                         "fortune",        "lust",        "the_hanged_man", "death",       "art",
                         "the_devil",      "the_tower",   "the_star",       "the_moon",    "the_sun",
                         "the_aeon",       "the_universe"};
    return namen + farbenNamen({"wands", "cups", "swords", "disks"}, {"princess", "prince", "queen", "knight"});
}

QStringList nummernNamen(int erste)
{
    QStringList namen;
    for (int i = 0; i < 78; ++i)
        namen << QStringLiteral("%1").arg(i + erste, 2, 10, QLatin1Char('0'));
    return namen;
}

int ueblicheKarte(int i, kartennamen::Tradition tradition)
{
    if (i < 22) {
        // Rider–Waite's 8 is Strength, this deck's 11. Kraft (68); its 11 is Justice, 8. Ausgleichung (65).
        if (tradition == kartennamen::Tradition::RiderWaite && i == 8)
            return 68;
        if (tradition == kartennamen::Tradition::RiderWaite && i == 11)
            return 65;
        // Trumps fill 57 to 78: place 0 gives 57, place 21 gives 78.
        return 57 + i;
    }
    // Wands are this deck's Stäbe (43 …), Cups its Kelche (1 …), Swords its Schwerter (29 …),
    // Pentacles its Scheiben (15 …).
    const int erste[] = {43, 1, 29, 15};
    // Place 33, the knight of wands: j is 11, so the suit index is 0 and platz is 12; hof[1] makes
    // that rank 13, and 43 + 13 - 1 gives card 55.
    const int j = i - 22;
    const int platz = j % 14 + 1;
    // Page/Princess, Knight/Prince, Queen, King/Knight: Prinzessin 11, Prinz 13, Königin 12, Ritter 14.
    constexpr int hof[] = {11, 13, 12, 14};
    const int rang = platz <= 10 ? platz : hof[platz - 11];
    return erste[j / 14] + rang - 1;
}

// 47 and 360 share no factor, so no hue repeats within the 79 places. Saturation stays within 90
// to 209 and brightness within 150 to 249, inside the range fromHsv accepts.
QColor deckfarbe(int i) { return QColor::fromHsv((i * 47) % 360, 90 + (i * 13) % 120, 150 + (i * 7) % 100); }

QImage kartenbild(QSize groesse, const QString& text, QColor farbe)
{
    QImage bild(groesse, QImage::Format_RGB32);
    bild.fill(farbe);
    QPainter p(&bild);
    p.setPen(QPen(farbe.darker(200), std::max(2, groesse.width() / 40)));
    p.drawRect(
        bild.rect().adjusted(groesse.width() / 30, groesse.width() / 30, -groesse.width() / 30, -groesse.width() / 30));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(std::max(8, groesse.width() / 9));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    // Spaces in place of underscores give the word wrap somewhere to break a long name.
    p.drawText(bild.rect().adjusted(10, 10, -10, -10), Qt::AlignCenter | Qt::TextWordWrap,
               QString(text).replace(QLatin1Char('_'), QLatin1Char(' ')));
    p.end();
    return bild;
}

void deckSchreiben(const QString& ordner, const QStringList& namen, const QString& rueckseite, QSize groesse,
                   const char* format, const QString& endung)
{
    QDir().mkpath(ordner);
    const auto schreiben = [&](const QString& name, int platz) {
        // The format is passed explicitly, so it decides the encoding, not the ending.
        QImageWriter w(ordner + QLatin1Char('/') + name + QLatin1Char('.') + endung, format);
        if (!w.write(kartenbild(groesse, name, deckfarbe(platz))))
            qFatal("cannot write %s: %s", qPrintable(name), qPrintable(w.errorString()));
    };
    for (qsizetype i = 0; i < namen.size(); ++i)
        schreiben(namen[i], int(i));
    if (!rueckseite.isEmpty())
        schreiben(rueckseite, 78);
}

// The initialisers read the old values before the body overwrites them. The variables hold for the
// whole process, so create the object before the tested code looks up its folders.
EigeneDatenordner::EigeneDatenordner()
    : vorherDaten_(qgetenv("XDG_DATA_HOME")), vorherEinstellungen_(qgetenv("XDG_CONFIG_HOME"))
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(daten_.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(einstellungen_.path()));
}

EigeneDatenordner::~EigeneDatenordner()
{
    // This runs before the members are destroyed, so the variables have stopped naming the
    // temporary folders when those are deleted.
    qputenv("XDG_DATA_HOME", vorherDaten_);
    qputenv("XDG_CONFIG_HOME", vorherEinstellungen_);
}

QString EigeneDatenordner::decks() const { return daten_.path() + QStringLiteral("/velmora/decks"); }

} // namespace testsupport
