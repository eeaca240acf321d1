// The spread table: window and deck, scatter and shuffle, the drag and the turn.
#include "app/MDIForm1.h"
#include "catalogue/Katalog.h"
#include "catalogue/Legemuster.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "support/Tisch.h"
#include "table/Form_kartenlegen.h"
#include "table/KartenZiehen.h"
#include "table/Positionsrahmen.h"
#include "table/Tischkarte.h"
#include "ui/PictureBox.h"
#include "ui/Platform.h"
#include "ui/RichTextBox.h"
#include "viewer/Form_tarotkarte.h"

#include <QAction>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

using testsupport::steuerelement;
using testsupport::tischkarte;

namespace {

using Modus = Tischkarte::Ziehmodus;

using testsupport::bild;

// The table after a real start-up, with the cards laid where a test wants them.
struct Tisch : testsupport::Tisch {
    using testsupport::Tisch::Tisch;

    // Every card into the far upper right, out of the way; then the few a test uses.
    void aufraeumen()
    {
        // The pile covers pixels 766 to 816 across and 6 to 84 down, so the drop points used
        // further on, even the one near the right edge at (835, 100), do not hit it. The cards
        // keep their stacking order, because moving a widget does not restack it.
        for (int n = 1; n <= 78; ++n)
            tischkarte(t, n)->moveTwips(11500, 100);
    }

    // The cards from the bottom of the stack to its top.
    QList<int> stapel() const
    {
        // Qt keeps sibling widgets in the parent's child list in stacking order, lowest first, and
        // raise() or lower() changes that list. Reading the children is therefore enough to notice
        // a card that was raised by mistake.
        QList<int> s;
        for (QObject* o : t->children())
            if (auto* k = dynamic_cast<Tischkarte*>(o))
                s << k->nummer();
        return s;
    }
};

// The order expected at start-up and after each gesture that checks it. The last four cards are
// stacked in reverse, so 75 is the topmost card and 78 lies directly above 74.
QList<int> stapelVonUntenNachOben()
{
    QList<int> s;
    for (int n = 1; n <= 74; ++n)
        s << n;
    s << 78 << 77 << 76 << 75;
    return s;
}

} // namespace

// Qt Test runs the private slots one by one, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test builds its own Tisch, so modes, positions and scripted random
// values do not carry over from one test or row to the next.
class TestKartenlegen : public QObject {
    Q_OBJECT

private slots:
    void windowStandsBesideTheViewerWithItsControls()
    {
        Tisch tisch;
        Form_kartenlegen* t = tisch.t;
        QMdiSubWindow* rahmen = MDIForm1::rahmen(t);
        QVERIFY(rahmen && rahmen->isVisible());
        QCOMPARE(rahmen->windowTitle(), QStringLiteral("Tarot Kartenlegen"));
        QCOMPARE(t->size(), QSize(837, 738)); // 12555 × 11070 twips
        // The viewer's width and the gap are added in twips, and rounding comes last: 10890 + 200
        // = 11090 twips, divided by 15 is 739.33, so the frame stands at pixel 739.
        QCOMPARE(rahmen->pos(), QPoint(qRound((726 * 15 + 200) / 15.0), 0));
        // The twip measurements refer to the outer subwindow, not to the client area checked
        // above. That is why the height must exceed 11070: the title bar and border come on top of
        // it. The scatter calculates with these outer sizes.
        QCOMPARE(t->breiteTwips(), rahmen->width() * 15.0);
        QVERIFY(t->hoeheTwips() > 11070);
        const Qt::WindowFlags art = rahmen->windowFlags();
        QVERIFY(art & Qt::WindowMinimizeButtonHint);
        QVERIFY(art & Qt::WindowCloseButtonHint);
        QVERIFY(!(art & Qt::WindowMaximizeButtonHint));
        QCOMPARE(t->palette().color(QPalette::Window), QColor(192, 192, 192));
        QCOMPARE(tisch.stapel(), stapelVonUntenNachOben());
        for (int n = 1; n <= 78; ++n) {
            QCOMPARE(tischkarte(t, n)->objectName(), QStringLiteral("Pic%1").arg(n));
            QCOMPARE(tischkarte(t, n)->size(), QSize(50, 78));
            QCOMPARE(tischkarte(t, n)->cursor().shape(), Qt::CrossCursor);
            QCOMPARE(tischkarte(t, n)->DragMode(), Modus::Automatisch);
            QVERIFY(tisch.zeigtRueckseite(n));
            QCOMPARE(tischkarte(t, n)->accessibleName(), QStringLiteral("Verdeckte Karte"));
        }
        QVERIFY(tisch.app.seams.messages->shown.isEmpty());
    }

