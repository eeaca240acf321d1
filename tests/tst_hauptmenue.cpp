// The main menu's own commands: manual, about, donation, exit.
#include "app/MDIForm1.h"
#include "catalogue/Willkommen.h"
#include "editor/Form_editor.h"
#include "support/Editor.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "support/TextFormat.h"
#include "table/Form_kartenlegen.h"
#include "ui/PictureBox.h"
#include "ui/RichTextBox.h"
#include "viewer/Form_tarotkarte.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QUrlQuery>

using testsupport::editorknopf;
using testsupport::editortext;
using testsupport::steuerelement;

namespace {

// Half-point sizes and a colour table give the values the tests expect: \fs28 is 14 pt, and \cf1
// is the first entry after the empty default one, RGB 150, 20, 20. \b0 stands before the first
// \par, so only the heading is bold. Change this text and the expectations in both tests that load
// it change too.
const QByteArray kAnleitung = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}"
                              "{\\colortbl ;\\red150\\green20\\blue20;}"
                              "\\pard\\f0\\fs28\\cf1\\b Anleitung\\b0\\par\\cf0\\fs22 Erster Schritt\\par}";

// A key as the keyboard delivers it: to an open drop-down first, else to the focus, else to the window.
void tippen(QWidget* fenster, Qt::Key taste)
{
    // QTest::keyClick sends the event straight to the widget it is given, so the choice of
    // receiver has to be made here. An open drop-down comes first because it holds the keyboard
    // while it shows.
    QWidget* ziel = QApplication::activePopupWidget();
    if (!ziel)
        ziel = QApplication::focusWidget();
    QTest::keyClick(ziel ? ziel : fenster, taste);
}

} // namespace

// Every test builds its own TestApp, puts the files it needs in place and gets the main window
// from start(). Commands are triggered through their QAction, found by object name. Message boxes
// and the web browser are seams: they answer from what the test set beforehand and record each
// call, so a test reads afterwards what the user would have seen.
class TestHauptmenue : public QObject {
    Q_OBJECT

private slots:
    void manualReplacesTheCardTextAndKeepsItsLook()
    {
        // Card 12 is shown first, so the viewer holds a picture chosen by a command. Picture and
        // active window are noted before the manual is called up, because both must come through
        // it unchanged.
        TestApp app;
        app.writeFile(QStringLiteral("texte/anleitung.rtf"), kAnleitung);
        MDIForm1& main = app.start();
        Form_tarotkarte* v = main.fensterTarotkarte();
        steuerelement<QAction>(&main, "karte", 12)->trigger();
        const QImage bild = steuerelement<PictureBox>(v, "Picture_karte")->picture().toImage();
        QMdiSubWindow* active = main.arbeitsbereich()->activeSubWindow();

        steuerelement<QAction>(&main, "anleitung")->trigger();

        // Paragraphs are joined by CR LF, and the last \par of the RTF adds no empty line at the
        // end.
        QCOMPARE(steuerelement<RichTextBox>(v, "RTB_karte")->text(), QStringLiteral("Anleitung\r\nErster Schritt"));
        const QTextCharFormat kopf = formatAt(steuerelement<RichTextBox>(v, "RTB_karte"), 0);
        QCOMPARE(kopf.font().family(), QStringLiteral("Times New Roman"));
        // \fs28 counts half points: 28 / 2 = 14.
        QCOMPARE(kopf.fontPointSize(), 14.0);
        QCOMPARE(kopf.foreground().color(), QColor(150, 20, 20));
        QCOMPARE(kopf.fontWeight(), int(QFont::Bold));
        // The RTF sets no indents itself, so the 15 on both sides comes from the way the viewer
        // takes a text in. Every paragraph is checked, since margins belong to the block and not
        // to the document.
        for (QTextBlock b = steuerelement<RichTextBox>(v, "RTB_karte")->document()->begin(); b.isValid();
             b = b.next()) {
            QCOMPARE(b.blockFormat().leftMargin(), 15.0);
            QCOMPARE(b.blockFormat().rightMargin(), 15.0);
        }
        QCOMPARE(steuerelement<PictureBox>(v, "Picture_karte")->picture().toImage(), bild);
        // The text changes inside the viewer without another window being brought to the front.
        QCOMPARE(main.arbeitsbereich()->activeSubWindow(), active);
        QVERIFY(app.seams.messages->shown.isEmpty());
    }

