// A Celtic Cross laid with a deck of one's own and recorded by keyboard alone: the ten
// cards typed into "Karten eintragen", laid on the table (the second across the first),
// the Legebild in the reading, saved, listed by the journal and laid back from it.
#include "app/MDIForm1.h"
#include "catalogue/EigeneLegemuster.h"
#include "catalogue/Katalog.h"
#include "catalogue/Legebild.h"
#include "catalogue/Legemuster.h"
#include "editor/Form_editor.h"
#include "eintragen/Form_karteneintragen.h"
#include "journal/Form_legungen.h"
#include "support/Editor.h"
#include "support/Eintragen.h"
#include "support/Steuerelement.h"
#include "table/Form_kartenlegen.h"
#include "table/Tischkarte.h"
#include "ui/RichTextBox.h"
#include "ui/Twips.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeView>

using testsupport::editortext;
using testsupport::steuerelement;
using testsupport::tischkarte;

namespace {

using Fenster = testsupport::Eintragen;

QString name(int karte) { return katalog::beschriftung(karte); }

// Tab (or Shift+Tab) until the control with this name has the focus; a bounded walk.
void tabBis(const QString& ziel, bool rueckwaerts = false)
{
    for (int i = 0; i < 40 && (!Fenster::fokus() || Fenster::fokus()->objectName() != ziel); ++i)
        Fenster::taste(rueckwaerts ? Qt::Key_Backtab : Qt::Key_Tab, rueckwaerts ? Qt::ShiftModifier : Qt::NoModifier);
    QVERIFY(Fenster::fokus());
    QCOMPARE(Fenster::fokus()->objectName(), ziel);
}

// The table holds the cross: each card's centre on its position's, the crossing one across,
// face up or down as typed.
void kreuzLiegt(Form_kartenlegen* t, const legemuster::Muster& kreuz, const QList<legebild::Belegung>& gelegt)
{
    for (const legebild::Belegung& b : gelegt) {
        const legemuster::Position* p = kreuz.position(b.position);
        QVERIFY(p);
        const Tischkarte* k = tischkarte(t, b.karte);
        const QPoint mitte = k->geometry().center();
        const QPoint soll(twips::toPixels(p->mitte().x()), twips::toPixels(p->mitte().y()));
        QVERIFY2((mitte - soll).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1 auf Position %2").arg(name(b.karte)).arg(b.position)));
        QCOMPARE(k->vierteldrehungen() % 2 == 1, p->quer);
        QCOMPARE(k->accessibleName().startsWith(name(b.karte)), b.offen);
    }
    QCOMPARE(t->legebildAufnehmen().belegungen, gelegt);
}

} // namespace

class TstEintragenKreuz : public QObject {
    Q_OBJECT

private slots:
    void aCelticCrossByKeyboard()
    {
        Fenster w;
        const legemuster::Muster kreuz = eigenelegemuster::keltischesKreuz();

        // The spread by its first letters, Enter, then a card per position and Enter.
        w.wahl()->setFocus();
        QTRY_COMPARE(Fenster::fokus(), static_cast<QWidget*>(w.wahl()));
        Fenster::tippen(QStringLiteral("Kel"));
        QCOMPARE(w.wahl()->currentText(), kreuz.name);
        Fenster::taste(Qt::Key_Return);
        QCOMPARE(Fenster::fokus(), w.feld(1));
        const QStringList getippt = {
            "tow", "ace of wands",     "mond", "3 kelche", "XXI", "knight of swords", "prinzessin scheiben", "lust",
            "0",   "Königin der Stäbe"};
        const QList<int> karten = {73, 43, 75, 3, 78, 42, 25, 68, 57, 54};
        QList<legebild::Belegung> gelegt;
        for (int i = 0; i < getippt.size(); ++i) {
            if (i == 4)
                Fenster::taste(Qt::Key_V, Qt::AltModifier); // the fifth still face down
            Fenster::tippen(getippt[i]);
            gelegt << legebild::Belegung{i + 1, karten[i], i != 4};
            QVERIFY2(w.hinweis(i + 1).startsWith(QStringLiteral("Passt: ") + name(karten[i])),
                     qPrintable(w.hinweis(i + 1)));
            Fenster::taste(Qt::Key_Return);
        }

        // The last Enter laid them.
        Form_kartenlegen* t = w.tisch.t;
        QTRY_COMPARE(w.main->arbeitsbereich()->activeSubWindow(), MDIForm1::rahmen(t));
        kreuzLiegt(t, kreuz, gelegt);
        if (QTest::currentTestFailed())
            return;

        // EDITOR by Tab and Space, the Legebild by Ctrl+L, the theme, Ctrl+S.
        tabBis(QStringLiteral("Com_editor"));
        Fenster::taste(Qt::Key_Space);
        QTRY_VERIFY(w.main->hatEditor());
        Form_editor* e = w.main->fensterEditor();
        QTRY_COMPARE(Fenster::fokus(), static_cast<QWidget*>(editortext(e)));
        Fenster::taste(Qt::Key_L, Qt::ControlModifier);
        for (const legebild::Belegung& b : gelegt)
            QCOMPARE(editortext(e)->text().contains(name(b.karte)), b.offen);
        tabBis(QStringLiteral("thema"), true);
        testsupport::thema(e)->selectAll();
        Fenster::tippen(QStringLiteral("Keltisches Kreuz"));
        Fenster::taste(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(QDir(w.tisch.pfad(QStringLiteral("legungen"))).entryList(QDir::Files).size(), 1);

        // The journal lists it with the ten cards; the own spread may be gone by now.
        for (const eigenelegemuster::Eintrag& eintrag : eigenelegemuster::auflisten())
            QVERIFY(eigenelegemuster::loeschen(eintrag.datei));
        steuerelement<QAction>(w.main, "legungen")->trigger();
        Form_legungen* j = w.main->fensterLegungen();
        QTRY_VERIFY_WITH_TIMEOUT(!j->liestNoch(), 30000);
        QCOMPARE(j->eintraege().size(), 1);
        QCOMPARE(j->eintraege().first().belegungen, gelegt);
        auto* liste = steuerelement<QTreeView>(j, "liste");
        const QString spalte = liste->model()->index(0, 3).data().toString();
        for (const legebild::Belegung& b : gelegt)
            QCOMPARE(spalte.contains(name(b.karte)), b.offen);

        // "Auf den Tisch" from the journal lays exactly them again, on a new table.
        MDIForm1::rahmen(t)->close();
        QTRY_VERIFY(!w.main->hatKartenlegen());
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {},
                          liste->visualRect(liste->model()->index(0, 1)).center());
        QTRY_VERIFY(steuerelement<QPushButton>(j, "Com_tisch")->isEnabled());
        steuerelement<QPushButton>(j, "Com_tisch")->click();
        QTRY_VERIFY(w.main->hatKartenlegen());
        kreuzLiegt(w.main->fensterKartenlegen(), kreuz, gelegt);
    }
};

QTEST_MAIN(TstEintragenKreuz)
#include "tst_eintragen_kreuz.moc"
