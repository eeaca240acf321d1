// The spread table without a mouse: the deck in the Tab order, the arrow keys,
// turning and laying cards by key, the focus frame, and what screen readers hear.
#include "app/MDIForm1.h"
#include "catalogue/Katalog.h"
#include "catalogue/Legemuster.h"
#include "editor/Form_editor.h"
#include "support/Editor.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "support/Tisch.h"
#include "table/Form_kartenlegen.h"
#include "table/Positionsrahmen.h"
#include "table/Tischkarte.h"
#include "ui/PictureBox.h"
#include "ui/Platform.h"
#include "ui/RichTextBox.h"
#include "viewer/Form_tarotkarte.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QWindow>

#include <random>
#include <utility>

// Qt tells assistive technology of a change only while the platform's
// accessibility is switched on, which a screen reader does; the test does it here.
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

using testsupport::editortext;
using testsupport::steuerelement;
using testsupport::thema;
using testsupport::tischkarte;

namespace {

using Modus = Tischkarte::Ziehmodus;

using testsupport::bild;

// What assistive technology was told, as "Pic7 name" or "Pic7 description".
QStringList gemeldet;
void melden(QAccessibleEvent* e)
{
    if (!e->object())
        return;
    if (e->type() == QAccessible::NameChanged)
        gemeldet << e->object()->objectName() + QStringLiteral(" name");
    else if (e->type() == QAccessible::DescriptionChanged)
        gemeldet << e->object()->objectName() + QStringLiteral(" description");
}

QString name(QObject* o) { return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name); }
QString beschreibung(QObject* o) { return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Description); }

struct Tisch : testsupport::Tisch {
    explicit Tisch(const std::function<void(TestApp&)>& vorbereiten = {}) : testsupport::Tisch(vorbereiten)
    {
        QTRY_VERIFY(QApplication::focusWidget() != nullptr);
    }

    // Every card into the far upper right, one beside the other, out of the way.
    void aufraeumen()
    {
        for (int n = 1; n <= 78; ++n)
            tischkarte(t, n)->moveTwips(10500 + 12 * n, 100 + 20 * n);
    }

    static QWidget* fokus() { return QApplication::focusWidget(); }
    static void taste(int key, Qt::KeyboardModifiers umschalt = Qt::NoModifier)
    {
        QWidget* f = fokus();
        QVERIFY(f);
        QTest::keyClick(f, static_cast<Qt::Key>(key), umschalt);
    }
    // Focus on card n the way a user gets there: Tab to the deck, then arrows.
    void fokusAuf(int n)
    {
        for (int i = 0; i < 12 && !dynamic_cast<Tischkarte*>(fokus()); ++i)
            taste(Qt::Key_Tab);
        QVERIFY(dynamic_cast<Tischkarte*>(fokus()));
        for (int i = 0; i < 78 && fokus() != tischkarte(t, n); ++i)
            taste(Qt::Key_Left);
        for (int i = 0; i < 78 && fokus() != tischkarte(t, n); ++i)
            taste(Qt::Key_Right);
        QCOMPARE(fokus(), tischkarte(t, n));
    }
    // The cards from the bottom of the stack to its top.
    QList<Tischkarte*> stapel() const { return t->findChildren<Tischkarte*>(QString(), Qt::FindDirectChildrenOnly); }
    // Card n alone at a place of the table, with the keyboard focus on it.
    void alleinMitFokus(int n, double links, double oben)
    {
        aufraeumen();
        tischkarte(t, n)->moveTwips(links, oben);
        fokusAuf(n);
    }
};

} // namespace