    void editorInsertsTheManualsPlainText()
    {
        // The manual goes into the viewer first, then the editor is opened and its insert button
        // takes the text over from there.
        TestApp app;
        app.writeFile(QStringLiteral("texte/anleitung.rtf"), kAnleitung);
        MDIForm1& main = app.start();
        steuerelement<QAction>(&main, "anleitung")->trigger();
        steuerelement<QAction>(&main, "editor")->trigger();
        Form_editor* e = main.fensterEditor();
        // Emptied first, so the comparison below sees the inserted text alone.
        editortext(e)->setText(QString());
        editorknopf(e, "Com_einfuegen")->click();
        QCOMPARE(editortext(e)->text(), QStringLiteral("Anleitung\r\nErster Schritt"));
        // The heading is bold in the viewer; its weight must not come along into the editor.
        QVERIFY(formatAt(editortext(e), 0).fontWeight() != QFont::Bold);
    }

    // The manual shipped with the program names every command by the caption the
    // user sees, and sends nobody to a wrong address for the donation.
    void shippedManualNamesEveryCommand()
    {
        // No file is written here, so the manual under test is the one TestApp provides.
        TestApp app;
        MDIForm1& main = app.start();
        steuerelement<QAction>(&main, "anleitung")->trigger();
        // simplified() turns line breaks and runs of blanks into single spaces, so a caption that
        // wraps in the manual is still found by contains().
        const QString anleitung =
            steuerelement<RichTextBox>(main.fensterTarotkarte(), "RTB_karte")->text().simplified();
        QVERIFY(anleitung.startsWith(QStringLiteral("Velmora 2.0 – Anleitung")));

        QStringList befehle;
        for (QAction* a : main.menuBar()->actions())
            befehle << QString(a->text()).remove(QLatin1Char('&')); // "&" marks the Alt letter, unseen
        for (QAction* a : steuerelement<QMenu>(&main, "karten")->actions())
            befehle << a->text();
        // The editor has to be open before its buttons can be collected.
        steuerelement<QAction>(&main, "editor")->trigger();
        for (QPushButton* k : main.fensterEditor()->findChildren<QPushButton*>())
            befehle << k->text();
        for (QPushButton* k : main.fensterKartenlegen()->findChildren<QPushButton*>())
            befehle << k->text();
        // A lower bound on the number of captions: were the lookups to find nothing, the loop
        // below would pass without checking anything.
        QVERIFY(befehle.size() > 15);
        for (const QString& befehl : befehle)
            QVERIFY2(anleitung.contains(befehl), qPrintable(befehl));

        const qsizetype spende = anleitung.indexOf(QStringLiteral("„Spende“"));
        QVERIFY(spende >= 0);
        const QString satz = anleitung.mid(spende, anleitung.indexOf(QLatin1Char('.'), spende) - spende);
        QVERIFY2(satz.contains(QStringLiteral("PayPal")) && !satz.contains(QStringLiteral("www.")), qPrintable(satz));
    }

    void missingManualIsReportedAndTheViewerKeepsItsText()
    {
        TestApp app;
        app.removeFile(QStringLiteral("texte/anleitung.rtf"));
        MDIForm1& main = app.start();
        // The box is fetched before the command runs, and the same box must still hold the welcome
        // text afterwards.
        RichTextBox* box = steuerelement<RichTextBox>(main.fensterTarotkarte(), "RTB_karte");
        steuerelement<QAction>(&main, "anleitung")->trigger();
        QCOMPARE(box->text(), Module1::willkommenstext());
        // One critical message that names the file, and no second one from a later step.
        QCOMPARE(app.seams.messages->shown.size(), 1);
        QCOMPARE(app.seams.messages->shown[0].icon, ui::MessageBoxes::Icon::Critical);
        QVERIFY(app.seams.messages->shown[0].text.contains(QStringLiteral("anleitung.rtf")));
    }

