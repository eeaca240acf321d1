// The menus and the editor with the keyboard alone.
#include "app/MDIForm1.h"
#include "editor/Form_editor.h"
#include "support/Editor.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "ui/RichTextBox.h"
#include "viewer/Form_tarotkarte.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using testsupport::editorknopf;
using testsupport::editortext;
using testsupport::steuerelement;
using testsupport::thema;

namespace {

// Triggers the menu action instead of building the form directly, so the editor comes up the way a
// user gets it. The main window is then made active, because QApplication::focusWidget() is null
// while no window of the program is active, and the tests below send their keys to that widget.
Form_editor* oeffnen(MDIForm1& main)
{
    steuerelement<QAction>(&main, "editor")->trigger();
    Form_editor* e = main.fensterEditor();
    main.activateWindow();
    // QVERIFY cannot stand here, since it leaves with a bare return and this function has a
    // result. A failed activation is therefore only logged, and shows up later in the caller's
    // focus checks.
    if (!QTest::qWaitForWindowActive(&main))
        qWarning("the main window did not become active");
    return e;
}

// The marker for "no focus" differs from the empty name of an unnamed widget, so a failed
// comparison tells the two apart.
QString fokus()
{
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("<keiner>");
}

} // namespace

// Each slot builds its own TestApp and starts a new main window, so text, focus and recorded
// messages do not pass from one row to the next. Keys go in through QTest::keyClick; the outcome
// is read from the focus, the editor's text or the seams of TestApp. Qt Test runs a slot once for
// each row made by the function of the same name ending in _data.
class TestEditorTastatur : public QObject {
    Q_OBJECT

private slots:
    // Alt and the underlined letter open each menu, F10 the first one.
    void menusOpenFromTheKeyboard_data()
    {
        // QFETCH finds the columns by these names and types, so a change here must be repeated in
        // the test. The key travels as an int and is cast back to Qt::Key before it is sent.
        QTest::addColumn<int>("taste");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<QString>("menue");
        QTest::newRow("Alt+G") << int(Qt::Key_G) << true << "gr_arkanum";
        QTest::newRow("Alt+E") << int(Qt::Key_E) << true << "kelche";
        QTest::newRow("Alt+S") << int(Qt::Key_S) << true << "scheiben";
        QTest::newRow("Alt+W") << int(Qt::Key_W) << true << "schwerter";
        QTest::newRow("Alt+T") << int(Qt::Key_T) << true << "staebe";
        QTest::newRow("Alt+K") << int(Qt::Key_K) << true << "karten";
        QTest::newRow("F10") << int(Qt::Key_F10) << false << "gr_arkanum";
    }

    void menusOpenFromTheKeyboard()
    {
        QFETCH(int, taste);
        QFETCH(bool, alt);
        QFETCH(QString, menue);
        TestApp app;
        MDIForm1& main = app.start();
        main.activateWindow();
        // Menu letters and shortcuts work only in the active window; a key sent earlier could be
        // lost.
        QVERIFY(QTest::qWaitForWindowActive(&main));

        QTest::keyClick(&main, Qt::Key(taste), alt ? Qt::AltModifier : Qt::NoModifier);

        // Polled, because the menu may open only after further events. Once this holds, the next
        // line may use the popup without a null check.
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCOMPARE(QApplication::activePopupWidget()->objectName(), menue);
        // Enter chooses its first entry, as the mouse would.
        if (menue == QStringLiteral("karten")) {
            // The key goes to the popup, which takes the keyboard while it is open. Only the
            // "karten" row follows its entry through to a result: the instructions must appear in
            // the viewer's text box.
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
            QTRY_VERIFY(!QApplication::activePopupWidget());
            QVERIFY(steuerelement<RichTextBox>(main.fensterTarotkarte(), "RTB_karte")
                        ->text()
                        .contains(QStringLiteral("Kartenlegen mit der Tastatur")));
        } else {
            // The other menus are only closed again, so that no popup is still open when the
            // TestApp is destroyed.
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        }
    }

