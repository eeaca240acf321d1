// Which file of a folder becomes which card: every scheme decks come named in, both
// traditions, and the names that must not mislead the mapping.
#include "catalogue/Deckzuordnung.h"
#include "catalogue/Kartendeck.h"
#include "catalogue/Katalog.h"
#include "support/Testdeck.h"

#include <QTest>

using kartennamen::Tradition;
using testsupport::ueblicheKarte;

// QTest keeps the values of a data column as QVariant, so the enum has to be a known metatype
// before addColumn<Tradition> and QFETCH can use it.
Q_DECLARE_METATYPE(kartennamen::Tradition)

namespace {

QStringList mitEndung(const QStringList& namen, const QString& endung)
{
    QStringList l;
    for (const QString& n : namen)
        l << n + endung;
    return l;
}

QStringList vorne(const QString& vor, const QStringList& namen)
{
    QStringList l;
    for (const QString& n : namen)
        l << vor + n;
    return l;
}

// The 78 names of a scheme in the usual order, built from the pieces of each card.
QStringList usual(const QStringList& trumpfe, const QStringList& farben, const QStringList& raenge,
                  const QString& muster)
{
    QStringList l = trumpfe;
    // The order of the two replacements matters: the rank goes in for "R" first and may itself
    // contain an "F", which then takes the suit. With muster "R", "as_der_F" and "Kelche" give
    // "as_der_Kelche"; with "FR", "01" and "wands" give "wands01". Done the other way round, the
    // "F" of a rank would stay in the name. raenge needs 14 entries, and 22 trumps plus 4 × 14
    // make 78.
    for (const QString& farbe : farben)
        for (int r = 0; r < 14; ++r)
            l << QString(muster).replace(QStringLiteral("R"), raenge[r]).replace(QStringLiteral("F"), farbe);
    return l;
}

// Both ends are included and short numbers are filled with zeros on the left: zahlen(0, 21, 2)
// gives the 22 strings "00" to "21".
QStringList zahlen(int von, int bis, int stellen)
{
    QStringList l;
    for (int i = von; i <= bis; ++i)
        l << QStringLiteral("%1").arg(i, stellen, 10, QLatin1Char('0'));
    return l;
}

} // namespace

