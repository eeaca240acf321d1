// The main window, the viewer's layout, the start-up and the child windows' lifetime.
#include "app/Anwendung.h"
#include "app/MDIForm1.h"
#include "catalogue/Willkommen.h"
#include "editor/Form_editor.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "table/Form_kartenlegen.h"
#include "ui/PaintBufferPages.h"
#include "ui/PictureBox.h"
#include "ui/RichTextBox.h"
#include "viewer/Form_tarotkarte.h"

#include <QAbstractButton>
#include <QAction>
#include <QBackingStore>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using testsupport::steuerelement;

namespace {

// The share of an image's whole pages that the kernel has mapped to memory.
double anteilImSpeicher(const QImage& bild)
{
    // mincore works on whole pages, so the image's byte range is first trimmed to page boundaries.
    // Part pages at either end are left out, since they can share their page with other data that
    // is already in memory.
    const auto seite = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto anfang = reinterpret_cast<std::uintptr_t>(bild.constBits());
    // The start is rounded up and the end rounded down. With pages of 4096 bytes, a start at
    // 0x1010 becomes 0x2000 and an end at 0x9FF0 becomes 0x9000, which leaves seven pages. The
    // mask works because a page size is a power of two.
    const std::uintptr_t von = (anfang + seite - 1) & ~(seite - 1);
    const std::uintptr_t bis = (anfang + static_cast<std::uintptr_t>(bild.sizeInBytes())) & ~(seite - 1);
    std::vector<unsigned char> da((bis - von) / seite);
    // mincore needs a page-aligned start and one result byte per page, which is why the vector is
    // sized in pages. The -1 lies outside the range 0 to 1, so a caller can tell a failed
    // measurement from a share of zero.
    if (da.empty() || mincore(reinterpret_cast<void*>(von), bis - von, da.data()) != 0)
        return -1;
    // The lowest bit of each result byte says whether the page is resident; the other bits carry
    // no meaning to rely on and are masked away.
    return double(std::count_if(da.begin(), da.end(), [](unsigned char c) { return c & 1; })) / double(da.size());
}

} // namespace

// The tests that need the program each build a TestApp of their own and start it, so windows,
// messages and settings changed in one test do not reach the next. The paint buffer test works on
// a bare widget instead.
class TestGrundgeruest : public QObject {
    Q_OBJECT

private slots:
    void menuBarStandsInItsOrder()
    {
        TestApp app;
        MDIForm1& main = app.start();
        QStringList titles;
        QStringList names;
        for (QAction* a : main.menuBar()->actions()) {
            titles << QString(a->text()).remove(QLatin1Char('&')); // "&" marks the Alt letter, unseen
            // An entry that opens a menu is known by the menu's object name, a plain entry by the
            // action's own. Other tests look these names up through steuerelement, so a renamed
            // object breaks more than this list.
            names << (a->menu() ? a->menu()->objectName() : a->objectName());
        }
        QCOMPARE(titles, (QStringList{"Großes Arkanum", "Kelche", "Scheiben", "Schwerter", "Stäbe", "Kartenlegen",
                                      "Über", "Spende", "Programm beenden"}));
        QCOMPARE(names, (QStringList{"gr_arkanum", "kelche", "scheiben", "schwerter", "staebe", "karten", "ueber",
                                     "spende", "beenden"}));
        QStringList karten;
        for (QAction* a : steuerelement<QMenu>(&main, "karten")->actions())
            karten << a->objectName() + '=' + a->text();
        // The journal "Legungen" follows the three entries, then the check mark "Umgekehrte Karten",
        // off on a first start; after a separator the submenu of the user's own spreads and the
        // windows that came later.
        QCOMPARE(karten,
                 (QStringList{"anleitung=Anleitung", "kartenlegen=Legemuster, Kartenlegen", "editor=Editor",
                              "legungen=Legungen", "umgekehrteKarten=Umgekehrte Karten", "=",
                              "eigeneLegemuster=Eigene Legemuster", "legemusterBearbeiten=Legemuster bearbeiten …",
                              "kartenEintragen=Karten eintragen …", "kartendeck=Kartendeck …"}));
        // The separator has neither name nor text, so it appears above as a bare "=". This check
        // makes sure that the sixth entry really is a separator and not an action left without a
        // label.
        QVERIFY(steuerelement<QMenu>(&main, "karten")->actions().at(5)->isSeparator());
        QVERIFY(steuerelement<QAction>(&main, "umgekehrteKarten")->isCheckable());
        QVERIFY(!steuerelement<QAction>(&main, "umgekehrteKarten")->isChecked());
        QCOMPARE(main.windowTitle(), QStringLiteral("Velmora 2.0"));
    }