    // The commands on the bar itself: Alt and the letter, then Enter.
    void barCommandsFromTheKeyboard()
    {
        TestApp app;
        MDIForm1& main = app.start();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // The answer has to be ready before the key is sent, because the question is asked while
        // the command runs. With No the program goes on, which the visible main window shows at
        // the end.
        app.seams.messages->answers = {ui::Answer::No};

        QTest::keyClick(&main, Qt::Key_B, Qt::AltModifier); // a command on the bar runs at once

        // The count is checked before first() is called, which needs a list that is not empty.
        QTRY_COMPARE(app.seams.messages->shown.size(), 1);
        QVERIFY(app.seams.messages->shown.first().text.startsWith(QStringLiteral("Programm beenden?")));
        QVERIFY(main.isVisible());
    }

    // The captions read as before, for the eye and for a screen reader.
    void captionsStayAsTheyWere()
    {
        TestApp app;
        MDIForm1& main = app.start();
        QStringList sichtbar;
        QStringList vorgelesen;
        // Asks for the names as a screen reader gets them, independently of the action texts read
        // below. Both lists must equal the same titles in the same order.
        QAccessibleInterface* leiste = QAccessible::queryAccessibleInterface(main.menuBar());
        QVERIFY(leiste);
        for (int i = 0; i < leiste->childCount(); ++i)
            vorgelesen << leiste->child(i)->text(QAccessible::Name);
        // The action text still carries the "&" that marks the Alt letter; without it the text is
        // what the eye sees.
        for (QAction* a : main.menuBar()->actions())
            sichtbar << QString(a->text()).remove(QLatin1Char('&'));
        const QStringList titel{"Großes Arkanum", "Kelche", "Scheiben", "Schwerter",       "Stäbe",
                                "Kartenlegen",    "Über",   "Spende",   "Programm beenden"};
        QCOMPARE(sichtbar, titel);
        QCOMPARE(vorgelesen, titel);
    }

    // Every control of the editor by Tab; out of the text box by Escape, back by Shift+Tab.
    void everyControlOfTheEditorIsReachable()
    {
        TestApp app;
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        thema(e)->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(fokus(), QStringLiteral("thema"));

        // The path starts with the name of the first control, and each key adds the name of the
        // control focused after it. Twelve keys therefore give thirteen entries.
        QStringList weg{fokus()};
        auto taste = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            // The key goes to whatever has the focus at that moment, so each step depends on the
            // one before and some widget must hold the focus.
            QTest::keyClick(QApplication::focusWidget(), k, m);
            weg << fokus();
        };
        taste(Qt::Key_Tab);
        taste(Qt::Key_Tab);
        const QString vorher = editortext(e)->text();
        taste(Qt::Key_Tab); // a tab in the reading
        // One character more, and the old text again once tabs are removed: this proves a single
        // inserted tab wherever the caret stands. It needs a starting text without tabs, since
        // remove takes out all of them.
        QCOMPARE(editortext(e)->text().size(), vorher.size() + 1);
        QCOMPARE(QString(editortext(e)->text()).remove(QLatin1Char('\t')), vorher);
        taste(Qt::Key_Backtab);
        taste(Qt::Key_Tab);
        taste(Qt::Key_Escape);
        // The Escape before has moved on to Com_laden. Six more tabs pass the remaining five
        // buttons and come round to "thema".
        for (int i = 0; i < 6; ++i)
            taste(Qt::Key_Tab);
        // The doubled "editortext" is the Tab that stayed in the box as a character. A new control
        // in the editor changes this list and the number of tabs above.
        QCOMPARE(weg,
                 (QStringList{"thema", "Com_thema", "editortext", "editortext", "Com_thema", "editortext", "Com_laden",
                              "Com_speichern", "Command3", "Com_einfuegen", "Com_datum", "Com_drucken", "thema"}));

        // Ctrl+Tab stays the main window's: it writes no tab and leads to the next window.
        editortext(e)->setFocus();
        const QString mitTab = editortext(e)->text();
        QTest::keyClick(editortext(e), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(editortext(e)->text(), mitTab);
        QTRY_VERIFY(main.arbeitsbereich()->activeSubWindow() != MDIForm1::rahmen(e));
        // Ctrl+Tab has made another window active, so the editor is brought back before its button
        // gets the focus.
        main.zeigeEditor();

        // A button reached this way works with the space bar.
        editorknopf(e, "Com_datum")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(editorknopf(e, "Com_datum"), Qt::Key_Space);
        // The expected stamp is a constant with a leading blank, so this check relies on a fixed
        // time and not on the machine's clock.
        QVERIFY(editortext(e)->text().contains(QStringLiteral(" 09.01.2020 - 14:05")));
    }

