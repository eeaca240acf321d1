// Finding a card by what a reader types into "Karten eintragen": German captions and their
// words, numbers and Roman numerals, suit and rank in either order, the English and German
// names of both traditions, words only begun, and text that names no card.
#include "catalogue/Kartensuche.h"
#include "catalogue/Katalog.h"

#include <QTest>

namespace {

// Card numbers by suit and rank, as the catalogue counts them.
constexpr int kelche(int rang) { return rang; }
constexpr int scheiben(int rang) { return 14 + rang; }
constexpr int schwerter(int rang) { return 28 + rang; }
constexpr int staebe(int rang) { return 42 + rang; }
constexpr int trumpf(int nummer) { return 57 + nummer; }

QString namen(const QList<int>& karten)
{
    QStringList l;
    for (int k : karten)
        l << katalog::beschriftung(k);
    return l.join(QStringLiteral(" | "));
}

} // namespace

class TstKartensuche : public QObject {
    Q_OBJECT

private slots:
    // `vorne` are the first cards offered, in this order; `anzahl` how many are offered in
    // all, or -1 where that does not matter.
    void matches_data()
    {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QList<int>>("vorne");
        QTest::addColumn<int>("anzahl");
        const auto zeile = [](const char* eingabe, QList<int> vorne, int anzahl = -1, const char* name = nullptr) {
            QTest::newRow(name ? name : eingabe) << QString::fromUtf8(eingabe) << vorne << anzahl;
        };

        // The German caption, any word of it, without case, "ae oe ue ss" for "ä ö ü ß".
        zeile("Mond", {trumpf(18)}, 1);
        zeile("der mond", {trumpf(18)}, 1);
        zeile("18. Der Mond", {trumpf(18)}, 1);
        zeile("MOND", {trumpf(18)}, 1);
        zeile("Glück", {trumpf(10)}, 1);
        zeile("glueck", {trumpf(10)}, 1);
        zeile("Der Gehängte", {trumpf(12)}, 1);
        zeile("Königin der Stäbe", {staebe(12)}, 1);
        zeile("koenigin der staebe", {staebe(12)}, 1);
        zeile("Fülle", {kelche(3)}, 1);
        zeile("Grausamkeit", {schwerter(9)}, 1);
        zeile("4.. Der Herrscher", {trumpf(4)}, 1);
        zeile("Herrscher", {trumpf(4), trumpf(3)}, 2);

        // Numbers of the Major Arcana, in digits and in Roman numerals; a bare number is the
        // trump, then the suit cards of that rank.
        zeile("18", {trumpf(18)}, 1);
        zeile("0", {trumpf(0)}, 1);
        zeile("XVIII", {trumpf(18)}, 1);
        zeile("xxi", {trumpf(21)}, 1);
        zeile("IV", {trumpf(4)});
        zeile("3", {trumpf(3), kelche(3), scheiben(3), schwerter(3), staebe(3)}, 5);
        zeile("1", {trumpf(1), kelche(1), scheiben(1), schwerter(1), staebe(1), trumpf(10)});

        // Suit and rank in either order, short forms.
        zeile("Kelche 3", {kelche(3)}, 1);
        zeile("3 Kelche", {kelche(3)}, 1);
        zeile("Drei Kelche", {kelche(3)}, 1);
        zeile("As Stäbe", {staebe(1)}, 1);
        zeile("Stäbe As", {staebe(1)}, 1);
        zeile("Prinz Schwerter", {schwerter(13), schwerter(11)}, 2);
        zeile("Schwerter Prinz", {schwerter(13), schwerter(11)}, 2);
        zeile("Ritter Kelche", {kelche(14)}, 1);
        zeile("10 Scheiben", {scheiben(10)}, 1);
        zeile("Kelch", {kelche(1), kelche(2)}, 14);

        // The English names of the same cards, in both traditions.
        zeile("The Moon", {trumpf(18)}, 1);
        zeile("Three of Cups", {kelche(3)}, 1);
        zeile("Ace of Wands", {staebe(1)}, 1);
        zeile("Pentacles", {scheiben(1), scheiben(2)}, 14);
        zeile("Coins", {scheiben(1), scheiben(2)}, 14);
        zeile("Disks", {scheiben(1), scheiben(2)}, 14);
        zeile("Five of Disks", {scheiben(5)}, 1);
        zeile("Page of Cups", {kelche(11)}, 1);
        zeile("Princess of Disks", {scheiben(11)}, 1);
        zeile("Prince of Swords", {schwerter(13), schwerter(11)}, 2);
        zeile("King of Wands", {staebe(14)}, 1);
        zeile("Queen of Cups", {kelche(12)}, 1);
        zeile("Knight of Cups", {kelche(14), kelche(13)}, 2);
        zeile(
            "Knight",
            {kelche(14), scheiben(14), schwerter(14), staebe(14), kelche(13), scheiben(13), schwerter(13), staebe(13)},
            8);
        zeile("Strength", {trumpf(11)}, 1);
        zeile("Lust", {trumpf(11)}, 1);
        zeile("Justice", {trumpf(8)}, 1);
        zeile("Adjustment", {trumpf(8)}, 1);
        zeile("Temperance", {trumpf(14)}, 1);
        zeile("Art", {trumpf(14)}, 1);
        zeile("Judgement", {trumpf(20)}, 1);
        zeile("Aeon", {trumpf(20)}, 1);
        zeile("The World", {trumpf(21)}, 1);
        zeile("Universe", {trumpf(21)}, 1);
        zeile("Wheel of Fortune", {trumpf(10)}, 1);
        zeile("Fortune", {trumpf(10)}, 1);
        zeile("The High Priestess", {trumpf(2)}, 1);
        zeile("XVIII The Moon", {trumpf(18)}, 1);
        // German names of the other tradition.
        zeile("Die Gerechtigkeit", {trumpf(8)}, 1);
        zeile("Mäßigkeit", {trumpf(14)}, 1);
        zeile("Die Welt", {trumpf(21)}, 1);

        // Words only begun, as they stand after each keystroke.
        zeile("mo", {trumpf(18)}, 1);
        zeile("der mo", {trumpf(18)}, 1);
        zeile("tow", {trumpf(16)}, 1);
        zeile("prinz", {kelche(13), scheiben(13), schwerter(13), staebe(13), kelche(11)}, 8);
        zeile("kel", {kelche(1)}, 14);
        zeile("Three of C", {kelche(3), scheiben(3)}, 2); // cups, coins
        zeile("Ace of W", {staebe(1)}, 1);
        zeile("Kö", {kelche(12)});
        zeile("Xv", {trumpf(15), trumpf(16)});

        // Text that names no card; control characters, other scripts, the megabyte pasted.
        zeile("", {}, 0);
        zeile("xyz", {}, 0);
        zeile("22", {}, 0);
        zeile("Mond Kelche", {}, 0);
        zeile("\x01\x02\x1b[0m", {}, 0, "control characters");
        zeile("Mond\t\n\r", {trumpf(18)}, 1, "Mond and white space");
        zeile("月", {}, 0, "another script");
        zeile("\xF0\x9F\x8C\x99 Mond", {trumpf(18)}, 1, "an emoji is no word");
        zeile("Mu\xCC\x88nzen", {scheiben(1)}, 14, "u and a combining diaeresis");
        zeile("\xEF\xBC\x91\xEF\xBC\x98", {trumpf(18)}, 1, "full-width 18");
        zeile("\xE2\x85\xAB", {trumpf(12)}, -1, "the numeral sign XII");
    }