    void startsMaximisedAndRestoresToItsBounds()
    {
        TestApp app;
        MDIForm1& main = app.start();
        QVERIFY(main.isMaximized());
        // While the window is maximised its geometry is that of the screen; normalGeometry gives
        // the bounds it will return to.
        const QRect normal = main.normalGeometry();
        // At 15 twips to the pixel, 2000 gives 133.3 and 12500 gives 833.3, so the fractions are
        // dropped here.
        QCOMPARE(normal, QRect(133, 80, 1133, 833)); // 2000, 1200, 17000 × 12500 twips
    }

    void viewerIsLaidOutAtTheTopLeftWithTheWelcomeText()
    {
        TestApp app;
        MDIForm1& main = app.start();
        Form_tarotkarte* v = main.fensterTarotkarte();
        QMdiSubWindow* sub = MDIForm1::rahmen(v);
        QVERIFY(sub && sub->isVisible());
        QCOMPARE(sub->pos(), QPoint(0, 0));
        // The width comes to 10890 twips, which is 726 pixels. The height of 11500 twips is 766.7
        // pixels, and the sub-window's 767 shows that it is rounded to the nearest pixel.
        QCOMPARE(v->breiteTwips(), (250.0 + 430.0) * 15 + 690);
        QCOMPARE(v->hoeheTwips(), 11500.0);
        QCOMPARE(sub->size(), QSize(726, 767));
        QCOMPARE(v->size(), sub->size()); // no frame
        // The text box begins at 296 and is 430 wide, so it ends exactly at the viewer's right
        // edge of 726 and fills its whole height.
        QCOMPARE(steuerelement<RichTextBox>(v, "RTB_karte")->geometry(), QRect(296, 0, 430, 767));
        QCOMPARE(steuerelement<PictureBox>(v, "Picture_karte")->geometry(), QRect(24, 8, 250, 389));
        QCOMPARE(steuerelement<PictureBox>(v, "symbol")->geometry(), QRect(20, 400, 259, 287));
        QVERIFY(!steuerelement<PictureBox>(v, "Picture_karte")->picture().isNull());

        QCOMPARE(steuerelement<RichTextBox>(v, "RTB_karte")->text(), Module1::willkommenstext());
        QCOMPARE(steuerelement<RichTextBox>(v, "RTB_karte")->text().split("\r\n").size(), 11);
        QVERIFY(steuerelement<RichTextBox>(v, "RTB_karte")
                    ->text()
                    .startsWith("\r\nWillkommen bei Velmora 2.0\r\n\r\nMit diesem Programm können Sie "
                                "die Tarotkarten studieren"));
        QTextCursor c(steuerelement<RichTextBox>(v, "RTB_karte")->document());
        // The empty first line takes position 0 and the second begins at 1, so position 5 stands
        // after "Will". charFormat describes the character before the cursor, which here belongs
        // to the welcome heading.
        c.setPosition(5);
        QCOMPARE(c.charFormat().fontPointSize(), 14.0);
        QCOMPARE(c.charFormat().foreground().color(), QColor(100, 100, 100));
        QCOMPARE(steuerelement<RichTextBox>(v, "RTB_karte")->selLength(), 0);
        QCOMPARE(steuerelement<RichTextBox>(v, "RTB_karte")->selStart(), 0);
        QVERIFY(app.seams.messages->shown.isEmpty());

        // The empty first line is formatted too: it is as high as the other empty
        // lines, so the text does not start higher than the preset puts it.
        const QTextBlock erste = steuerelement<RichTextBox>(v, "RTB_karte")->document()->firstBlock();
        // The text opens with a line break, the heading and two more breaks, so the first and
        // third blocks are both empty and can be compared with each other.
        const QTextBlock dritte = erste.next().next();
        QCOMPARE(erste.text(), QString());
        QCOMPARE(dritte.text(), QString());
        QCOMPARE(erste.charFormat().fontPointSize(), 14.0);
        QCOMPARE(erste.charFormat().fontFamilies().toStringList(), QStringList{"Arial"});
        QCOMPARE(erste.layout()->lineAt(0).height(), dritte.layout()->lineAt(0).height());
    }

