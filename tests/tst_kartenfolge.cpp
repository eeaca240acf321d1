// The arrow keys' way around the table, as plain geometry: which card comes next,
// and where a nudge puts a card.
#include "table/Kartenfolge.h"

#include <QTest>

#include <algorithm>

using kartenfolge::Ort;
using kartenfolge::Richtung;

// Makes the enumeration usable as a QVariant type, which addColumn and QFETCH need for the
// richtung column. It must stand outside every namespace and ahead of the first such use.
Q_DECLARE_METATYPE(Richtung)

namespace {

// Four cards: 1 top left, 2 top right, 3 below 1 with the same centre as 4, and 4.
const std::vector<Ort> orte = {
    {1, {100, 100}},
    {2, {900, 80}},
    {3, {100, 700}},
    {4, {100, 700}},
};

} // namespace

class TestKartenfolge : public QObject {
    Q_OBJECT

private slots:
    // In the expected column 0 means that there is no further card; real numbers start at 1, so
    // the two cannot be confused.
    void nachbar_data()
    {
        QTest::addColumn<int>("von");
        QTest::addColumn<Richtung>("richtung");
        QTest::addColumn<int>("erwartet");

        // Left and Right walk by x, then y, then number: 1, 3, 4, 2.
        QTest::newRow("rechts von 1") << 1 << Richtung::Rechts << 3;
        // Cards 3 and 4 share the centre (100, 700), so neither x nor y can separate them and the
        // number decides. Without that last criterion one of the two could never be reached.
        QTest::newRow("rechts von 3, gleiche Mitte") << 3 << Richtung::Rechts << 4;
        QTest::newRow("rechts von 4") << 4 << Richtung::Rechts << 2;
        // The walk ends at the last card and does not wrap round to card 1.
        QTest::newRow("rechts vom letzten") << 2 << Richtung::Rechts << 0;
        QTest::newRow("links von 2") << 2 << Richtung::Links << 4;
        QTest::newRow("links von 4, gleiche Mitte") << 4 << Richtung::Links << 3;
        QTest::newRow("links vom ersten") << 1 << Richtung::Links << 0;
        // Up and Down walk by y, then x, then number: 2, 1, 3, 4.
        QTest::newRow("runter von 2") << 2 << Richtung::Runter << 1;
        QTest::newRow("runter von 1") << 1 << Richtung::Runter << 3;
        QTest::newRow("runter von 3") << 3 << Richtung::Runter << 4;
        QTest::newRow("runter vom letzten") << 4 << Richtung::Runter << 0;
        QTest::newRow("hoch von 3") << 3 << Richtung::Hoch << 1;
        QTest::newRow("hoch von 1") << 1 << Richtung::Hoch << 2;
        QTest::newRow("hoch vom ersten") << 2 << Richtung::Hoch << 0;
        // Number 9 is not in the list, so there is no starting place and the answer is 0, not some
        // nearest card.
        QTest::newRow("unbekannte Karte") << 9 << Richtung::Rechts << 0;
    }

    void nachbar()
    {
        QFETCH(int, von);
        QFETCH(Richtung, richtung);
        QFETCH(int, erwartet);
        QCOMPARE(kartenfolge::nachbar(orte, von, richtung), erwartet);
    }

    void everyCardIsReachedBothWays()
    {
        // Whatever the scatter: walking one way visits every card once, and back again.
        std::vector<Ort> viele;
        // The remainders give 11 × 7 = 77 different places for 78 cards. Cards 1 and 78 both land
        // on (4, 4), so the walk also has to get past one shared centre.
        for (int n = 1; n <= 78; ++n)
            viele.push_back({n, QPointF((n * 37) % 11, (n * 53) % 7)});
        for (auto [vor, zurueck] :
             {std::pair{Richtung::Rechts, Richtung::Links}, std::pair{Richtung::Runter, Richtung::Hoch}}) {
            // Card 1 may lie anywhere in the order, so the walk first goes backwards until 0 comes
            // back and start is the first card.
            int start = 1;
            while (const int m = kartenfolge::nachbar(viele, start, zurueck))
                start = m;
            // A step that led back to a visited card would keep this loop running; it ends only
            // when 0 is returned.
            QList<int> besucht{start};
            while (const int m = kartenfolge::nachbar(viele, besucht.constLast(), vor))
                besucht << m;
            QCOMPARE(besucht.size(), 78);
            // The way back starts at the last card reached and is reversed before the comparison,
            // so each step must have an exact opposite.
            QList<int> rueckwaerts{besucht.constLast()};
            while (const int m = kartenfolge::nachbar(viele, rueckwaerts.constLast(), zurueck))
                rueckwaerts << m;
            std::reverse(rueckwaerts.begin(), rueckwaerts.end());
            QCOMPARE(rueckwaerts, besucht);
        }
    }

    void geschoben_data()
    {
        QTest::addColumn<QRectF>("karte");
        QTest::addColumn<Richtung>("richtung");
        QTest::addColumn<QPointF>("erwartet");

        // In a client area of 12555 × 11070 this size puts the largest left at 12555 - 750 = 11805
        // and the largest top at 11070 - 1170 = 9900.
        const QSizeF k(750, 1170);
        QTest::newRow("frei nach rechts") << QRectF({1000, 1000}, k) << Richtung::Rechts << QPointF(1150, 1000);
        QTest::newRow("frei nach links") << QRectF({1000, 1000}, k) << Richtung::Links << QPointF(850, 1000);
        QTest::newRow("frei hoch") << QRectF({1000, 1000}, k) << Richtung::Hoch << QPointF(1000, 850);
        QTest::newRow("frei runter") << QRectF({1000, 1000}, k) << Richtung::Runter << QPointF(1000, 1150);
        // A full step would give 100 - 150 = -50; the card stops at 0 instead of staying where it
        // is.
        QTest::newRow("bis an den linken Rand") << QRectF({100, 1000}, k) << Richtung::Links << QPointF(0, 1000);
        QTest::newRow("bis an den oberen Rand") << QRectF({1000, 40}, k) << Richtung::Hoch << QPointF(1000, 0);
        QTest::newRow("bis an den rechten Rand")
            << QRectF({11700, 1000}, k) << Richtung::Rechts << QPointF(11805, 1000);
        QTest::newRow("bis an den unteren Rand") << QRectF({1000, 9850}, k) << Richtung::Runter << QPointF(1000, 9900);
        QTest::newRow("am Rand bleibt") << QRectF({0, 0}, k) << Richtung::Links << QPointF(0, 0);
        // A card that already sticks out is not pushed further out, and may come back in.
        QTest::newRow("draußen nicht weiter") << QRectF({12000, 1000}, k) << Richtung::Rechts << QPointF(12000, 1000);
        // 12000 - 150 = 11850 is still beyond the limit of 11805. The inward step keeps its normal
        // length and does not jump to the edge.
        QTest::newRow("draußen zurück") << QRectF({12000, 1000}, k) << Richtung::Links << QPointF(11850, 1000);
        QTest::newRow("oben draußen") << QRectF({1000, -300}, k) << Richtung::Hoch << QPointF(1000, -300);
    }

    void geschoben()
    {
        QFETCH(QRectF, karte);
        QFETCH(Richtung, richtung);
        QFETCH(QPointF, erwartet);
        // The table's client area in twips.
        QCOMPARE(kartenfolge::geschoben(karte, QSizeF(12555, 11070), richtung, 150), erwartet);
    }
};

QTEST_MAIN(TestKartenfolge)
#include "tst_kartenfolge.moc"
