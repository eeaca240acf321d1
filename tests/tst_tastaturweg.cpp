// The whole program by keyboard alone, the way a user without a mouse walks it: a card
// from a menu, a spread laid and turned on the table, the reading written and saved in
// the editor, found again in the journal and put back on the table, and the exit.
#include "app/MDIForm1.h"
#include "catalogue/Katalog.h"
#include "editor/Form_editor.h"
#include "journal/Form_legungen.h"
#include "support/Editor.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "support/Tisch.h"
#include "table/Form_kartenlegen.h"
#include "table/Tischkarte.h"
#include "ui/PictureBox.h"
#include "ui/RichTextBox.h"
#include "viewer/Form_tarotkarte.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

#include <map>

using testsupport::bild;
using testsupport::editortext;
using testsupport::steuerelement;
using testsupport::tischkarte;

namespace {

QWidget* fokus() { return QApplication::focusWidget(); }
QString fokusName() { return fokus() ? fokus()->objectName() : QString(); }

// A key as the keyboard delivers it: to an open drop-down first, else to the focus,
// else to the main window.
void taste(MDIForm1& main, Qt::Key k, Qt::KeyboardModifiers umschalt = Qt::NoModifier)
{
    QWidget* ziel = QApplication::activePopupWidget();
    if (!ziel)
        ziel = fokus();
    QTest::keyClick(ziel ? ziel : &main, k, umschalt);
}

// Tab (or Shift+Tab) until the control with this name has the focus; a bounded walk.
void tabBis(MDIForm1& main, const QString& name, Qt::KeyboardModifiers umschalt = Qt::NoModifier)
{
    for (int i = 0; i < 30 && fokusName() != name; ++i)
        taste(main, Qt::Key_Tab, umschalt);
    QCOMPARE(fokusName(), name);
}

// F10, then Right to the menu-bar entry with this index; its drop-down opens if it has one.
void menueleiste(MDIForm1& main, int eintrag)
{
    taste(main, Qt::Key_F10);
    QTRY_VERIFY(QApplication::activePopupWidget());
    for (int i = 0; i < eintrag; ++i)
        taste(main, Qt::Key_Right);
    QTRY_COMPARE(main.menuBar()->activeAction(), main.menuBar()->actions().at(eintrag));
}

// After a menu entry: the drop-down is gone and the main window has the keys again.
// A window system never activates a drop-down; the offscreen platform does and, when
// the entry opened a window, leaves the hidden menu active. That is given back here,
// as the window system would keep it.
void nachDemMenue(MDIForm1& main)
{
    QTRY_VERIFY(!QApplication::activePopupWidget());
    if (QApplication::activeWindow() != &main) {
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // The window the entry brought forward was made active while the menu was the
        // active window, so it took no focus; the window system's activation gives the
        // active sub-window its focus.
        if (!fokus())
            if (QMdiSubWindow* sub = main.arbeitsbereich()->activeSubWindow())
                sub->setFocus(Qt::ActiveWindowFocusReason);
    }
    QTRY_VERIFY(fokus());
}

bool zeigtKarte(MDIForm1& main, const TestApp& app, int n)
{
    return bild(steuerelement<PictureBox>(main.fensterTarotkarte(), "Picture_karte")->picture())
           == bild(app.path(QStringLiteral("karten/karte%1.gif").arg(n)));
}

} // namespace