// Feeds lists of file names to deckzuordnung and checks its answer, which speaks in indices:
// datei[card] holds the position of the file in the given list, or -1 for none, and uebrig holds
// the positions that found no place. Cards run from 1 to 78, and the back has a slot of its own.
// The last pair of slots checks deck names and their folders in kartendeck instead. Each slot with
// a _data partner runs once per row.
class TstDeckzuordnung : public QObject {
    Q_OBJECT

private slots:
    // Each scheme a row: the 78 names in the usual order and the back. Every card lands on
    // the card of this deck the rule names, the back on the back, no file is left over.
    void jedesSchemaOrdnetJedeKarteRichtig_data()
    {
        QTest::addColumn<QStringList>("namen"); // 78 cards in the usual order, then the back
        // What vermuten() has to conclude from the names alone; the next column is what is then
        // handed to zuordnen(), as if the user had picked it.
        QTest::addColumn<Tradition>("vermutet");
        QTest::addColumn<Tradition>("gewaehlt");

        const QStringList rw = testsupport::riderWaiteNamen();
        const QStringList thoth = testsupport::thothNamen();
        QTest::newRow("Rider–Waite, englische Namen")
            << mitEndung(rw, QStringLiteral(".jpg")) + QStringList{QStringLiteral("back.jpg")} << Tradition::RiderWaite
            << Tradition::RiderWaite;
        QTest::newRow("Thoth, englische Namen")
            << mitEndung(thoth, QStringLiteral(".png")) + QStringList{QStringLiteral("cardback.png")}
            << Tradition::Thoth << Tradition::Thoth;
        // Bare numbers give no hint of a tradition, and the guess expected for them is
        // Rider–Waite.
        QTest::newRow("Nummern 0–77") << mitEndung(testsupport::nummernNamen(0), QStringLiteral(".jpg"))
                                             + QStringList{QStringLiteral("back.jpg")}
                                      << Tradition::RiderWaite << Tradition::RiderWaite;
        // Counting from 1 must lead to the same cards as counting from 0, so a number alone does
        // not settle the card: "1" is the second card in the row above and the first one here.
        QTest::newRow("Nummern 1–78") << mitEndung(testsupport::nummernNamen(1), QStringLiteral(".png"))
                                             + QStringList{QStringLiteral("rueckseite.png")}
                                      << Tradition::RiderWaite << Tradition::RiderWaite;
        // The only row where guess and choice differ. The guess stays Rider–Waite, yet the mapping
        // has to follow the tradition it is given, so the same files land by the Thoth order.
        QTest::newRow("Nummern 0–77 als Thoth gewählt")
            << mitEndung(testsupport::nummernNamen(0), QStringLiteral(".jpg")) + QStringList{QStringLiteral("back.jpg")}
            << Tradition::RiderWaite << Tradition::Thoth;

        // Only the 22 trumps get a number in front and lose their article, so "the_fool" at index
        // 0 becomes "00-fool". The 56 suit cards keep their plain names, which makes this a mixed
        // scheme.
        QStringList nummeriert = rw.mid(0, 22);
        for (int i = 0; i < 22; ++i)
            nummeriert[i] = QStringLiteral("%1-").arg(i, 2, 10, QLatin1Char('0'))
                            + QString(nummeriert[i]).remove(QStringLiteral("the_"));
        QTest::newRow("00-fool") << mitEndung(nummeriert + rw.mid(22), QStringLiteral(".jpeg"))
                                        + QStringList{QStringLiteral("Back.jpeg")}
                                 << Tradition::RiderWaite << Tradition::RiderWaite;

        const QStringList zahlen114 = zahlen(1, 14, 2);
        // The suits count from 01 but the trumps from 00, so the same number means a different
        // place in each group.
        QTest::newRow("wands01, ar00") << mitEndung(usual(vorne(QStringLiteral("ar"), zahlen(0, 21, 2)),
                                                          {QStringLiteral("wands"), QStringLiteral("cups"),
                                                           QStringLiteral("swords"), QStringLiteral("pentacles")},
                                                          zahlen114, QStringLiteral("FR")),
                                                    QStringLiteral(".png"))
                                              + QStringList{QStringLiteral("back.png")}
                                       << Tradition::RiderWaite << Tradition::RiderWaite;
        // A single letter is all that tells suits and trumps apart here.
        QTest::newRow("w01, m00") << mitEndung(usual(vorne(QStringLiteral("m"), zahlen(0, 21, 2)),
                                                     {QStringLiteral("w"), QStringLiteral("c"), QStringLiteral("s"),
                                                      QStringLiteral("p")},
                                                     zahlen114, QStringLiteral("FR")),
                                               QStringLiteral(".gif"))
                                         + QStringList{QStringLiteral("cardback.gif")}
                                  << Tradition::RiderWaite << Tradition::RiderWaite;
        // Three patterns in one deck: the ace and the court cards put the suit last, the numbers
        // put it first. "ausgleichung" stands at index 8 and "kraft" at 11, and the knight closes
        // each suit as its 14th card.
        QTest::newRow("kelche_03, deutsch wie dieses Deck")
            << mitEndung(usual({"der_narr",        "der_magier",    "die_hohepriesterin",
                                "die_herrscherin", "der_herrscher", "der_hierophant",
                                "die_liebenden",   "der_wagen",     "ausgleichung",
                                "der_eremit",      "glück",         "kraft",
                                "der_gehängte",    "tod",           "kunst",
                                "der_teufel",      "der_turm",      "der_stern",
                                "der_mond",        "die_sonne",     "das_aeon",
                                "das_universum"},
                               {QStringLiteral("Stäbe"), QStringLiteral("Kelche"), QStringLiteral("Schwerter"),
                                QStringLiteral("Scheiben")},
                               {"as_der_F", "F_02", "F_03", "F_04", "F_05", "F_06", "F_07", "F_08", "F_09", "F_10",
                                "Prinzessin_der_F", "Prinz_der_F", "Königin_der_F", "Ritter_der_F"},
                               QStringLiteral("R")),
                         QStringLiteral(".png"))
                   + QStringList{QStringLiteral("Rückseite.png")}
            << Tradition::Thoth << Tradition::Thoth;
        // The counterpart to the row above: "stärke" is 08 and "gerechtigkeit" 11, and "ritter" is
        // now the 12th card of its suit instead of the 14th. The same word thus means another
        // card, depending on the tradition. The ranks are spelled out as words, umlauts included.
        QTest::newRow("deutsch nach Rider–Waite")
            << mitEndung(usual({"00_der_narr",
                                "01_der_gaukler",
                                "02_die_hohepriesterin",
                                "03_die_herrscherin",
                                "04_der_herrscher",
                                "05_der_hohepriester",
                                "06_die_liebenden",
                                "07_der_wagen",
                                "08_stärke",
                                "09_der_einsiedler",
                                "10_das_rad_des_schicksals",
                                "11_gerechtigkeit",
                                "12_der_gehängte",
                                "13_der_tod",
                                "14_die_mäßigkeit",
                                "15_der_teufel",
                                "16_der_turm",
                                "17_der_stern",
                                "18_der_mond",
                                "19_die_sonne",
                                "20_das_gericht",
                                "21_die_welt"},
                               {QStringLiteral("stäbe"), QStringLiteral("kelche"), QStringLiteral("schwerter"),
                                QStringLiteral("münzen")},
                               {"as_der_F", "zwei_der_F", "drei_der_F", "vier_der_F", "fünf_der_F", "sechs_der_F",
                                "sieben_der_F", "acht_der_F", "neun_der_F", "zehn_der_F", "bube_der_F", "ritter_der_F",
                                "königin_der_F", "könig_der_F"},
                               QStringLiteral("R")),
                         QStringLiteral(".webp"))
                   + QStringList{QStringLiteral("rückseite.webp")}
            << Tradition::RiderWaite << Tradition::RiderWaite;
        // A deck's own name before every file must not make it a card: "art", "sun", "moon".
        QTest::newRow("mit dem Namen des Decks davor")
            << mitEndung(vorne(QStringLiteral("Art Deco Sun and Moon Tarot - "), rw), QStringLiteral(".jpg"))
                   + QStringList{QStringLiteral("Art Deco Sun and Moon Tarot - back.jpg")}
            << Tradition::RiderWaite << Tradition::RiderWaite;
        // replaceInStrings changes the list it is called on, hence the temporary copy of thoth.
        // The capitals in the suffix and in the name of the back must make no difference.
        QTest::newRow("princess_of_disks, Großbuchstaben und Bindestriche")
            << mitEndung(QStringList(thoth).replaceInStrings(QStringLiteral("_"), QStringLiteral("-")),
                         QStringLiteral(".PNG"))
                   + QStringList{QStringLiteral("CARD-BACK.PNG")}
            << Tradition::Thoth << Tradition::Thoth;
    }