    void textBoxFollowsTheViewersHeightAndDoubleClickRestoresTheLayout()
    {
        TestApp app;
        MDIForm1& main = app.start();
        Form_tarotkarte* v = main.fensterTarotkarte();
        // 6000 twips are 400 pixels. The height, the text box's width and the window's position
        // are all moved away from their defaults, so that the double-click further down has
        // something to restore.
        v->setzeHoeheTwips(6000);
        QCOMPARE(steuerelement<RichTextBox>(v, "RTB_karte")->height(), 400);
        steuerelement<RichTextBox>(v, "RTB_karte")->setBoxWidth(200);
        MDIForm1::rahmen(v)->move(40, 30);

        // On a control the double-click is the control's, not the viewer's.
        QTest::mouseDClick(steuerelement<PictureBox>(v, "Picture_karte"), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(steuerelement<RichTextBox>(v, "RTB_karte")->width(), 200);

        // The x of 290 falls in the gap between the symbol, which ends at 279, and the text box,
        // which starts at 296, so the click belongs to the viewer itself.
        QTest::mouseDClick(v, Qt::LeftButton, {}, QPoint(290, 720)); // white background
        QCOMPARE(MDIForm1::rahmen(v)->pos(), QPoint(0, 0));
        QCOMPARE(steuerelement<RichTextBox>(v, "RTB_karte")->geometry(), QRect(296, 0, 430, 767));
    }

    void viewerCannotBeClosed()
    {
        TestApp app;
        MDIForm1& main = app.start();
        Form_tarotkarte* v = main.fensterTarotkarte();
        // QWidget::close returns false when the window refuses the close event, and the viewer
        // must still be the same object afterwards.
        QVERIFY(!MDIForm1::rahmen(v)->close());
        QCOMPARE(main.fensterTarotkarte(), v);
    }

    void childWindowsAreMadeOnDemandReusedAndMadeAfresh()
    {
        TestApp app;
        MDIForm1& main = app.start();
        QVERIFY(!main.hatEditor());
        steuerelement<QAction>(&main, "editor")->trigger();
        Form_editor* first = main.fensterEditor();
        QVERIFY(main.hatEditor());
        QVERIFY(MDIForm1::rahmen(first)->isVisible());
        QCOMPARE(main.arbeitsbereich()->activeSubWindow(), MDIForm1::rahmen(first));

        // Showing it again only brings it to the front.
        main.zeigeKartenlegen();
        // The table was brought forward just before, so the editor is not the active window when
        // its menu entry is triggered again. Without that step the check on the active window
        // would prove nothing.
        steuerelement<QAction>(&main, "editor")->trigger();
        QCOMPARE(main.fensterEditor(), first);
        QCOMPARE(main.arbeitsbereich()->activeSubWindow(), MDIForm1::rahmen(first));

        // Closed, it is forgotten and the next show makes a new one.
        QPointer<Form_editor> old = first;
        MDIForm1::rahmen(first)->close();
        // The QPointer turns null when the editor is destroyed. That can happen later than close()
        // returns, so the check keeps the event loop running until it does.
        QTRY_VERIFY(old.isNull());
        QVERIFY(!main.hatEditor());
        steuerelement<QAction>(&main, "editor")->trigger();
        QVERIFY(main.hatEditor());
        QVERIFY(MDIForm1::rahmen(main.fensterEditor())->isVisible());
    }

    // The whole program speaks German, Qt's own words included, whatever the locale.
    void qtsOwnTextsAreGerman()
    {
        // The set-up runs before the first window exists, so the system menu, the button box and
        // the file dialog below are all built after it.
        anwendungEinrichten();
        TestApp app;
        MDIForm1& main = app.start();
        steuerelement<QAction>(&main, "editor")->trigger();
        QStringList systemmenue;
        for (QAction* a : MDIForm1::rahmen(main.fensterEditor())->systemMenu()->actions()) {
            if (!a->isSeparator())
                systemmenue << a->text();
        }
        QCOMPARE(systemmenue, (QStringList{"Wieder&herstellen", "Ver&schieben", "&Größe", "M&inimieren", "Ma&ximieren",
                                           "Im &Vordergrund bleiben", "Schl&ießen"}));

        QDialogButtonBox knoepfe(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close);
        QStringList texte;
        for (QAbstractButton* b : knoepfe.buttons())
            texte << b->text();
        // The flags passed to the constructor are a set without an order, so the texts come in the
        // box's own sequence, with "Schließen" ahead of "Abbrechen".
        QCOMPARE(texte, (QStringList{"OK", "Schließen", "Abbrechen"}));

        QFileDialog dialog(&main);
        // A native dialog would bring the desktop's own labels; Qt's widget dialog is the one that
        // shows Qt's translated texts.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QCOMPARE(dialog.labelText(QFileDialog::FileName), QStringLiteral("Datei&name:"));
        QCOMPARE(dialog.labelText(QFileDialog::Reject), QStringLiteral("Abbrechen"));
    }

    // A window's paint buffer has all its pages before the window paints into it,
    // and the paint lands there as always. The canvas paints without a background
    // of its own, so nothing has touched the buffer before its paint event.
    void paintBufferIsMappedBeforeTheFirstPaint()
    {
        struct Leinwand : QWidget {
            ui::PaintBufferPages seiten;
            double vorher = -1;
            double nachher = -1;
            void paintEvent(QPaintEvent*) override
            {
                // The cast relies on the backing store painting into a QImage, as Qt's raster
                // platforms do.
                const auto* bild = static_cast<const QImage*>(backingStore()->paintDevice());
                // Just the first paint is measured. Any later one would find the pages already
                // mapped by the one before.
                if (vorher < 0)
                    vorher = anteilImSpeicher(*bild);
                seiten.prepare(*this);
                if (nachher < 0)
                    nachher = anteilImSpeicher(*bild);
                QPainter(this).fillRect(rect(), Qt::darkGreen);
            }
        } leinwand;
        // Both attributes keep Qt from filling the background ahead of paintEvent. A fill would
        // touch the buffer's pages and raise the first measurement.
        leinwand.setAttribute(Qt::WA_OpaquePaintEvent);
        leinwand.setAttribute(Qt::WA_NoSystemBackground);
        // At four bytes a pixel this is about 7.7 MB, or some 1875 pages of 4096 bytes, enough for
        // a clear difference between the two shares.
        leinwand.resize(1600, 1200);
        leinwand.show();
        QVERIFY(QTest::qWaitForWindowExposed(&leinwand));
        QTRY_VERIFY(leinwand.nachher >= 0);
        QCOMPARE_LT(leinwand.vorher, 0.5);
        QCOMPARE(leinwand.nachher, 1.0);
        // grab() paints the widget once more; the guards in paintEvent keep the first
        // measurements, and the middle pixel shows that the fill arrived.
        QCOMPARE(leinwand.grab().toImage().pixel(800, 600), QColor(Qt::darkGreen).rgb());
    }

    void closeBoxEndsTheProgramWithoutAQuestion()
    {
        TestApp app;
        MDIForm1& main = app.start();
        QVERIFY(main.close());
        QVERIFY(app.seams.messages->shown.isEmpty());
    }
};

// The macro supplies main() with a QApplication. The moc file is included below it because the
// class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestGrundgeruest)
#include "tst_grundgeruest.moc"