    void aboutBringsTheWelcomeBackBesideTheLastCard()
    {
        TestApp app;
        MDIForm1& main = app.start();
        Form_tarotkarte* v = main.fensterTarotkarte();
        // Card, text box size and window position are all moved away from their starting state.
        // That makes it visible which of them the command resets (text and box size) and which it
        // leaves alone (picture and position).
        steuerelement<QAction>(&main, "karte", 40)->trigger();
        const QImage bild = steuerelement<PictureBox>(v, "Picture_karte")->picture().toImage();
        steuerelement<RichTextBox>(v, "RTB_karte")->setBoxWidth(100);
        steuerelement<RichTextBox>(v, "RTB_karte")->setBoxHeight(120);
        MDIForm1::rahmen(v)->move(30, 30);

        steuerelement<QAction>(&main, "ueber")->trigger();

        QCOMPARE(steuerelement<RichTextBox>(v, "RTB_karte")->text(), Module1::willkommenstext());
        QCOMPARE(formatAt(steuerelement<RichTextBox>(v, "RTB_karte"), 3).fontPointSize(), 14.0);
        QCOMPARE(formatAt(steuerelement<RichTextBox>(v, "RTB_karte"), 3).foreground().color(), QColor(100, 100, 100));
        QCOMPARE(steuerelement<RichTextBox>(v, "RTB_karte")->width(), 430);
        // At 15 twips to the pixel, 11500 / 15 = 766.7, which rounds to 767.
        QCOMPARE(steuerelement<RichTextBox>(v, "RTB_karte")->height(), 767); // as high as the viewer, 11500 twips
        QCOMPARE(steuerelement<PictureBox>(v, "Picture_karte")->picture().toImage(), bild);
        QCOMPARE(MDIForm1::rahmen(v)->pos(), QPoint(30, 30)); // no layout step
    }

    void donationAddressIsHandedOverOnce_data()
    {
        // Both rows expect exactly one call to the shell; they differ in whether the shell reports
        // success.
        QTest::addColumn<bool>("opens");
        QTest::newRow("browser opens it") << true;
        QTest::newRow("nothing opens it") << false;
    }

    void donationAddressIsHandedOverOnce()
    {
        QFETCH(bool, opens);
        TestApp app;
        // The scripted result has to be set before the command runs, because the command reacts to
        // it at once.
        app.seams.shell->succeed = opens;
        MDIForm1& main = app.start();
        steuerelement<QAction>(&main, "spende")->trigger();
        QCOMPARE(app.seams.shell->opened.size(), 1);
        const QUrl url = app.seams.shell->opened.first();
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QCOMPARE(url.host(), QStringLiteral("www.paypal.com"));
        QCOMPARE(url.path(), QStringLiteral("/donate"));
        // Only the presence of the button's id is checked, so a different id needs no change here.
        QVERIFY(!QUrlQuery(url).queryItemValue(QStringLiteral("hosted_button_id")).isEmpty());
        if (opens) {
            QVERIFY(app.seams.messages->shown.isEmpty());
        } else {
            QCOMPARE(app.seams.messages->shown.size(), 1);
            // When nothing could open the address, the message must carry it in full, so the user
            // can still get at it.
            QVERIFY(app.seams.messages->shown[0].text.contains(url.toString()));
        }
    }

    // F10, the arrows and Enter or Space reach every entry of the bar, those without a drop-down too.
    void everyBarEntryFromF10AndTheArrows_data()
    {
        // Keys travel as int columns and are cast back in the test. The number of steps is also
        // the entry's index in the bar: 0 needs no arrow, 8 needs eight. The names only label the
        // rows, so they must stay in the bar's order to be truthful.
        QTest::addColumn<int>("schritte");
        QTest::addColumn<int>("taste");
        const char* namen[] = {"gr_arkanum", "kelche", "scheiben", "schwerter", "staebe",
                               "karten",     "ueber",  "spende",   "beenden"};
        for (int i = 0; i < 9; ++i) {
            QTest::addRow("%s, Enter", namen[i]) << i << int(Qt::Key_Return);
            QTest::addRow("%s, Space", namen[i]) << i << int(Qt::Key_Space);
        }
    }