    void jedesSchemaOrdnetJedeKarteRichtig()
    {
        QFETCH(QStringList, namen);
        QFETCH(Tradition, vermutet);
        QFETCH(Tradition, gewaehlt);
        // Guards the rows themselves: with one name too many or too few, the back would no longer
        // sit at index 78 and the checks below would compare the wrong files.
        QCOMPARE(namen.size(), 79);
        QCOMPARE(deckzuordnung::vermuten(namen), vermutet);
        const deckzuordnung::Zuordnung z = deckzuordnung::zuordnen(namen, gewaehlt);
        for (int i = 0; i < 78; ++i) {
            // Turns a place in the usual order into this deck's own card number. In Rider–Waite
            // order place 8 is Strength, which is card 68 here, captioned "11. Kraft".
            const int karte = ueblicheKarte(i, gewaehlt);
            // A card without a file holds -1, which must not be used as an index into namen; the
            // message then leaves the name empty.
            QVERIFY2(z.datei[karte] == i,
                     qPrintable(namen[i] + QStringLiteral(" sollte ") + katalog::beschriftung(karte)
                                + QStringLiteral(" sein, dort liegt ")
                                + (z.datei[karte] >= 0 ? namen[z.datei[karte]] : QString())));
        }
        QCOMPARE(z.datei[deckzuordnung::rueckseite], 78);
        QVERIFY2(z.uebrig.isEmpty(), qPrintable(QString::number(z.uebrig.size())));
    }