class TestTastaturweg : public QObject {
    Q_OBJECT

private slots:
    void theWholeProgramByKeyboard()
    {
        // Pattern 1 ("3 Karten") is drawn, and the scatter puts every card on one place.
        testsupport::Tisch tisch([](TestApp& app) { app.seams.random->values.assign(157, 0.5 / 7); });
        MDIForm1& main = *tisch.main;
        Form_kartenlegen* t = tisch.t;
        TestApp& app = tisch.app;
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QCOMPARE(t->ausgewaehltesLegemuster(), 1);

        // The start: the focus on the deck.
        QTRY_COMPARE(fokus(), tischkarte(t, t->tabKarte()));

        // A card from the first menu: F10 opens it, the arrows choose, Enter shows.
        menueleiste(main, 0);
        auto* arkanum = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(arkanum);
        taste(main, Qt::Key_Down);
        taste(main, Qt::Key_Down);
        QTRY_VERIFY(arkanum->activeAction());
        const QString eintrag = arkanum->activeAction()->objectName();
        QVERIFY2(eintrag.startsWith(QStringLiteral("karte")), qPrintable(eintrag));
        const int menuekarte = eintrag.mid(5).toInt();
        QVERIFY(menuekarte >= 1 && menuekarte <= katalog::anzahlKarten);
        taste(main, Qt::Key_Return);
        nachDemMenue(main);
        QVERIFY(zeigtKarte(main, app, menuekarte));

        // The table: back on the deck, three cards laid on positions 1 to 3 and turned.
        for (int i = 0; i < 12 && !dynamic_cast<Tischkarte*>(fokus()); ++i)
            taste(main, Qt::Key_Tab);
        QVERIFY(dynamic_cast<Tischkarte*>(fokus()));
        QTRY_VERIFY(t->findChild<QWidget*>("fokusrahmen")->isVisible());
        std::map<int, int> gelegt; // position → card
        std::map<int, QPointF> orte;
        for (int position = 1; position <= 3; ++position) {
            if (position > 1)
                taste(main, Qt::Key_Up); // from the positions up into the pile
            auto* karte = dynamic_cast<Tischkarte*>(fokus());
            QVERIFY(karte);
            for (const auto& [p, n] : gelegt)
                QVERIFY(karte->nummer() != n);
            const QPointF vorher = tisch.ort(karte->nummer());
            taste(main, Qt::Key(Qt::Key_0 + position));
            QVERIFY(tisch.ort(karte->nummer()) != vorher);
            QVERIFY(tisch.zeigtRueckseite(karte->nummer()));
            taste(main, Qt::Key_Return);
            QVERIFY(!tisch.zeigtRueckseite(karte->nummer()));
            QVERIFY(zeigtKarte(main, app, karte->nummer()));
            QCOMPARE(fokus(), karte);
            gelegt[position] = karte->nummer();
            orte[position] = tisch.ort(karte->nummer());
        }

        // EDITOR by Tab and Space: the pattern's template, the focus in the text.
        tabBis(main, QStringLiteral("Com_editor"));
        taste(main, Qt::Key_Space);
        QTRY_VERIFY(main.hatEditor());
        Form_editor* e = main.fensterEditor();
        QTRY_COMPARE(fokusName(), QStringLiteral("editortext"));
        QCOMPARE(main.arbeitsbereich()->activeSubWindow(), MDIForm1::rahmen(e));

        // The theme, then back into the text and the insert keys.
        taste(main, Qt::Key_Backtab, Qt::ShiftModifier);
        taste(main, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(fokusName(), QStringLiteral("thema"));
        QTest::keyClicks(fokus(), QStringLiteral("Tastaturweg"));
        QCOMPARE(testsupport::thema(e)->text(), QStringLiteral("Tastaturweg"));
        tabBis(main, QStringLiteral("editortext"));
        taste(main, Qt::Key_End, Qt::ControlModifier);
        taste(main, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(editortext(e)->text().contains(QStringLiteral("Tastaturweg")));
        taste(main, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(editortext(e)->text().contains(QStringLiteral("09.01.2020 - 14:05")));
        const QString kartentext = main.fensterTarotkarte()->kartentext().trimmed();
        QVERIFY(!kartentext.isEmpty());
        const QString ersteZeile = kartentext.section(QLatin1Char('\n'), 0, 0).trimmed();
        taste(main, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY2(editortext(e)->text().contains(ersteZeile), qPrintable(ersteZeile));
        QCOMPARE(fokusName(), QStringLiteral("editortext"));
        taste(main, Qt::Key_L, Qt::ControlModifier); // the spread on the table as a picture
        for (const auto& [p, n] : gelegt)
            QVERIFY2(editortext(e)->text().contains(katalog::beschriftung(n)), qPrintable(katalog::beschriftung(n)));

        // Ctrl+S saves; the box that says so is answered by the scripted platform.
        const qsizetype gezeigt = app.seams.messages->shown.size();
        taste(main, Qt::Key_S, Qt::ControlModifier);
        const QStringList legungen = QDir(app.path(QStringLiteral("legungen"))).entryList(QDir::Files);
        QCOMPARE(legungen.size(), 1);
        QVERIFY2(legungen.first().contains(QStringLiteral("Tastaturweg")), qPrintable(legungen.first()));
        QCOMPARE(app.seams.messages->shown.size(), gezeigt + 1);
        QVERIFY(app.seams.messages->shown.last().text.contains(QStringLiteral("wurde im Ordner Legungen gespeichert")));

        // The journal from the menu "Kartenlegen", entry "Legungen".
        menueleiste(main, 5);
        QMenu* karten = steuerelement<QMenu>(&main, "karten");
        QTRY_COMPARE(QApplication::activePopupWidget(), karten);
        for (int i = 0; i < 10 && (!karten->activeAction() || karten->activeAction()->objectName() != "legungen"); ++i)
            taste(main, Qt::Key_Down);
        QCOMPARE(karten->activeAction()->objectName(), QStringLiteral("legungen"));
        taste(main, Qt::Key_Return);
        QTRY_VERIFY(main.hatLegungen());
        Form_legungen* j = main.fensterLegungen();
        QTRY_VERIFY_WITH_TIMEOUT(!j->liestNoch(), 30000);
        nachDemMenue(main);
        QTRY_VERIFY(j->isAncestorOf(fokus()));
        QTRY_COMPARE(main.arbeitsbereich()->activeSubWindow(), MDIForm1::rahmen(j));
        auto* liste = steuerelement<QTreeView>(j, "liste");

        // A search typed, Down into what it found.
        tabBis(main, QStringLiteral("suche"));
        QTest::keyClicks(fokus(), QStringLiteral("tastatur"));
        QTRY_COMPARE(liste->model()->rowCount(), 1);
        taste(main, Qt::Key_Down);
        QTRY_COMPARE(fokus(), static_cast<QWidget*>(liste));
        QVERIFY(j->ausgewaehlt());
        QCOMPARE(j->ausgewaehlt()->thema, QStringLiteral("Tastaturweg"));

        // "Auf den Tisch": the spread back on the table, as it was laid and turned.
        tabBis(main, QStringLiteral("Com_tisch"));
        taste(main, Qt::Key_Space);
        QTRY_COMPARE(main.arbeitsbereich()->activeSubWindow(), MDIForm1::rahmen(t));
        QCOMPARE(t->ausgewaehltesLegemuster(), 1);
        for (const auto& [p, n] : gelegt) {
            QCOMPARE(tisch.ort(n), orte[p]);
            QVERIFY(!tisch.zeigtRueckseite(n));
        }

        // Back to the journal by Ctrl+Tab, and its statistics.
        for (int i = 0; i < 6 && main.arbeitsbereich()->activeSubWindow() != MDIForm1::rahmen(j); ++i) {
            taste(main, Qt::Key_Tab, Qt::ControlModifier);
            QTRY_VERIFY(fokus());
        }
        QCOMPARE(main.arbeitsbereich()->activeSubWindow(), MDIForm1::rahmen(j));
        QTRY_VERIFY(j->isAncestorOf(fokus()));
        tabBis(main, QStringLiteral("Com_statistik"));
        taste(main, Qt::Key_Space);
        QVERIFY(steuerelement<QPushButton>(j, "Com_statistik")->isChecked());
        auto* statistik = steuerelement<QTableWidget>(j, "statistikTabelle");
        QTRY_VERIFY(statistik->isVisible());
        QVERIFY(statistik->rowCount() >= 3);

        // The exit through the menu bar: "Programm beenden", answered "Ja".
        app.seams.messages->answers = {ui::Answer::Yes};
        const qsizetype vorDemEnde = app.seams.messages->shown.size();
        menueleiste(main, 8);
        QVERIFY(!QApplication::activePopupWidget());
        taste(main, Qt::Key_Return);
        QTRY_COMPARE(app.seams.messages->shown.size(), vorDemEnde + 1);
        QVERIFY(app.seams.messages->shown.last().text.startsWith(QStringLiteral("Programm beenden?")));
        QTRY_VERIFY(!main.isVisible());
    }
};

QTEST_MAIN(TestTastaturweg)
#include "tst_tastaturweg.moc"