    void everyBarEntryFromF10AndTheArrows()
    {
        QFETCH(int, schritte);
        QFETCH(int, taste);
        TestApp app;
        MDIForm1& main = app.start();
        main.activateWindow();
        // Focus and menu keys depend on an active window, so nothing is typed before the window
        // system has confirmed it.
        QVERIFY(QTest::qWaitForWindowActive(&main));
        app.seams.messages->answers = {ui::Answer::No}; // "Programm beenden?" stays open

        QAction* ziel = main.menuBar()->actions().at(schritte);
        // Set up before the first key, so that a trigger on the way to the entry would be counted
        // too.
        QSignalSpy ausgeloest(ziel, &QAction::triggered);
        QTest::keyClick(&main, Qt::Key_F10);
        // F10 opens the first entry's drop-down; the arrows that follow are sent to it for as long
        // as a popup is open.
        QTRY_VERIFY(QApplication::activePopupWidget());
        for (int i = 0; i < schritte; ++i)
            tippen(&main, Qt::Key_Right);
        QTRY_COMPARE(main.menuBar()->activeAction(), ziel);
        // For an entry with a drop-down the test ends here, so the Enter and Space rows check the
        // same thing for it.
        if (QMenu* menue = ziel->menu()) {
            // A drop-down opens as the arrows reach it.
            QTRY_COMPARE(QApplication::activePopupWidget(), menue);
            return;
        }
        // Moving on to an entry without a drop-down must have closed the one before it; otherwise
        // the next key would land in that popup.
        QVERIFY(!QApplication::activePopupWidget());

        tippen(&main, Qt::Key(taste));

        QCOMPARE(ausgeloest.size(), 1);
        QVERIFY(main.isVisible());
        if (ziel->objectName() == QStringLiteral("beenden")) {
            QCOMPARE(app.seams.messages->shown.size(), 1);
            QVERIFY(app.seams.messages->shown[0].text.startsWith(QStringLiteral("Programm beenden?")));
        }
        if (ziel->objectName() == QStringLiteral("spende"))
            QCOMPARE(app.seams.shell->opened.size(), 1);
        // Done with the bar: the keys go to the window again.
        QVERIFY(!main.menuBar()->activeAction());
        // The same key once more: if the bar still held the entry, it would trigger again and the
        // count would be 2.
        tippen(&main, Qt::Key(taste));
        QCOMPARE(ausgeloest.size(), 1);
    }

    void exitAsksFirst()
    {
        TestApp app;
        MDIForm1& main = app.start();
        // With the editor open there are three windows, viewer, table and editor, and all three
        // must survive a "No".
        steuerelement<QAction>(&main, "editor")->trigger();
        app.seams.messages->answers = {ui::Answer::No};
        steuerelement<QAction>(&main, "beenden")->trigger();
        QCOMPARE(app.seams.messages->shown.size(), 1);
        const ShownMessage& q = app.seams.messages->shown[0];
        QVERIFY(q.question);
        QCOMPARE(q.title, QStringLiteral("Abfrage"));
        QVERIFY(q.text.startsWith(QStringLiteral("Programm beenden?\r\n\r\nFreiwillige Paypal Spende an ")));
        QVERIFY(q.text.endsWith(QStringLiteral(".example")));
        QVERIFY(main.isVisible());
        QVERIFY(main.hatEditor());
        QCOMPARE(main.arbeitsbereich()->subWindowList().size(), 3);

        // Yes: every window goes and the event loop ends, without further questions.
        bool stuck = false;
        // Queued with 0 ms, so the command runs inside exec() below. Triggered directly it would
        // ask to quit before the loop had started, and that request would have no effect.
        QTimer::singleShot(0, steuerelement<QAction>(&main, "beenden"), &QAction::trigger);
        QTimer::singleShot(10000, qApp, [&stuck] { // a safety net, so a fault cannot hang the run
            stuck = true;
            qApp->quit();
        });
        // Set after the timers are armed, yet still in time, because they fire only once exec()
        // runs.
        app.seams.messages->answers = {ui::Answer::Yes};
        qApp->exec();
        QVERIFY(!stuck);
        QVERIFY(!main.isVisible());
        // One question from the "No" round and one from the "Yes" round.
        QCOMPARE(app.seams.messages->shown.size(), 2);
    }
};

// QTEST_MAIN supplies main() with a QApplication and runs the private slots. The moc file is
// included below because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestHauptmenue)
#include "tst_hauptmenue.moc"