    void frameCannotBeDraggedLarger()
    {
        Tisch tisch;
        QMdiSubWindow* sub = MDIForm1::rahmen(tisch.t);
        const QRect vorher = sub->geometry();
        // Two pixels inside the lower right corner lies on the resize border, where a resizable
        // frame would follow the 40 by 30 pixel pull.
        const QPoint ecke(sub->width() - 2, sub->height() - 2);
        // The frame picks its operation from the pointer hovering over it.
        QMouseEvent schweben(QEvent::MouseMove, ecke, sub->mapToGlobal(ecke), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(sub, &schweben);
        QTest::mousePress(sub, Qt::LeftButton, {}, ecke);
        QTest::mouseMove(sub, ecke + QPoint(40, 30));
        QTest::mouseRelease(sub, Qt::LeftButton, {}, ecke + QPoint(40, 30));
        QCOMPARE(sub->geometry(), vorher);
    }

    void controlsStandAtTheirPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometrie"); // pixels, in the parent
        // Controls inside a group frame are given relative to that frame, the others relative to
        // the table. The legend at (8, 24) in Frame1 at (8, 416) thus stands at (16, 440) on the
        // table.
        QTest::newRow("Frame1") << "Frame1" << QRect(8, 416, 193, 313);
        QTest::newRow("Frame2") << "Frame2" << QRect(632, 416, 193, 313);
        QTest::newRow("legende") << "legende" << QRect(8, 24, 177, 281);
        QTest::newRow("Option1") << "Option1" << QRect(16, 32, 161, 17);
        QTest::newRow("Option7") << "Option7" << QRect(16, 224, 161, 17);
        QTest::newRow("Com_mischen") << "Com_mischen" << QRect(16, 272, 73, 25);
        QTest::newRow("Com_editor") << "Com_editor" << QRect(104, 272, 73, 25);
        QTest::newRow("pos1") << "pos1" << QRect(384, 616, 65, 97);
        QTest::newRow("pos3") << "pos3" << QRect(384, 376, 65, 97);
        QTest::newRow("pos8") << "pos8" << QRect(224, 616, 65, 97);
        QTest::newRow("num1") << "num1" << QRect(384, 712, 65, 17);
        QTest::newRow("num9") << "num9" << QRect(544, 712, 65, 17);
    }
    void controlsStandAtTheirPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometrie);
        Tisch tisch;
        QWidget* w = tisch.t->findChild<QWidget*>(name);
        QVERIFY(w);
        QCOMPARE(w->geometry(), geometrie);
    }

    // The frames paint in bands; the result is what Qt's own group box paints.
    void framesPaintLikeQtsOwn()
    {
        Tisch tisch;
        for (QGroupBox* g :
             {steuerelement<QGroupBox>(tisch.t, "Frame1"), steuerelement<QGroupBox>(tisch.t, "Frame2")}) {
            // The reference box takes over title, font, palette and size, so that a differing
            // pixel can come only from the way the frame is painted.
            QGroupBox qt(g->title());
            qt.setFont(g->font());
            qt.setPalette(g->palette());
            qt.setAutoFillBackground(true);
            qt.resize(g->size());
            // Rendering without the DrawChildren flag leaves out the legend and the buttons, which
            // the reference box does not have. The transparent fill gives both images the same
            // starting pixels, since a fresh QImage holds undefined data.
            const auto ohneKinder = [](QWidget* w) {
                QImage bild(w->size(), QImage::Format_ARGB32_Premultiplied);
                bild.fill(Qt::transparent);
                w->render(&bild, QPoint(), QRegion(), QWidget::DrawWindowBackground);
                return bild;
            };
            QCOMPARE(ohneKinder(g), ohneKinder(&qt));
        }
    }

    void framesLookAndStackAboveTheCards()
    {
        Tisch tisch;
        Form_kartenlegen* t = tisch.t;
        for (QGroupBox* g : {steuerelement<QGroupBox>(t, "Frame1"), steuerelement<QGroupBox>(t, "Frame2")}) {
            QCOMPARE(g->palette().color(QPalette::WindowText), QColor(192, 0, 0));
            QCOMPARE(g->font().family(), QStringLiteral("Arial"));
            QCOMPARE(g->font().pointSizeF(), 9.75);
            QVERIFY(g->font().bold());
        }
        // The caption's red stays with the caption.
        QVERIFY(steuerelement<QRadioButton>(t, "Option", 1)->palette().color(QPalette::WindowText)
                != QColor(192, 0, 0));
        QVERIFY(steuerelement<RichTextBox>(t, "legende")->palette().color(QPalette::Text) != QColor(192, 0, 0));
        QCOMPARE(steuerelement<QGroupBox>(t, "Frame1")->title(), QStringLiteral("Legende"));
        QCOMPARE(steuerelement<QGroupBox>(t, "Frame2")->title(), QStringLiteral("Legemuster"));
        QCOMPARE(steuerelement<QPushButton>(t, "Com_mischen")->text(), QStringLiteral("MISCHEN"));
        QCOMPARE(steuerelement<QPushButton>(t, "Com_editor")->text(), QStringLiteral("EDITOR"));
        QCOMPARE(steuerelement<RichTextBox>(t, "legende")->font().pointSizeF(), 9.75);
        QVERIFY(!steuerelement<RichTextBox>(t, "legende")->font().bold());
        QCOMPARE(steuerelement<QLabel>(t, "num", 1)->font().pointSizeF(), 12.0);
        QVERIFY(steuerelement<QLabel>(t, "num", 1)->font().bold());
        QCOMPARE(steuerelement<QLabel>(t, "num", 1)->alignment(), Qt::AlignCenter);

        // A position in the child list stands for a height in the stack: a smaller index lies
        // further below. The position frames and number labels must come before card 1, the lowest
        // card, and the group frames after card 75, the topmost, which places them below and above
        // the whole deck.
        const QObjectList kinder = t->children();
        const auto stelle = [&](QObject* o) { return kinder.indexOf(o); };
        for (int k = 1; k <= 9; ++k) {
            QVERIFY(stelle(steuerelement<Positionsrahmen>(t, "pos", k)) < stelle(tischkarte(t, 1)));
            QVERIFY(stelle(steuerelement<QLabel>(t, "num", k)) < stelle(tischkarte(t, 1)));
        }
        QVERIFY(stelle(steuerelement<QGroupBox>(t, "Frame1")) > stelle(tischkarte(t, 75)));
        QVERIFY(stelle(steuerelement<QGroupBox>(t, "Frame2")) > stelle(tischkarte(t, 75)));
    }

    // ------------------------------------------------------------ scatter and shuffle

    void scatterDrawsInOrderAndKeepsRealNumbers()
    {
        // 156 distinct draws, Left and Top of each card in turn, then the pattern's.
        Tisch tisch([](TestApp& app) {
            // The values run from 0.37 / 157, about 0.002, to 155.37 / 157, about 0.990, so they
            // stay within the range 0 to 1 and no two are equal. A swapped or skipped draw
            // therefore shows up as a wrong coordinate.
            for (int i = 0; i < 156; ++i)
                app.seams.random->values.push_back((i + 0.37) / 157.0);
        });
        Form_kartenlegen* t = tisch.t;
        const double w = t->breiteTwips();
        const double h = t->hoeheTwips();
        for (int n = 1; n <= 78; ++n) {
            // Card n uses draws 2(n - 1) and 2(n - 1) + 1, counted from zero, for left and top.
            // Card 3, for example, takes values 4 and 5, which are 4.37 / 157 and 5.37 / 157.
            const double rl = (2 * (n - 1) + 0.37) / 157.0;
            const double ro = (2 * (n - 1) + 1.37) / 157.0;
            // The formula is (upper - lower + 1) * r + lower, with 100 as the lower bound and the
            // width less 1000 or the height less 7000 as the upper one. The result is not cut to a
            // whole twip.
            QCOMPARE(tischkarte(t, n)->leftTwips(), (w - 1000 - 100 + 1) * rl + 100);
            QCOMPARE(tischkarte(t, n)->topTwips(), (h - 7000 - 100 + 1) * ro + 100);
        }
        // A table that rounded its positions down would fail here, because card 1 has to keep a
        // fractional part.
        QVERIFY(tischkarte(t, 1)->leftTwips() != std::floor(tischkarte(t, 1)->leftTwips()));
        // 78 cards with two coordinates make 156 draws, and the choice of the pattern is the
        // 157th.
        QCOMPARE(tisch.app.seams.random->drawn, 157);
        QCOMPARE(tisch.app.seams.random->reseeds, 2); // the scatter and the pattern
    }

    void scatterStaysInItsBand_data()
    {
        QTest::addColumn<double>("r");
        QTest::newRow("smallest") << 0.0;
        // The largest double below 1.0 is the extreme a generator with an open upper end can
        // return.
        QTest::newRow("largest") << std::nextafter(1.0, 0.0);
        QTest::newRow("real generator") << -1.0;
    }
    void scatterStaysInItsBand()
    {
        QFETCH(double, r);
        Tisch tisch([&](TestApp& app) {
            // A negative r marks the row that runs on Qt's own generator instead of scripted
            // numbers. The replacement happens in the set-up callback, so that the scatter during
            // start-up already uses it.
            if (r < 0)
                app.seams.platform->random = std::move(ui::makeQtPlatform()->random);
            else
                app.seams.random->values.assign(156, r);
        });
        Form_kartenlegen* t = tisch.t;
        const double w = t->breiteTwips();
        const double h = t->hoeheTwips();
        // This bound makes the check on the group frames below hold. With a height of at most
        // 11070 + 999 = 12069, a top stays below 12069 - 7000 + 1 = 5070, and adding the card
        // height of 1170 stays below 6240, which is pixel 416, the upper edge of both frames.
        QVERIFY(h - 11070 <= 999); // the frame and title bar this platform adds
        // The first pass checks the scatter done at start-up, and later passes scatter again. Real
        // random numbers get 20 passes, while a scripted constant would give the same positions
        // again and needs just one.
        for (int repeat = 0; repeat < (r < 0 ? 20 : 1); ++repeat) {
            if (repeat)
                t->karten_verteilen();
            for (int n = 1; n <= 78; ++n) {
                const QPointF o = tisch.ort(n);
                QVERIFY2(o.x() >= 100 && o.x() < w - 1000 + 1, qPrintable(QString::number(o.x())));
                QVERIFY2(o.y() >= 100 && o.y() < h - 7000 + 1, qPrintable(QString::number(o.y())));
                QVERIFY(o.y() + 1170 < 6240); // clear of both group frames
            }
        }
        // With r = 0 the product vanishes and the lower bound of 100 remains on both axes.
        if (r == 0.0)
            QCOMPARE(tisch.ort(78), QPointF(100, 100));
    }

    void shuffleTurnsAllBackMovesAllAndKeepsModesAndPattern()
    {
        Tisch tisch;
        Form_kartenlegen* t = tisch.t;
        tisch.aufraeumen();
        tischkarte(t, 10)->moveTwips(1500, 1500);
        tischkarte(t, 20)->moveTwips(4500, 1500);
        // The double-click comes before the drag because it leaves card 10 automatic, so the drag
        // can start at once. It also puts card 10 into the viewer, which gives the shuffle
        // something it could wrongly reset.
        tisch.doppelklick(tisch.mitte(10));
        tisch.ziehen(tisch.mitte(10), tisch.mitte(20)); // Pic20 becomes manual
        QCOMPARE(tischkarte(t, 20)->DragMode(), Modus::Manuell);
        QVERIFY(!tisch.zeigtRueckseite(10));
        const int muster = t->ausgewaehltesLegemuster();
        const QString legende = steuerelement<RichTextBox>(t, "legende")->text();
        const QImage betrachter =
            bild(steuerelement<PictureBox>(tisch.main->fensterTarotkarte(), "Picture_karte")->picture());
        // Text and visibility are recorded together, so a label that keeps its number but is shown
        // or hidden by the shuffle is noticed as well.
        QStringList nummern;
        for (int k = 1; k <= 9; ++k)
            nummern << steuerelement<QLabel>(t, "num", k)->text()
                           + (steuerelement<QLabel>(t, "num", k)->isVisible() ? "+" : "-");

        // One value for all 156 draws sends the whole deck to a single computable spot, so a card
        // the shuffle left out would stand out by its position.
        tisch.app.seams.random->values.assign(156, 0.25);
        QTest::mouseClick(steuerelement<QPushButton>(t, "Com_mischen"), Qt::LeftButton);

        for (int n = 1; n <= 78; ++n) {
            QVERIFY(tisch.zeigtRueckseite(n));
            QCOMPARE(tischkarte(t, n)->accessibleName(), QStringLiteral("Verdeckte Karte"));
            // 1099 is 1000 + 100 - 1 and 7099 is 7000 + 100 - 1: the same range formula as in the
            // scatter test, with r = 0.25.
            QCOMPARE(tisch.ort(n),
                     QPointF((t->breiteTwips() - 1099) * 0.25 + 100, (t->hoeheTwips() - 7099) * 0.25 + 100));
        }
        // Shuffling turns and moves the cards but leaves the drag mode alone, so a card that was
        // manual before still needs a release before it can be dragged.
        QCOMPARE(tischkarte(t, 20)->DragMode(), Modus::Manuell);
        QCOMPARE(tischkarte(t, 10)->DragMode(), Modus::Automatisch);
        QCOMPARE(t->ausgewaehltesLegemuster(), muster);
        QCOMPARE(steuerelement<RichTextBox>(t, "legende")->text(), legende);
        QStringList danach;
        for (int k = 1; k <= 9; ++k)
            danach << steuerelement<QLabel>(t, "num", k)->text()
                          + (steuerelement<QLabel>(t, "num", k)->isVisible() ? "+" : "-");
        QCOMPARE(danach, nummern);
        QCOMPARE(bild(steuerelement<PictureBox>(tisch.main->fensterTarotkarte(), "Picture_karte")->picture()),
                 betrachter);
        QCOMPARE(tisch.stapel(), stapelVonUntenNachOben());
    }

    void missingBackIsReportedAndTheTableStaysUsable()
    {
        // The back picture has to be gone before the table loads, hence the removal in the set-up
        // callback and not after construction.
        Tisch tisch([](TestApp& app) { app.removeFile("kartens/rueckseite.gif"); });
        Form_kartenlegen* t = tisch.t;
        QCOMPARE(tisch.app.seams.messages->shown.size(), 1);
        const ShownMessage m = tisch.app.seams.messages->shown.first();
        QCOMPARE(m.icon, ui::MessageBoxes::Icon::Critical);
        QCOMPARE(m.title, QStringLiteral("velmora"));
        QVERIFY(m.text.startsWith(QStringLiteral("Datei nicht gefunden")));
        QVERIFY(m.text.contains(QStringLiteral("rueckseite.gif")));
        // The load ended there: the cards still stand in their grid, no pattern was drawn.
        QCOMPARE(tisch.ort(1), QPointF(240, 360));
        // Card 15 begins the second row, so a row holds 14 cards. Rows are 720 twips or 48 pixels
        // apart while a card is 78 pixels high, so card 15 covers the lower part of card 1. The
        // centre of card 1, 39 pixels down, stays free for the double-click below.
        QCOMPARE(tisch.ort(15), QPointF(240, 1080));
        // Counted from zero, card 74 has index 73 = 5 * 14 + 3, which gives column 3 in row 5.
        QCOMPARE(tisch.ort(74), QPointF(240 + 840 * 3, 360 + 720 * 5));
        // Card 75 does not follow card 74 directly: it stands in the same row but at column 10,
        // leaving a gap.
        QCOMPARE(tisch.ort(75), QPointF(240 + 840 * 10, 360 + 720 * 5));
        // 0 means that no pattern is selected.
        QCOMPARE(t->ausgewaehltesLegemuster(), 0);
        QVERIFY(t->isVisible());

        // Still usable: a card can be turned and moved, and MISCHEN reports again.
        tisch.doppelklick(tisch.mitte(1));
        QVERIFY(bild(tischkarte(t, 1)->picture()) == bild(tisch.pfad("kartens/karte1.gif")));
        tisch.ziehen(tisch.mitte(1), QPoint(300, 330));
        // 375 and 585 twips are half a card, 25 and 39 pixels, so the card is centred on the
        // release point: 300 * 15 - 375 = 4125 and 330 * 15 - 585 = 4365.
        QCOMPARE(tisch.ort(1), QPointF(300 * 15 - 375, 330 * 15 - 585));
        QTest::mouseClick(steuerelement<QPushButton>(t, "Com_mischen"), Qt::LeftButton);
        QCOMPARE(tisch.app.seams.messages->shown.size(), 2);
        // The failed shuffle must stop before it touches a card: card 1 keeps both the place it
        // was dragged to and its face.
        QCOMPARE(tisch.ort(1), QPointF(300 * 15 - 375, 330 * 15 - 585));
        QVERIFY(!tisch.zeigtRueckseite(1));
    }

    // ------------------------------------------------------------ gestures

    void dropDecidesByWhatLiesUnderThePointer_data()
    {
        QTest::addColumn<QString>("ueber"); // what the release is over
        QTest::addColumn<QPoint>("griff");  // where the card is grabbed, in the card
        QTest::addColumn<bool>("bewegt");
        QTest::addColumn<int>("manuell"); // the card in manual mode afterwards, 0: none

        // The pattern drawn with the scripted 0.5 is 4: pos1, pos2, pos6, pos7 shown.
        QTest::newRow("free table, grabbed at the centre") << "tisch" << QPoint(25, 39) << true << 0;
        // The grip varies while the expected place does not. The drop centres the card on the
        // pointer wherever it was grabbed, so the offset of the grip must not enter the result.
        QTest::newRow("free table, grabbed top left") << "tisch" << QPoint(1, 1) << true << 0;
        QTest::newRow("free table, grabbed bottom right") << "tisch" << QPoint(49, 77) << true << 0;
        QTest::newRow("a shown position frame") << "pos1" << QPoint(10, 60) << true << 0;
        // Position frames accept a card whether shown or hidden. Number labels differ: a hidden
        // one such as num8 lets the card through to the table, while the shown num1 further down
        // refuses it.
        QTest::newRow("a hidden position frame") << "pos3" << QPoint(10, 60) << true << 0;
        QTest::newRow("a hidden number label") << "num8" << QPoint(10, 60) << true << 0;
        QTest::newRow("near the right edge") << "rechts" << QPoint(30, 20) << true << 0;
        QTest::newRow("near the bottom left corner") << "links unten" << QPoint(30, 20) << true << 0;
        QTest::newRow("another card") << "Pic20" << QPoint(25, 39) << false << 20;
        // Card 5 lies lower in the stack, yet it receives the drop where card 10 does not cover
        // it. What counts is the control under the pointer, not the area the dragged card would
        // overlap.
        QTest::newRow("the card beneath it") << "Pic5" << QPoint(25, 39) << false << 5;
        // Grabbed at (40, 10) and released at its centre, the card is its own drop target and
        // becomes manual itself.
        QTest::newRow("the card itself") << "Pic10" << QPoint(40, 10) << false << 10;
        QTest::newRow("a shown number label") << "num1" << QPoint(25, 39) << false << 0;
        QTest::newRow("group frame Legende") << "Frame1" << QPoint(25, 39) << false << 0;
        QTest::newRow("the legend box") << "legende" << QPoint(25, 39) << false << 0;
        QTest::newRow("group frame Legemuster") << "Frame2" << QPoint(25, 39) << false << 0;
        QTest::newRow("a pattern button") << "Option2" << QPoint(25, 39) << false << 0;
        QTest::newRow("MISCHEN") << "Com_mischen" << QPoint(25, 39) << false << 0;
        QTest::newRow("EDITOR") << "Com_editor" << QPoint(25, 39) << false << 0;
    }
    void dropDecidesByWhatLiesUnderThePointer()
    {
        QFETCH(QString, ueber);
        QFETCH(QPoint, griff);
        QFETCH(bool, bewegt);
        QFETCH(int, manuell);

        Tisch tisch;
        Form_kartenlegen* t = tisch.t;
        // The rows rely on this pattern, since it decides which position frames and number labels
        // are visible.
        QCOMPARE(t->ausgewaehltesLegemuster(), 4);
        tisch.aufraeumen();
        tischkarte(t, 10)->moveTwips(1500, 1500);
        tischkarte(t, 20)->moveTwips(4500, 1500);
        tischkarte(t, 5)->moveTwips(2100, 2400); // partly beneath Pic10
        const QPointF vorher = tisch.ort(10);

        QPoint ziel;
        if (ueber == "tisch")
            ziel = QPoint(300, 250);
        else if (ueber == "rechts")
            ziel = QPoint(835, 100);
        else if (ueber == "links unten")
            ziel = QPoint(2, 736);
        else if (ueber == "Pic5")
            ziel = QPoint(150, 190); // below Pic10's lower edge
        else if (ueber.startsWith("Pic"))
            ziel = tisch.mitte(ueber.mid(3).toInt());
        else
            ziel = tisch.mitteVon(t->findChild<QWidget*>(ueber));

        // The press point is the card's corner plus the grip, in table pixels. Card 10 at 1500
        // twips stands at pixel 100, so a grip of (25, 39) presses at (125, 139).
        const QPoint von = tischkarte(t, 10)->pos() + griff;
        tisch.druecken(von);
        QVERIFY(tischkarte(t, 10)->zieht());
        tisch.bewegen(ziel);
        // While dragging, the card stays and an outline of its size follows the pointer.
        QCOMPARE(tisch.ort(10), vorher);
        QCOMPARE(t->ziehen().umriss().size(), QSize(50, 78));
        // The outline is converted to QRectF first because QRect::center() works with whole
        // pixels. For 50 by 78 pixels at the origin it yields (24, 38), while QRectF yields the
        // true centre (25, 39).
        QCOMPARE(QRectF(t->ziehen().umriss()).center(), QPointF(ziel));
        tisch.loslassen(ziel);
        QVERIFY(!t->ziehen().aktiv());

        // The target is not clamped to the table. A release at (2, 736) puts the card at (-345,
        // 10455) twips, partly beyond the left and lower edges.
        if (bewegt)
            QCOMPARE(tisch.ort(10), QPointF(ziel.x() * 15.0 - 375, ziel.y() * 15.0 - 585));
        else
            QCOMPARE(tisch.ort(10), vorher);
        QCOMPARE(tischkarte(t, 20)->leftTwips(), 4500.0);
        // With manuell = 0 no card number matches, so the whole deck must be automatic. Otherwise
        // exactly the card dropped upon is manual, and the dragged card stays automatic unless it
        // was its own target.
        for (int n = 1; n <= 78; ++n)
            QCOMPARE(tischkarte(t, n)->DragMode(), n == manuell ? Modus::Manuell : Modus::Automatisch);
        QVERIFY(tisch.zeigtRueckseite(10));
        // Neither picking up nor dropping a card raises it, so a moved card can end up beneath its
        // neighbours.
        QCOMPARE(tisch.stapel(), stapelVonUntenNachOben());
        QVERIFY(tisch.app.seams.messages->shown.isEmpty());
    }

    void doubleClickTurnsOnlyThatCardAndShowsItInTheViewer()
    {
        Tisch tisch;
        Form_kartenlegen* t = tisch.t;
        Form_tarotkarte* viewer = tisch.main->fensterTarotkarte();
        tisch.aufraeumen();
        // Each card is taken off the pile to a free spot before the click, because on the pile the
        // topmost card would receive it.
        for (int n = 1; n <= 78; ++n) {
            tischkarte(t, n)->moveTwips(3000, 2000);
            tisch.doppelklick(tisch.mitte(n));
            // The table and the viewer load from different folders: kartens holds the face laid on
            // the table, karten the picture shown in the viewer.
            QVERIFY2(bild(tischkarte(t, n)->picture())
                         == bild(tisch.pfad(QStringLiteral("kartens/karte%1.gif").arg(n))),
                     qPrintable(QString::number(n)));
            QCOMPARE(tischkarte(t, n)->accessibleName(), katalog::beschriftung(n));
            QCOMPARE(tisch.ort(n), QPointF(3000, 2000));
            QCOMPARE(tischkarte(t, n)->DragMode(), Modus::Automatisch);
            QVERIFY(bild(steuerelement<PictureBox>(viewer, "Picture_karte")->picture())
                    == bild(tisch.pfad(QStringLiteral("karten/karte%1.gif").arg(n))));
            // The card returns to the pile so that the next one lies alone at the click point. The
            // check that follows samples both ends of the deck and the two neighbours; for n = 1
            // the numbers 0 and 1 drop out, leaving 2 and 78.
            tischkarte(t, n)->moveTwips(11500, 100);
            // No other card changed: those before are face up, those after still face down.
            for (int k : {1, n - 1, n + 1, 78})
                if (k >= 1 && k <= 78 && k != n)
                    QCOMPARE(tisch.zeigtRueckseite(k), k > n);
        }
        QCOMPARE(tisch.stapel(), stapelVonUntenNachOben());
        QVERIFY(tisch.app.seams.messages->shown.isEmpty());
    }

    void turningAFaceUpCardShowsItInTheViewerAgain()
    {
        Tisch tisch;
        Form_kartenlegen* t = tisch.t;
        RichTextBox* text = steuerelement<RichTextBox>(tisch.main->fensterTarotkarte(), "RTB_karte");
        tisch.aufraeumen();
        tischkarte(t, 61)->moveTwips(3000, 2000);
        tischkarte(t, 7)->moveTwips(6000, 2000);
        tisch.doppelklick(tisch.mitte(61));
        const QString text61 = text->text();
        QVERIFY(text61.contains(QStringLiteral("Herrscher")));
        tisch.doppelklick(tisch.mitte(7));
        QVERIFY(text->text() != text61);
        // Card 61 is already face up. A second double-click does not turn it back, but the viewer
        // must change from card 7 to card 61 again.
        tisch.doppelklick(tisch.mitte(61));
        QCOMPARE(text->text(), text61);
        QCOMPARE(tischkarte(t, 61)->accessibleName(), QStringLiteral("4.. Der Herrscher"));
        QCOMPARE(tischkarte(t, 61)->DragMode(), Modus::Automatisch);
    }

    void singleClickLeavesTheCardManualUntilTheNextRelease()
    {
        Tisch tisch;
        Form_kartenlegen* t = tisch.t;
        tisch.aufraeumen();
        tischkarte(t, 10)->moveTwips(1500, 1500);
        // In table pixels, this point is clear of card 10 and of the pile, so a release here
        // counts as one on the free table.
        const QPoint frei(300, 250);

        // Click: a drag that ends on the card itself.
        QTest::mouseClick(tisch.fenster(), Qt::LeftButton, {}, tisch.imFenster(tisch.mitte(10)));
        QCOMPARE(tisch.ort(10), QPointF(1500, 1500));
        QCOMPARE(tischkarte(t, 10)->DragMode(), Modus::Manuell);

        // The next press starts no drag; its release, wherever it is, makes the card automatic.
        tisch.ziehen(tisch.mitte(10), frei);
        QVERIFY(!t->ziehen().aktiv());
        QCOMPARE(tisch.ort(10), QPointF(1500, 1500));
        QCOMPARE(tischkarte(t, 10)->DragMode(), Modus::Automatisch);

        // Only the press after that drags it.
        tisch.ziehen(tisch.mitte(10), frei);
        QCOMPARE(tisch.ort(10), QPointF(frei.x() * 15.0 - 375, frei.y() * 15.0 - 585));
        QCOMPARE(tischkarte(t, 10)->DragMode(), Modus::Automatisch);
        QVERIFY(tisch.zeigtRueckseite(10));
    }

    void otherButtonsStartNoDrag()
    {
        Tisch tisch;
        Form_kartenlegen* t = tisch.t;
        tisch.aufraeumen();
        tischkarte(t, 10)->moveTwips(1500, 1500);
        QTest::mousePress(tisch.fenster(), Qt::RightButton, {}, tisch.imFenster(tisch.mitte(10)));
        QVERIFY(!t->ziehen().aktiv());
        // The release lies away from the card, where a left-button drag would have moved it.
        // Neither position nor mode may change.
        QTest::mouseRelease(tisch.fenster(), Qt::RightButton, {}, tisch.imFenster(QPoint(300, 250)));
        QCOMPARE(tisch.ort(10), QPointF(1500, 1500));
        QCOMPARE(tischkarte(t, 10)->DragMode(), Modus::Automatisch);
    }

    void movingTheOutlineRepaintsOnlyWhereItWasAndIs()
    {
        Tisch tisch;
        Form_kartenlegen* t = tisch.t;
        tisch.aufraeumen();
        tischkarte(t, 10)->moveTwips(1500, 1500);
        // Moving the cards leaves repaints pending. Running the event loop here lets them finish
        // before painting is recorded.
        QTest::qWait(0);

        // Collects the areas of the paint events sent to the table. Returning false passes the
        // events on, so the table still paints normally.
        struct Maler : QObject {
            QRegion gemalt;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Paint)
                    gemalt += static_cast<QPaintEvent*>(e)->region();
                return false;
            }
        } maler;
        tisch.druecken(tisch.mitte(10));
        tisch.bewegen(QPoint(200, 200));
        // The first outline has to be painted before the filter is installed, otherwise its
        // repaint would be counted with that of the second move.
        QCoreApplication::processEvents();
        const QRect alt = t->ziehen().umriss();
        t->installEventFilter(&maler);
        tisch.bewegen(QPoint(230, 210));
        QCoreApplication::processEvents();
        const QRect neu = t->ziehen().umriss();
        // The filter goes before the release, because dropping the card repaints its old and new
        // places, which lie outside the two outlines.
        t->removeEventFilter(&maler);
        tisch.loslassen(QPoint(230, 210));

        // Without this check the next one would also pass if nothing had been painted at all.
        QVERIFY(!maler.gemalt.isEmpty());
        // Subtracting both outlines leaves whatever was painted elsewhere. They are centred on
        // (200, 200) and (230, 210), so they overlap, and the region union handles the shared
        // part.
        QVERIFY2((maler.gemalt - (QRegion(alt) + QRegion(neu))).isEmpty(), "painted outside the outline");
    }

    void missingFaceChangesNothingAndIsReported()
    {
        // Just the table's small face is removed; the viewer's own picture in karten remains. An
        // unchanged viewer thus shows that the turn stops at the missing face and does not go on
        // to the viewer.
        Tisch tisch([](TestApp& app) { app.removeFile("kartens/karte10.gif"); });
        Form_kartenlegen* t = tisch.t;
        Form_tarotkarte* viewer = tisch.main->fensterTarotkarte();
        tisch.aufraeumen();
        tischkarte(t, 10)->moveTwips(1500, 1500);
        const QString text = steuerelement<RichTextBox>(viewer, "RTB_karte")->text();
        const QImage vorher = bild(steuerelement<PictureBox>(viewer, "Picture_karte")->picture());

        tisch.doppelklick(tisch.mitte(10));
        QCOMPARE(tisch.app.seams.messages->shown.size(), 1);
        QCOMPARE(tisch.app.seams.messages->shown.first().icon, ui::MessageBoxes::Icon::Critical);
        QVERIFY(tisch.app.seams.messages->shown.first().text.contains(QStringLiteral("karte10.gif")));
        QVERIFY(tisch.zeigtRueckseite(10));
        QCOMPARE(tischkarte(t, 10)->accessibleName(), QStringLiteral("Verdeckte Karte"));
        QCOMPARE(steuerelement<RichTextBox>(viewer, "RTB_karte")->text(), text);
        QCOMPARE(bild(steuerelement<PictureBox>(viewer, "Picture_karte")->picture()), vorher);
        // The release of the double-click still counts: the card drags at once.
        QCOMPARE(tischkarte(t, 10)->DragMode(), Modus::Automatisch);
        tisch.ziehen(tisch.mitte(10), QPoint(300, 250));
        QCOMPARE(tisch.ort(10), QPointF(300 * 15 - 375, 250 * 15 - 585));
    }

    void missingCardTextLeavesTheFaceTurned()
    {
        Tisch tisch([](TestApp& app) { app.removeFile("texte/text10.txt"); });
        Form_kartenlegen* t = tisch.t;
        Form_tarotkarte* viewer = tisch.main->fensterTarotkarte();
        tisch.aufraeumen();
        tischkarte(t, 10)->moveTwips(1500, 1500);
        const QString text = steuerelement<RichTextBox>(viewer, "RTB_karte")->text();
        tisch.doppelklick(tisch.mitte(10));
        QCOMPARE(tisch.app.seams.messages->shown.size(), 1);
        QVERIFY(tisch.app.seams.messages->shown.first().text.contains(QStringLiteral("text10.txt")));
        QVERIFY(bild(tischkarte(t, 10)->picture()) == bild(tisch.pfad("kartens/karte10.gif")));
        // Face and viewer picture have already changed when the text fails to load. These steps
        // are not undone, so the viewer then shows the new picture beside the previous text.
        QVERIFY(bild(steuerelement<PictureBox>(viewer, "Picture_karte")->picture())
                == bild(tisch.pfad("karten/karte10.gif")));
        QCOMPARE(steuerelement<RichTextBox>(viewer, "RTB_karte")->text(), text);
    }

    void closedTableComesBackFresh()
    {
        Tisch tisch;
        Form_kartenlegen* t = tisch.t;
        tisch.aufraeumen();
        tischkarte(t, 10)->moveTwips(1500, 1500);
        tisch.doppelklick(tisch.mitte(10));
        // QPointer becomes null when the table is destroyed, so the test can watch the deletion
        // without touching a dangling pointer.
        QPointer<Form_kartenlegen> alt = t;
        MDIForm1::rahmen(t)->close();
        // Keeps the event loop running while it waits, since the table need not be gone as soon as
        // close() returns.
        QTRY_VERIFY(alt.isNull());
        steuerelement<QAction>(tisch.main, "kartenlegen")->trigger();
        Form_kartenlegen* neu = tisch.main->fensterKartenlegen();
        QVERIFY(tisch.main->hatKartenlegen());
        QVERIFY(MDIForm1::rahmen(neu)->isVisible());
        // The helpers work through tisch.t, which still points to the destroyed table until it is
        // replaced here.
        tisch.t = neu;
        for (int n = 1; n <= 78; ++n)
            QVERIFY(tisch.zeigtRueckseite(n));
        QVERIFY(neu->ausgewaehltesLegemuster() != 0);
    }
};

// Supplies main() with a QApplication and runs the test class. The moc file is included below
// because a class with Q_OBJECT defined in a source file needs its generated code in the same
// translation unit.
QTEST_MAIN(TestKartenlegen)
#include "tst_kartenlegen.moc"