    // The cards the traditions disagree on, by this deck's captions.
    void dieTraditionenLandenAufDiesemDeck_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Tradition>("tradition");
        QTest::addColumn<QString>("karte");
        // The name outweighs the number in front of it: 08 and 11 are the Rider–Waite numbers,
        // while this deck counts the same two cards as 11 and 8.
        QTest::newRow("strength") << "08-strength.jpg" << Tradition::RiderWaite << "11. Kraft";
        QTest::newRow("justice") << "11_Justice.jpg" << Tradition::RiderWaite << "8. Ausgleichung";
        QTest::newRow("lust") << "lust.png" << Tradition::Thoth << "11. Kraft";
        QTest::newRow("adjustment") << "adjustment.png" << Tradition::Thoth << "8. Ausgleichung";
        // With nothing but a number, the tradition decides: 8 is Strength in one and Adjustment in
        // the other.
        QTest::newRow("Nummer 8, Rider–Waite") << "08.jpg" << Tradition::RiderWaite << "11. Kraft";
        QTest::newRow("Nummer 8, Thoth") << "08.jpg" << Tradition::Thoth << "8. Ausgleichung";
        QTest::newRow("page") << "page_of_wands.jpg" << Tradition::RiderWaite << "Prinzessin der Stäbe";
        QTest::newRow("king") << "king_of_cups.jpg" << Tradition::RiderWaite << "Ritter der Kelche";
        // The knight is the one court title whose card changes with the tradition: under
        // Rider–Waite the king already takes the Ritter, so the knight becomes the Prinz.
        QTest::newRow("knight, Rider–Waite")
            << "knight_of_swords.jpg" << Tradition::RiderWaite << "Prinz der Schwerter";
        QTest::newRow("knight, Thoth") << "knight_of_swords.jpg" << Tradition::Thoth << "Ritter der Schwerter";
        QTest::newRow("queen") << "queen_of_pentacles.jpg" << Tradition::Thoth << "Königin der Scheiben";
        // "ae" has to be read as "ä".
        QTest::newRow("prinz_der_staebe") << "prinz_der_staebe.png" << Tradition::Thoth << "Prinz der Stäbe";
        QTest::newRow("kelche_03") << "kelche_03.png" << Tradition::Thoth << "3 Kelche (Fülle)";
        // Rank 12 follows page as 11, so under Rider–Waite it is the knight and lands on the
        // Prinz.
        QTest::newRow("w12 ist der Knight") << "w12.jpg" << Tradition::RiderWaite << "Prinz der Stäbe";
        // "Stärke" is also a trump's name in German Rider–Waite decks; suit and number have to win
        // over it.
        QTest::newRow("9 Stäbe (Stärke) bleibt eine Stäbe-Karte")
            << "9 Stäbe (Stärke).png" << Tradition::Thoth << "9 Stäbe (Stärke)";
        // Here 68 is this program's own card number, not a place in the usual order, so it gives
        // "11. Kraft" directly.
        QTest::newRow("karte68 wie dieses Programm") << "karte68.gif" << Tradition::RiderWaite << "11. Kraft";
        // The escape fixes the ö as one composed character, not an o followed by a combining mark.
        QTest::newRow("Windows-Name") << "K\u00f6nigin der Kelche.jpg" << Tradition::Thoth << "Königin der Kelche";
    }

    void dieTraditionenLandenAufDiesemDeck()
    {
        QFETCH(QString, name);
        QFETCH(Tradition, tradition);
        QFETCH(QString, karte);
        const deckzuordnung::Zuordnung z = deckzuordnung::zuordnen({name}, tradition);
        // The list holds a single name, so the card sought is the one whose entry is index 0. If
        // no card has it, gefunden stays 0, which is no card number.
        int gefunden = 0;
        for (int b = 1; b <= 78; ++b)
            if (z.datei[b] == 0)
                gefunden = b;
        QCOMPARE(katalog::beschriftung(gefunden), karte);
    }

    // What is not a card stays over, a second file for a card too; the named file wins
    // over a mere number, the first by name over a later one; a missing card has no file.
    void uebrigeUndFehlende()
    {
        // The order is deliberate: "the_fool (2).jpg" stands before "the_fool.jpg", so taking
        // whichever comes first in the list would fail. The expected numbers below are indices
        // into this list.
        const QStringList namen = {QStringLiteral("notizen.png"),  QStringLiteral("the_fool (2).jpg"),
                                   QStringLiteral("the_fool.jpg"), QStringLiteral("00.jpg"),
                                   QStringLiteral("cover.jpg"),    QStringLiteral("ace_of_cups.jpg"),
                                   QStringLiteral("IMG_2231.jpg"), QStringLiteral("strength.jpg")};
        const deckzuordnung::Zuordnung z = deckzuordnung::zuordnen(namen, Tradition::RiderWaite);
        QCOMPARE(z.datei[57], 2); // "the_fool.jpg" comes before "the_fool (2).jpg" by name
        QCOMPARE(z.datei[1], 5);
        QCOMPARE(z.datei[68], 7);
        // "cover.jpg" does not count as a back.
        QCOMPARE(z.datei[deckzuordnung::rueckseite], -1);
        QCOMPARE(z.datei[43], -1);
        // "IMG_2231" names no card: its number is beyond the deck.
        QCOMPARE(z.uebrig, (QList<int>{0, 1, 3, 4, 6}));
    }

    // Ten thousand names are mapped at once; what is no card of them stays over.
    void zehntausendNamen()
    {
        QStringList namen = mitEndung(testsupport::riderWaiteNamen(), QStringLiteral(".jpg"));
        // The numbers run from 1000 to 10999, all beyond 78, so none of them can pass for a card's
        // number.
        for (int i = 0; i < 10'000; ++i)
            namen << QStringLiteral("scan_%1_final.jpg").arg(1000 + i);
        const deckzuordnung::Zuordnung z = deckzuordnung::zuordnen(namen, deckzuordnung::vermuten(namen));
        // The real cards come first in the list, so each must still be found at its own index
        // despite the crowd after them.
        for (int i = 0; i < 78; ++i)
            QCOMPARE(z.datei[ueblicheKarte(i, Tradition::RiderWaite)], i);
        QCOMPARE(z.uebrig.size(), 10'000);
    }

    // A deck's name is a folder's name inside the decks folder and never leads out of it.
    void namenBleibenImOrdnerDerDecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("erlaubt");
        QTest::newRow("gewöhnlich") << "Mein Deck" << true;
        QTest::newRow("Umlaute und Zeichen") << "Tarot der Wälder (2. Auflage) ✦" << true;
        // Only a dot at the start is refused, as ".versteckt" below shows.
        QTest::newRow("ein Punkt darin") << "Deck 1.5" << true;
        QTest::newRow("leer") << "" << false;
        QTest::newRow("nur Leerzeichen") << "   " << false;
        QTest::newRow("..") << ".." << false;
        QTest::newRow(".") << "." << false;
        QTest::newRow("../außerhalb") << "../außerhalb" << false;
        QTest::newRow("Schrägstrich") << "a/b" << false;
        // Refused on every platform, also where a backslash is an ordinary character in file
        // names.
        QTest::newRow("umgekehrter Schrägstrich") << "a\\b" << false;
        QTest::newRow("versteckt") << ".versteckt" << false;
        QTest::newRow("Zeilenumbruch") << "a\nb" << false;
        // Put together from pieces because a plain literal would end at the null character and
        // arrive as "a".
        QTest::newRow("Nullzeichen") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << false;
        QTest::newRow("Leerzeichen am Rand") << " Deck" << false;
        // With the next row this pins the limit: 64 characters pass, 65 do not.
        QTest::newRow("zu lang") << QString(65, QLatin1Char('x')) << false;
        QTest::newRow("64 Zeichen") << QString(64, QLatin1Char('x')) << true;
        QTest::newRow("das eingebaute") << "velmora" << false;
        // Differs only in case from the taken name "Mein Deck 2" that the test passes in.
        QTest::newRow("schon vergeben") << "MEIN DECK 2" << false;
    }

    void namenBleibenImOrdnerDerDecks()
    {
        QFETCH(QString, name);
        QFETCH(bool, erlaubt);
        // The second argument lists the names already taken; an empty answer means the name may be
        // used.
        const QString fehler = kartendeck::namensfehler(name, {QStringLiteral("Mein Deck 2")});
        QCOMPARE(fehler.isEmpty(), erlaubt);
        const QString ordner = kartendeck::ordnerVon(name);
        // A taken name is refused for a new deck but is still a proper folder name, and
        // ordnerVon() is not told which names are taken. It therefore belongs with the allowed
        // ones here; every other refused name must yield no folder at all.
        if (!erlaubt && name.compare(QStringLiteral("Mein Deck 2"), Qt::CaseInsensitive) != 0) {
            QVERIFY(ordner.isEmpty());
        } else {
            // The folder has to lie directly inside the decks folder, and its path must already be
            // in clean form, with no "." or ".." left to resolve.
            QCOMPARE(QFileInfo(ordner).absolutePath(), QDir::cleanPath(kartendeck::ordner()));
            QCOMPARE(QDir::cleanPath(ordner), ordner);
        }
    }
};

// Runs with a QCoreApplication and needs no display, so tests added here cannot use widgets or
// pixmaps.
QTEST_GUILESS_MAIN(TstDeckzuordnung)
#include "tst_deckzuordnung.moc"