    void matches()
    {
        QFETCH(QString, eingabe);
        QFETCH(QList<int>, vorne);
        QFETCH(int, anzahl);
        const QList<int> gefunden = kartensuche::suchen(eingabe);
        QVERIFY2(gefunden.size() >= vorne.size() && gefunden.mid(0, vorne.size()) == vorne,
                 qPrintable(namen(gefunden)));
        if (anzahl >= 0)
            QVERIFY2(gefunden.size() == anzahl, qPrintable(namen(gefunden)));
    }

    // Every card is found by its own caption, first, and each trump by its number.
    void everyCardByItsCaptionAndNumber()
    {
        for (int n = 1; n <= katalog::anzahlKarten; ++n) {
            const QList<int> gefunden = kartensuche::suchen(katalog::beschriftung(n));
            QVERIFY2(!gefunden.isEmpty() && gefunden.first() == n, qPrintable(katalog::beschriftung(n)));
        }
        for (int t = 0; t <= 21; ++t) {
            QCOMPARE(kartensuche::suchen(QString::number(t)).value(0), trumpf(t));
            if (t > 0)
                QCOMPARE(kartensuche::suchen(kartensuche::roemisch(t)).value(0), trumpf(t));
        }
    }

    // Only the beginning of a long text is looked at: what follows it changes nothing.
    void onlyTheBeginningOfALongText()
    {
        QString text = QStringLiteral("Mond");
        text += QString(kartensuche::hoechsteZeichen - text.size(), QLatin1Char(' '));
        text += QStringLiteral("xyz");
        text += QString(1024 * 1024, QLatin1Char('x'));
        QCOMPARE(kartensuche::suchen(text), QList<int>{trumpf(18)});
        QCOMPARE(kartensuche::suchen(QString(1024 * 1024, QLatin1Char('a'))), QList<int>{});
        QCOMPARE(kartensuche::suchen(QString(1024 * 1024, QChar(0))), QList<int>{});
    }
};

QTEST_APPLESS_MAIN(TstKartensuche)
#include "tst_kartensuche.moc"