class TestKartenlegenTastatur : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QPlatformAccessibility* a = QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(a);
        a->setActive(true);
        QAccessible::installUpdateHandler(melden);
    }
    void init() { gemeldet.clear(); }

    // ------------------------------------------------------------ focus

    void tabReachesTheDeckAsOneStop()
    {
        Tisch tisch;
        Form_kartenlegen* t = tisch.t;
        QCOMPARE(tisch.fokus(), tischkarte(t, 75)); // the top of the stack, where the focus starts
        Tisch::taste(Qt::Key_Tab);
        QVERIFY(qobject_cast<QRadioButton*>(tisch.fokus())); // the pattern buttons, one stop
        const QString gewaehlt = QStringLiteral("Option%1").arg(t->ausgewaehltesLegemuster());

        // Round the window once: the deck is a single stop among the controls.
        QStringList runde;
        for (int i = 0; i < 6; ++i) {
            Tisch::taste(Qt::Key_Tab);
            runde << tisch.fokus()->objectName();
        }
        QCOMPARE(runde, QStringList({"Com_mischen", "Com_editor", "legende", "Pic75", gewaehlt, "Com_mischen"}));

        // Back on the deck, Tab returns to the card focused last.
        Tisch::taste(Qt::Key_Tab, Qt::ShiftModifier);
        Tisch::taste(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(tisch.fokus(), tischkarte(t, 75));
        Tisch::taste(Qt::Key_Down);
        QWidget* zuletzt = tisch.fokus();
        QVERIFY(zuletzt != tischkarte(t, 75) && dynamic_cast<Tischkarte*>(zuletzt));
        Tisch::taste(Qt::Key_Tab);
        Tisch::taste(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(tisch.fokus(), zuletzt);
        QCOMPARE(t->tabKarte(), static_cast<Tischkarte*>(zuletzt)->nummer());
        Tisch::taste(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(tisch.fokus(), steuerelement<RichTextBox>(t, "legende"));
        Tisch::taste(Qt::Key_Tab);
        QCOMPARE(tisch.fokus(), zuletzt);
    }

    // Where a keyboard user begins once the program is up: on the deck's Tab card,
    // with the frame that shows it, not invisibly in the read-only legend.
    void theFocusStartsOnTheDeck()
    {
        Tisch tisch;
        Form_kartenlegen* t = tisch.t;
        QWidget* karte = tischkarte(t, t->tabKarte());
        QTRY_COMPARE(tisch.fokus(), karte);
        auto* rahmen = t->findChild<QWidget*>("fokusrahmen");
        QTRY_VERIFY(rahmen->isVisible());
        QVERIFY(rahmen->geometry().contains(karte->geometry()));
    }

    // Tab and Shift+Tab enter the pattern group at the selected button, and after an
    // arrow key at the newly selected one.
    void tabEntersThePatternsAtTheSelectedOne_data()
    {
        QTest::addColumn<int>("muster");
        QTest::addColumn<bool>("rueckwaerts");
        for (int m : {1, 4, 7})
            for (bool r : {false, true})
                QTest::addRow("pattern %d, %s", m, r ? "Shift+Tab" : "Tab") << m << r;
    }
    void tabEntersThePatternsAtTheSelectedOne()
    {
        QFETCH(int, muster);
        QFETCH(bool, rueckwaerts);
        Tisch tisch([muster](TestApp& app) { app.seams.random->values.assign(157, (muster - 0.5) / 7); });
        Form_kartenlegen* t = tisch.t;
        QCOMPARE(t->ausgewaehltesLegemuster(), muster);
        QWidget* mischen = steuerelement<QPushButton>(t, "Com_mischen");
        auto hinein = [&] {
            if (rueckwaerts) {
                mischen->setFocus();
                QTRY_COMPARE(tisch.fokus(), mischen);
                Tisch::taste(Qt::Key_Tab, Qt::ShiftModifier);
            } else {
                tischkarte(t, t->tabKarte())->setFocus();
                QTRY_COMPARE(tisch.fokus(), tischkarte(t, t->tabKarte()));
                Tisch::taste(Qt::Key_Tab);
            }
        };
        hinein();
        QCOMPARE(tisch.fokus(), steuerelement<QRadioButton>(t, "Option", muster));

        const int weiter = muster == 7 ? 6 : muster + 1;
        Tisch::taste(muster == 7 ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(t->ausgewaehltesLegemuster(), weiter);
        hinein();
        QCOMPARE(tisch.fokus(), steuerelement<QRadioButton>(t, "Option", weiter));
    }

    // Tab reaches the first card in reading order after each shuffle: the highest,
    // of equally high ones the leftmost; so it changes with the shuffle.
    void tabReachesTheFirstCardOfEachShuffle()
    {
        Tisch tisch;
        Form_kartenlegen* t = tisch.t;
        QSet<int> erreicht;
        for (unsigned saat = 1; saat <= 20; ++saat) {
            std::mt19937 zufall(saat);
            std::uniform_real_distribution<double> gleich(0.0, 1.0);
            std::vector<double> werte(2 * 78);
            for (double& w : werte)
                w = gleich(zufall);
            // Card n is placed from the draws 2n-2 (left) and 2n-1 (top).
            int erwartet = 1;
            for (int n = 2; n <= 78; ++n)
                if (std::pair(werte[2 * n - 1], werte[2 * n - 2])
                    < std::pair(werte[2 * erwartet - 1], werte[2 * erwartet - 2]))
                    erwartet = n;
            tisch.app.seams.random->values.assign(werte.begin(), werte.end());
            steuerelement<QPushButton>(t, "Com_mischen")->click();
            QVERIFY(tisch.app.seams.random->values.empty());

            QWidget* legende = steuerelement<RichTextBox>(t, "legende");
            legende->setFocus();
            QTRY_COMPARE(tisch.fokus(), legende);
            Tisch::taste(Qt::Key_Tab);
            QCOMPARE(tisch.fokus(), tischkarte(t, erwartet));
            QCOMPARE(t->tabKarte(), erwartet);
            erreicht << erwartet;
            // Another card chosen by arrow; the next shuffle starts afresh all the same.
            Tisch::taste(Qt::Key_Down);
            QVERIFY(tisch.fokus() != tischkarte(t, erwartet));
        }
        QVERIFY2(erreicht.size() > 1, "always the same card");
    }

    void aClickNeverFocusesACard()
    {
        Tisch tisch;
        Form_kartenlegen* t = tisch.t;
        tisch.aufraeumen();
        tischkarte(t, 10)->moveTwips(1500, 1500);
        QWidget* legende = steuerelement<RichTextBox>(t, "legende");
        legende->setFocus();
        QTRY_COMPARE(tisch.fokus(), legende);
        QTest::mouseClick(tisch.main->windowHandle(), Qt::LeftButton, {},
                          t->mapTo(tisch.main, tischkarte(t, 10)->geometry().center()));
        QCOMPARE(tischkarte(t, 10)->DragMode(), Modus::Manuell); // the click did reach the card
        QCOMPARE(tisch.fokus(), steuerelement<RichTextBox>(t, "legende"));
        QVERIFY(!t->findChild<QWidget*>("fokusrahmen")->isVisible());
    }

    void arrowsWalkFromCardToCard_data()
    {
        QTest::addColumn<QString>("tasten"); // L R U D from Pic1
        QTest::addColumn<int>("ziel");
        // Pic1 at the left, Pic2 above and right of it, Pic3 between them, the rest
        // far to the right at the bottom of the upper band.
        QTest::newRow("right") << "R" << 3;
        QTest::newRow("right, right") << "RR" << 2;
        QTest::newRow("right, right, left") << "RRL" << 3;
        QTest::newRow("left at the left end stays") << "L" << 1;
        QTest::newRow("up") << "U" << 3;
        QTest::newRow("up, up") << "UU" << 2;
        QTest::newRow("up at the top stays") << "UUU" << 2;
        QTest::newRow("down from the top") << "UUD" << 3;
    }
    void arrowsWalkFromCardToCard()
    {
        QFETCH(QString, tasten);
        QFETCH(int, ziel);
        Tisch tisch;
        Form_kartenlegen* t = tisch.t;
        for (int n = 4; n <= 78; ++n)
            tischkarte(t, n)->moveTwips(6000 + 60 * n, 4000);
        tischkarte(t, 1)->moveTwips(200, 3000);
        tischkarte(t, 2)->moveTwips(2400, 200);
        tischkarte(t, 3)->moveTwips(1200, 1500);
        tisch.fokusAuf(1);
        for (QChar c : tasten)
            Tisch::taste(c == 'L' ? Qt::Key_Left : c == 'R' ? Qt::Key_Right : c == 'U' ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(tisch.fokus(), tischkarte(t, ziel));
        // Moving the focus moves no card.
        QCOMPARE(tisch.ort(1), QPointF(200, 3000));
        QCOMPARE(tisch.ort(2), QPointF(2400, 200));
    }

    void arrowsReachEveryCardOfAScatter()
    {
        Tisch tisch([](TestApp& app) { app.seams.platform->random = std::move(ui::makeQtPlatform()->random); });
        Form_kartenlegen* t = tisch.t;
        tisch.fokusAuf(75);
        for (Qt::Key zurueck : {Qt::Key_Left, Qt::Key_Up}) {
            const Qt::Key vor = zurueck == Qt::Key_Left ? Qt::Key_Right : Qt::Key_Down;
            for (int i = 0; i < 80; ++i)
                Tisch::taste(zurueck);
            QSet<QWidget*> besucht{tisch.fokus()};
            for (int i = 0; i < 80; ++i) {
                Tisch::taste(vor);
                besucht << tisch.fokus();
            }
            QCOMPARE(besucht.size(), 78);
            for (int n = 1; n <= 78; ++n)
                QVERIFY(besucht.contains(tischkarte(t, n)));
        }
    }

    void focusFrameShowsAroundTheBackAndEveryFace()
    {
        Tisch tisch;
        Form_kartenlegen* t = tisch.t;
        tisch.aufraeumen();
        // Pic1 at the bottom of the stack, half beneath Pic75 on top.
        tischkarte(t, 1)->moveTwips(3000, 1500);
        tischkarte(t, 75)->moveTwips(3300, 1800);
        auto rahmenSitzt = [&](int n) {
            const QImage tisch = t->grab().toImage();
            const QRect k = tischkarte(t, n)->geometry();
            // Down the left edge, and along the bottom where Pic75 covers Pic1.
            for (const QPoint& aussen : {QPoint(k.left() - 1, k.center().y()), QPoint(k.center().x(), k.bottom() + 2)})
                if (tisch.pixelColor(aussen) != QColor(Qt::black))
                    return false;
            for (const QPoint& innen : {QPoint(k.left() + 1, k.center().y()), QPoint(k.center().x(), k.bottom() - 1)})
                if (tisch.pixelColor(innen) != QColor(Qt::white))
                    return false;
            return true;
        };
        tisch.fokusAuf(1);
        QVERIFY(rahmenSitzt(1));
        for (int n = 1; n <= 78; ++n) {
            t->karte_aufdecken(n);
            QVERIFY2(rahmenSitzt(1), qPrintable(QString::number(n)));
            // The face of card n on Pic1's place: the frame is drawn over any picture.
            tischkarte(t, 1)->setPicture(tischkarte(t, n)->picture());
        }
        // It follows the card, and leaves with the focus.
        Tisch::taste(Qt::Key_Right, Qt::ShiftModifier);
        QVERIFY(rahmenSitzt(1));
        Tisch::taste(Qt::Key_Tab);
        QVERIFY(!t->findChild<QWidget*>("fokusrahmen")->isVisible());
    }

    // ------------------------------------------------------------ turning

    void enterAndSpaceTurnTheCardAndShowIt_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void enterAndSpaceTurnTheCardAndShowIt()
    {
        QFETCH(int, key);
        Tisch tisch;
        Form_kartenlegen* t = tisch.t;
        Form_tarotkarte* viewer = tisch.main->fensterTarotkarte();
        tisch.alleinMitFokus(61, 3000, 2000);
        const QString textVorher = steuerelement<RichTextBox>(viewer, "RTB_karte")->text();
        QCOMPARE(name(tischkarte(t, 61)), QStringLiteral("Verdeckte Karte"));

        Tisch::taste(key);
        QVERIFY(bild(tischkarte(t, 61)->picture()) == bild(tisch.pfad("kartens/karte61.gif")));
        QVERIFY(bild(steuerelement<PictureBox>(viewer, "Picture_karte")->picture())
                == bild(tisch.pfad("karten/karte61.gif")));
        QVERIFY(steuerelement<RichTextBox>(viewer, "RTB_karte")->text() != textVorher);
        QVERIFY(steuerelement<RichTextBox>(viewer, "RTB_karte")->text().contains(QStringLiteral("Herrscher")));
        QCOMPARE(name(tischkarte(t, 61)), QStringLiteral("4.. Der Herrscher"));
        QVERIFY(gemeldet.contains("Pic61 name"));
        QCOMPARE(tisch.ort(61), QPointF(3000, 2000));
        QCOMPARE(tischkarte(t, 61)->DragMode(), Modus::Automatisch);
        QCOMPARE(tisch.fokus(), tischkarte(t, 61));
        for (int n = 1; n <= 78; ++n)
            QCOMPARE(tisch.zeigtRueckseite(n), n != 61);
    }

    void turningByKeyFailsAsTheDoubleClickDoes()
    {
        Tisch tisch([](TestApp& app) { app.removeFile("kartens/karte10.gif"); });
        Form_kartenlegen* t = tisch.t;
        Form_tarotkarte* viewer = tisch.main->fensterTarotkarte();
        tisch.alleinMitFokus(10, 1500, 1500);
        const QString text = steuerelement<RichTextBox>(viewer, "RTB_karte")->text();
        Tisch::taste(Qt::Key_Return);
        QCOMPARE(tisch.app.seams.messages->shown.size(), 1);
        QCOMPARE(tisch.app.seams.messages->shown.first().icon, ui::MessageBoxes::Icon::Critical);
        QVERIFY(tisch.app.seams.messages->shown.first().text.contains(QStringLiteral("karte10.gif")));
        QVERIFY(tisch.zeigtRueckseite(10));
        QCOMPARE(name(tischkarte(t, 10)), QStringLiteral("Verdeckte Karte"));
        QCOMPARE(steuerelement<RichTextBox>(viewer, "RTB_karte")->text(), text);
        // The table goes on: the next key still reaches the card.
        Tisch::taste(Qt::Key_Right);
        QVERIFY(tisch.fokus() != tischkarte(t, 10));
    }

    // ------------------------------------------------------------ laying

    void numberKeysLayTheCardOntoThatPosition_data()
    {
        QTest::addColumn<int>("muster");
        QTest::addColumn<int>("ziffer");
        QTest::addColumn<int>("rahmen"); // the frame it lands on, 0: it stays
        // Pyramid: every number, each on the frame that shows it.
        const int pyramide[] = {0, 2, 4, 5, 1, 3, 6, 7, 8, 9};
        for (int z = 1; z <= 9; ++z)
            QTest::addRow("Pyramide, %d", z) << 7 << z << pyramide[z];
        QTest::newRow("3 Karten, 1") << 1 << 1 << 1;
        QTest::newRow("3 Karten, 3") << 1 << 3 << 3;
        QTest::newRow("Beziehung, 1 in the centre") << 2 << 1 << 2;
        QTest::newRow("Kleines Kreuz, 4 above the centre") << 6 << 4 << 2;
        for (int z = 4; z <= 9; ++z)
            QTest::addRow("3 Karten has no %d", z) << 1 << z << 0;
        QTest::newRow("Absichten has no 7") << 3 << 7 << 0;
        QTest::newRow("Fegefeuer has no 5") << 5 << 5 << 0;
    }
    void numberKeysLayTheCardOntoThatPosition()
    {
        QFETCH(int, muster);
        QFETCH(int, ziffer);
        QFETCH(int, rahmen);
        Tisch tisch;
        Form_kartenlegen* t = tisch.t;
        tisch.waehlen(muster);
        QCOMPARE(t->ausgewaehltesLegemuster(), muster);
        tisch.alleinMitFokus(10, 1500, 1500);
        gemeldet.clear();
        const QList<Tischkarte*> stapel = tisch.stapel();

        Tisch::taste(Qt::Key_0 + ziffer);
        if (rahmen) {
            // Where a drop at the frame's centre puts it: its centre on the frame's.
            const legemuster::Platz p = legemuster::platz(rahmen);
            QCOMPARE(tisch.ort(10), QPointF(p.links + 975 / 2.0 - 375, p.oben + 1455 / 2.0 - 585));
            QVERIFY(steuerelement<Positionsrahmen>(t, "pos", rahmen)
                        ->geometry()
                        .contains(tischkarte(t, 10)->geometry().center()));
            QCOMPARE(beschreibung(tischkarte(t, 10)), QStringLiteral("auf Position %1").arg(ziffer));
            QVERIFY(gemeldet.contains("Pic10 description"));
        } else {
            QCOMPARE(tisch.ort(10), QPointF(1500, 1500));
            QCOMPARE(beschreibung(tischkarte(t, 10)), QStringLiteral("auf dem Tisch"));
        }
        QCOMPARE(tisch.fokus(), tischkarte(t, 10));
        for (int n = 1; n <= 78; ++n)
            QCOMPARE(tischkarte(t, n)->DragMode(), Modus::Automatisch);
        QVERIFY(tisch.zeigtRueckseite(10));
        QCOMPARE(tisch.stapel(), stapel);
        QVERIFY(tisch.app.seams.messages->shown.isEmpty());
    }

    void aNumberKeyOntoATakenPositionFollowsTheDropRule()
    {
        Tisch tisch;
        Form_kartenlegen* t = tisch.t;
        tisch.waehlen(1);
        tisch.aufraeumen();
        tischkarte(t, 10)->moveTwips(1500, 1500);
        tischkarte(t, 20)->moveTwips(3000, 1500);
        tisch.fokusAuf(10);
        Tisch::taste(Qt::Key_2);
        const QPointF aufZwei = tisch.ort(10);
        // As a drop onto a card: nothing moves and the card lying there turns manual.
        tisch.fokusAuf(20);
        Tisch::taste(Qt::Key_2);
        QCOMPARE(tisch.ort(20), QPointF(3000, 1500));
        QCOMPARE(tisch.ort(10), aufZwei);
        QCOMPARE(tischkarte(t, 10)->DragMode(), Modus::Manuell);
        QCOMPARE(tischkarte(t, 20)->DragMode(), Modus::Automatisch);
        Tisch::taste(Qt::Key_3);
        QCOMPARE(beschreibung(tischkarte(t, 20)), QStringLiteral("auf Position 3"));
    }

    void shiftArrowsNudgeTheCardUpToTheTablesEdge_data()
    {
        QTest::addColumn<QPointF>("von");
        QTest::addColumn<int>("key");
        QTest::addColumn<QPointF>("nach");
        // The table is 12555 × 11070 twips, a card 750 × 1170; a step is 150.
        QTest::newRow("a step right") << QPointF(3000, 2000) << int(Qt::Key_Right) << QPointF(3150, 2000);
        QTest::newRow("a step down") << QPointF(3000, 2000) << int(Qt::Key_Down) << QPointF(3000, 2150);
        QTest::newRow("left edge") << QPointF(100.5, 2000) << int(Qt::Key_Left) << QPointF(0, 2000);
        QTest::newRow("at the left edge") << QPointF(0, 2000) << int(Qt::Key_Left) << QPointF(0, 2000);
        QTest::newRow("top edge") << QPointF(3000, 60) << int(Qt::Key_Up) << QPointF(3000, 0);
        QTest::newRow("right edge") << QPointF(11700, 2000) << int(Qt::Key_Right) << QPointF(11805, 2000);
        QTest::newRow("at the right edge") << QPointF(11805, 2000) << int(Qt::Key_Right) << QPointF(11805, 2000);
        QTest::newRow("bottom edge") << QPointF(3000, 9800) << int(Qt::Key_Down) << QPointF(3000, 9900);
        // A mouse may drop a card partly off the table; a nudge never pushes it further.
        QTest::newRow("beyond the right edge") << QPointF(12200, 2000) << int(Qt::Key_Right) << QPointF(12200, 2000);
        QTest::newRow("back from beyond") << QPointF(12200, 2000) << int(Qt::Key_Left) << QPointF(12050, 2000);
    }
    void shiftArrowsNudgeTheCardUpToTheTablesEdge()
    {
        QFETCH(QPointF, von);
        QFETCH(int, key);
        QFETCH(QPointF, nach);
        Tisch tisch;
        Form_kartenlegen* t = tisch.t;
        tisch.alleinMitFokus(10, von.x(), von.y());
        Tisch::taste(key, Qt::ShiftModifier);
        QCOMPARE(tisch.ort(10), nach);
        QCOMPARE(tisch.fokus(), tischkarte(t, 10));
        QCOMPARE(tischkarte(t, 10)->DragMode(), Modus::Automatisch);
    }

    // ------------------------------------------------------------ screen readers

    void cardsTellWhatTheyAreAndWhereTheyLie()
    {
        Tisch tisch;
        Form_kartenlegen* t = tisch.t;
        tisch.waehlen(1);
        tisch.alleinMitFokus(7, 1500, 1500);
        QCOMPARE(name(tischkarte(t, 7)), QStringLiteral("Verdeckte Karte"));
        QCOMPARE(beschreibung(tischkarte(t, 7)), QStringLiteral("auf dem Tisch"));
        QVERIFY(QAccessible::queryAccessibleInterface(tischkarte(t, 7))->state().focused);
        gemeldet.clear();

        Tisch::taste(Qt::Key_2);
        Tisch::taste(Qt::Key_Return);
        QCOMPARE(name(tischkarte(t, 7)), katalog::beschriftung(7));
        QCOMPARE(beschreibung(tischkarte(t, 7)), QStringLiteral("auf Position 2"));
        QCOMPARE(gemeldet, QStringList({"Pic7 description", "Pic7 name"}));

        // Another pattern numbers the same frame anew, or hides it.
        gemeldet.clear();
        tisch.waehlen(2);
        QCOMPARE(beschreibung(tischkarte(t, 7)), QStringLiteral("auf Position 1"));
        QCOMPARE(name(steuerelement<Positionsrahmen>(t, "pos", 2)), QStringLiteral("Position 1"));
        QCOMPARE(gemeldet.count("Pic7 description"), 1);
        QVERIFY(!gemeldet.contains("Pic8 description")); // nothing told twice that did not change
        tisch.waehlen(3);
        QCOMPARE(beschreibung(tischkarte(t, 7)), QStringLiteral("auf Position 3"));
        tisch.waehlen(4);
        QCOMPARE(beschreibung(tischkarte(t, 7)), QStringLiteral("auf Position 2"));
        tisch.fokusAuf(7); // the click took the focus to the pattern button

        // A nudge off the frame, and a shuffle, put it back on the table.
        for (int i = 0; i < 6; ++i)
            Tisch::taste(Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(beschreibung(tischkarte(t, 7)), QStringLiteral("auf dem Tisch"));
        Tisch::taste(Qt::Key_2);
        QCOMPARE(beschreibung(tischkarte(t, 7)), QStringLiteral("auf Position 2"));
        QTest::mouseClick(steuerelement<QPushButton>(t, "Com_mischen"), Qt::LeftButton);
        QCOMPARE(name(tischkarte(t, 7)), QStringLiteral("Verdeckte Karte"));
        QCOMPARE(beschreibung(tischkarte(t, 7)), QStringLiteral("auf dem Tisch"));
    }

    void positionsTellTheirNumbers()
    {
        Tisch tisch;
        Form_kartenlegen* t = tisch.t;
        tisch.waehlen(7);
        const QStringList pyramide{"4", "1", "5", "2", "3", "6", "7", "8", "9"};
        for (int k = 1; k <= 9; ++k) {
            QCOMPARE(name(steuerelement<Positionsrahmen>(t, "pos", k)), QStringLiteral("Position ") + pyramide[k - 1]);
            QCOMPARE(name(steuerelement<QLabel>(t, "num", k)), pyramide[k - 1]);
        }
    }

    void everyFocusableControlHasAName()
    {
        Tisch tisch;
        QTest::mouseClick(steuerelement<QPushButton>(tisch.t, "Com_editor"), Qt::LeftButton);
        Form_editor* editor = tisch.main->fensterEditor();
        QVERIFY(editor->isVisible());
        QCOMPARE(name(thema(editor)), QStringLiteral("Thema"));
        QCOMPARE(name(editortext(editor)), QStringLiteral("Legung"));
        for (QWidget* fenster : {static_cast<QWidget*>(tisch.t), static_cast<QWidget*>(editor),
                                 static_cast<QWidget*>(tisch.main->fensterTarotkarte())}) {
            for (QWidget* w : fenster->findChildren<QWidget*>()) {
                if (w->focusPolicy() == Qt::NoFocus || w->isHidden())
                    continue;
                QVERIFY2(!name(w).trimmed().isEmpty(),
                         qPrintable(w->objectName() + " " + w->metaObject()->className()));
            }
        }
    }

    // ------------------------------------------------------------ the rest stays

    void patternButtonsAndMischenKeepTheirKeys()
    {
        Tisch tisch([](TestApp& app) { app.seams.random->values.assign(157, 0.5); });
        Form_kartenlegen* t = tisch.t;
        QCOMPARE(t->ausgewaehltesLegemuster(), 4);
        Tisch::taste(Qt::Key_Tab);
        QCOMPARE(tisch.fokus(), steuerelement<QRadioButton>(t, "Option", 4));
        Tisch::taste(Qt::Key_Up);
        Tisch::taste(Qt::Key_Up);
        QCOMPARE(tisch.fokus(), steuerelement<QRadioButton>(t, "Option", 2));
        Tisch::taste(Qt::Key_Space);
        QCOMPARE(t->ausgewaehltesLegemuster(), 2);
        QVERIFY(steuerelement<QLabel>(t, "num", 4)->isVisible()); // pattern 2 shown: a cross of five
        Tisch::taste(Qt::Key_Tab);
        QCOMPARE(tisch.fokus(), steuerelement<QPushButton>(t, "Com_mischen"));
        tisch.app.seams.random->values.assign(156, 0.25);
        tischkarte(t, 3)->moveTwips(5000, 9000);
        Tisch::taste(Qt::Key_Space);
        QCOMPARE(tisch.ort(3), QPointF((t->breiteTwips() - 1099) * 0.25 + 100, (t->hoeheTwips() - 7099) * 0.25 + 100));
        QCOMPARE(steuerelement<QPushButton>(t, "Com_mischen")->toolTip(),
                 QStringLiteral("Alle Karten verdecken und neu verteilen"));
        QCOMPARE(steuerelement<QPushButton>(t, "Com_editor")->toolTip(),
                 QStringLiteral("Die Vorlage des Legemusters im Editor öffnen"));
    }
};

QTEST_MAIN(TestKartenlegenTastatur)
#include "tst_kartenlegen_tastatur.moc"