    // The insert buttons have keys of their own, named in their tooltips; the focus stays in the text.
    void insertKeysAreTheirButtons_data()
    {
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<int>("taste");
        QTest::addColumn<QString>("hinweis");
        QTest::newRow("Strg+Umschalt+K") << "Com_einfuegen" << int(Qt::Key_K) << "Strg+Umschalt+K";
        QTest::newRow("Strg+Umschalt+T") << "Com_thema" << int(Qt::Key_T) << "Strg+Umschalt+T";
        QTest::newRow("Strg+Umschalt+D") << "Com_datum" << int(Qt::Key_D) << "Strg+Umschalt+D";
    }

    void insertKeysAreTheirButtons()
    {
        QFETCH(QString, knopf);
        QFETCH(int, taste);
        QFETCH(QString, hinweis);
        TestApp app;
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        QPushButton* k = steuerelement<QPushButton>(e, knopf);
        QCOMPARE(k->toolTip(), hinweis);
        // Nothing sets the focus here: a newly opened editor must put it into the text by itself.
        QTRY_COMPARE(fokus(), QStringLiteral("editortext"));
        const QString vorher = editortext(e)->text();
        // The spy must exist before the key is sent. It shows that the shortcut really clicks the
        // button and does so once, instead of inserting text by another path.
        QSignalSpy gedrueckt(k, &QPushButton::clicked);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key(taste), Qt::ControlModifier | Qt::ShiftModifier);

        QCOMPARE(gedrueckt.size(), 1);
        // Only the growth is checked, because the three buttons insert different texts.
        QVERIFY(editortext(e)->text().size() > vorher.size());
        QCOMPARE(fokus(), QStringLiteral("editortext"));
    }

    // Ctrl+S, Ctrl+O and Ctrl+P do what their buttons do, and nothing when the button is off.
    void shortcutsAreTheirButtons_data()
    {
        QTest::addColumn<int>("taste");
        QTest::addColumn<bool>("gesperrt");
        // Three keys with the button on and off give six rows. addRow takes a format, so the names
        // become "Strg+S" and "Strg+S, gesperrt".
        for (bool gesperrt : {false, true}) {
            QTest::addRow("Strg+S%s", gesperrt ? ", gesperrt" : "") << int(Qt::Key_S) << gesperrt;
            QTest::addRow("Strg+O%s", gesperrt ? ", gesperrt" : "") << int(Qt::Key_O) << gesperrt;
            QTest::addRow("Strg+P%s", gesperrt ? ", gesperrt" : "") << int(Qt::Key_P) << gesperrt;
        }
    }

    void shortcutsAreTheirButtons()
    {
        QFETCH(int, taste);
        QFETCH(bool, gesperrt);
        TestApp app;
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        thema(e)->setText(QStringLiteral("Tastatur"));
        // Any key other than S and O falls through to the print button, so a row with a fourth key
        // needs a branch of its own here.
        QPushButton* knopf = taste == Qt::Key_S   ? editorknopf(e, "Com_speichern")
                             : taste == Qt::Key_O ? editorknopf(e, "Com_laden")
                                                  : editorknopf(e, "Com_drucken");
        knopf->setEnabled(!gesperrt);
        editortext(e)->setFocus();
        QTRY_COMPARE(fokus(), QStringLiteral("editortext"));

        QTest::keyClick(editortext(e), Qt::Key(taste), Qt::ControlModifier);

        // A folder that does not exist gives an empty list too, so the rows that save nothing need
        // no special case.
        const QStringList legungen = QDir(app.path(QStringLiteral("legungen"))).entryList(QDir::Files);
        const int erwartet = gesperrt ? 0 : 1;
        // Each row also checks that the other two commands did not run. Ctrl+O with its button on
        // expects 0 saved files, 1 opened file dialog and 0 print dialogs; with the button off all
        // three are 0.
        QCOMPARE(legungen.size(), taste == Qt::Key_S ? erwartet : 0);
        QCOMPARE(app.seams.files->initialFolders.size(), taste == Qt::Key_O ? erwartet : 0);
        QCOMPARE(app.seams.printers->opened, taste == Qt::Key_P ? erwartet : 0);
        QCOMPARE(editortext(e)->text(), QStringLiteral("Hier einfügen")); // no letter typed
    }
};

// Makes the main function with a QApplication. The moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TestEditorTastatur)
#include "tst_editor_tastatur.moc"
