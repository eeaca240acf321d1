// Own spreads on the table: chosen from the menu, their frames and numbers, crossing
// positions and the cards that lie across them, the keys beyond nine, the scatter that
// keeps off them, the template for the editor and the Legebild they leave in a reading.
#include "app/MDIForm1.h"
#include "catalogue/EigeneLegemuster.h"
#include "catalogue/Katalog.h"
#include "catalogue/Legebild.h"
#include "catalogue/Legemuster.h"
#include "catalogue/Legemusterformat.h"
#include "editor/Form_editor.h"
#include "rtf/RtfReader.h"
#include "support/Editor.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "support/Tisch.h"
#include "table/Form_kartenlegen.h"
#include "table/Legebildaufnahme.h"
#include "table/Positionsrahmen.h"
#include "table/Tischkarte.h"
#include "ui/RichTextBox.h"
#include "ui/Twips.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTransform>

#include <memory>
#include <random>

using testsupport::bild;
using testsupport::editorknopf;
using testsupport::editortext;
using testsupport::steuerelement;
using testsupport::tischkarte;

namespace {

using legemuster::Muster;
using legemuster::Position;

QRect px(const QRectF& r) { return twips::rectToPixels(r.x(), r.y(), r.width(), r.height()); }
QPoint px(QPointF p) { return (p / twips::perPixel).toPoint(); }

// A spread of all 20 positions: three rows of five where the seven patterns lie, and
// a fourth row above them, in the band the deck is scattered over.
Muster zwanzig()
{
    Muster m;
    m.name = QStringLiteral("Zwanzig & mehr");
    m.beschreibung = QStringLiteral("Ein Jahr und mehr.");
    const double spalten[] = {3360, 4560, 5760, 6960, 8160};
    const double zeilen[] = {5640, 7440, 9240, 3840};
    for (int i = 0; i < 20; ++i)
        m.positionen << Position{i + 1, QStringLiteral("Feld %1").arg(i + 1), QString(), spalten[i % 5], zeilen[i / 5],
                                 false};
    return m;
}

// The scatter's numbers from a seeded generator, the lefts kept in the left half of the
// band: no card then lies where the Celtic Cross reaches into it.
std::deque<double> linksGestreut()
{
    std::mt19937 erzeuger(4711);
    std::uniform_real_distribution<double> gleich(0.0, 1.0);
    std::deque<double> werte;
    for (int i = 0; i < 156; ++i)
        werte.push_back(i % 2 == 0 ? gleich(erzeuger) / 2 : gleich(erzeuger));
    return werte;
}

struct Tisch : testsupport::Tisch {
    using testsupport::Tisch::Tisch;

    QMenu* menue() const { return steuerelement<QMenu>(main, "eigeneLegemuster"); }
    // The submenu as the user sees it open: filled as it shows. (A popup of its own would
    // keep the activation from the main window on the offscreen platform.)
    QList<QAction*> eintraege() const
    {
        emit menue()->aboutToShow();
        return menue()->actions();
    }
    QStringList texte() const
    {
        QStringList t;
        for (const QAction* a : eintraege())
            t << a->text();
        return t;
    }
    void eigenesWaehlen(const QString& name) const
    {
        for (QAction* a : eintraege())
            if (a->text() == name) {
                a->trigger();
                return;
            }
        QFAIL(qPrintable(QStringLiteral("no entry ") + name));
    }
    QList<bool> knoepfe() const
    {
        QList<bool> k;
        for (int n = 1; n <= 7; ++n)
            k << steuerelement<QRadioButton>(t, "Option", n)->isChecked();
        return k;
    }
    // Card n dragged with the mouse and dropped at this point of the table (twips), from a
    // free place in the band where nothing lies above it.
    void ziehenNach(int n, QPointF ziel)
    {
        tischkarte(t, n)->moveTwips(6000, 2500);
        ziehen(mitte(n), px(ziel));
    }
    QPointF mitteTwips(int n) const
    {
        const Tischkarte* k = tischkarte(t, n);
        return {k->leftTwips() + twips::fromPixels(k->width()) / 2, k->topTwips() + twips::fromPixels(k->height()) / 2};
    }
    QImage gesicht(int n) const { return bild(pfad(QStringLiteral("kartens/karte%1.gif").arg(n))); }
    QImage ruecken() const { return bild(pfad(QStringLiteral("kartens/rueckseite.gif"))); }
    // Every card into the far upper left, out of the way of every position.
    void aufraeumen() const
    {
        for (int n = 1; n <= 78; ++n)
            tischkarte(t, n)->moveTwips(100 + 10 * n, 100 + 10 * n);
    }
};

QImage gedreht(const QImage& b, int viertel) { return b.transformed(QTransform().rotate(90.0 * viertel)); }

} // namespace

class TestKartenlegenEigene : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> daten_;

private slots:
    void init()
    {
        // Each test its own folder of own spreads; the first listing makes the example.
        daten_ = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", daten_->path().toUtf8());
    }

    // ------------------------------------------------------------ choosing one

    void theMenuListsOwnSpreadsAndWhyOthersCannotBeUsed()
    {
        Tisch tisch;
        QAction* eintrag = steuerelement<QAction>(tisch.main, "eigeneLegemuster");
        QCOMPARE(eintrag->menu(), tisch.menue());
        // The first look makes the folder with its example.
        QCOMPARE(tisch.texte(), QStringList{"Keltisches Kreuz"});
        QVERIFY(QFileInfo::exists(eigenelegemuster::ordner() + "/Keltisches Kreuz.json"));
        QVERIFY(eigenelegemuster::speichern(zwanzig()).ok());
        QFile kaputt(eigenelegemuster::ordner() + "/kaputt.json");
        QVERIFY(kaputt.open(QIODevice::WriteOnly));
        kaputt.write("{ nicht json");
        kaputt.close();
        QCOMPARE(tisch.texte(), (QStringList{"Keltisches Kreuz", "Zwanzig && mehr", "kaputt.json (nicht lesbar)"}));
        // Each opening makes the entries anew: these hold until the next.
        const QList<QAction*> a = tisch.eintraege();
        QVERIFY(a[0]->isEnabled() && a[0]->isCheckable() && !a[0]->isChecked());
        QVERIFY(!a[2]->isEnabled());
        QCOMPARE(a[2]->toolTip(), QStringLiteral("Die Datei ist kein gültiges JSON."));
        QCOMPARE(a[2]->statusTip(), a[2]->toolTip());

        // The one on the table is checked; the table comes to the front with it.
        tisch.main->zeigeEditor();
        tisch.eigenesWaehlen("Zwanzig && mehr");
        QCOMPARE(tisch.main->arbeitsbereich()->activeSubWindow(), MDIForm1::rahmen(tisch.t));
        QCOMPARE(tisch.t->aktuellesLegemuster(), zwanzig());
        const QList<QAction*> b = tisch.eintraege();
        QVERIFY(!b[0]->isChecked() && b[1]->isChecked());

        for (const QString& datei : QDir(eigenelegemuster::ordner()).entryList(QDir::Files))
            QVERIFY(QFile::remove(eigenelegemuster::ordner() + '/' + datei));
        QCOMPARE(tisch.texte(), QStringList{"Keine eigenen Legemuster"});
        const QList<QAction*> keine = tisch.eintraege();
        QVERIFY(!keine[0]->isEnabled());
    }

    void anOwnSpreadShowsItsFramesNumbersAndLegend()
    {
        Tisch tisch;
        tisch.waehlen(3);
        tisch.eigenesWaehlen("Keltisches Kreuz");
        const Muster kreuz = eigenelegemuster::keltischesKreuz();
        QCOMPARE(tisch.knoepfe(), QList<bool>(7, false));
        QCOMPARE(tisch.t->ausgewaehltesLegemuster(), 0);
        QCOMPARE(tisch.t->aktuellesLegemuster(), kreuz);
        for (int k = 1; k <= 20; ++k) {
            auto* rahmen = steuerelement<Positionsrahmen>(tisch.t, "pos", k);
            auto* nummer = steuerelement<QLabel>(tisch.t, "num", k);
            QCOMPARE(rahmen->isHidden(), k > 10);
            QCOMPARE(nummer->isHidden(), k > 10);
            if (k > 10)
                continue;
            const Position& p = kreuz.positionen[k - 1];
            QCOMPARE(rahmen->geometry(), px(p.rahmen()));
            QCOMPARE(nummer->geometry(), px(p.nummernfeld()));
            QCOMPARE(nummer->text(), QString::number(k));
            QCOMPARE(QAccessible::queryAccessibleInterface(rahmen)->text(QAccessible::Name),
                     QStringLiteral("Position %1, %2").arg(k).arg(p.name));
        }
        // The crossing frame lies turned, 1455 × 975 twips.
        QCOMPARE(steuerelement<Positionsrahmen>(tisch.t, "pos", 2)->size(), QSize(97, 65));
        auto* legende = steuerelement<RichTextBox>(tisch.t, "legende");
        QCOMPARE(legende->text(), legemuster::legendentext(kreuz).replace('\n', QStringLiteral("\r\n")));
        QCOMPARE(legende->document()->defaultFont().pointSizeF(), 9.75);
        QVERIFY(!legende->document()->begin().charFormat().hasProperty(QTextFormat::FontPointSize));

        // A click on one of the seven brings it back as it always was.
        tisch.waehlen(6);
        QCOMPARE(tisch.t->ausgewaehltesLegemuster(), 6);
        QCOMPARE(tisch.t->aktuellesLegemuster(), legemuster::eingebautes(6));
        QStringList zu;
        for (int k = 1; k <= 20; ++k)
            if (!steuerelement<Positionsrahmen>(tisch.t, "pos", k)->isHidden())
                zu << steuerelement<QLabel>(tisch.t, "num", k)->text();
        QCOMPARE(zu, (QStringList{"1", "4", "2", "3"}));
        QCOMPARE(steuerelement<Positionsrahmen>(tisch.t, "pos", 2)->size(), QSize(65, 97));
        QCOMPARE(QAccessible::queryAccessibleInterface(steuerelement<Positionsrahmen>(tisch.t, "pos", 2))
                     ->text(QAccessible::Name),
                 QStringLiteral("Position 4"));
        QVERIFY(!legende->text().startsWith(kreuz.beschreibung));
        QVERIFY(tisch.app.seams.messages->shown.isEmpty());
    }

    // Going to an own spread and back leaves each of the seven as it was, pixel for pixel.
    void theSevenPatternsLookTheSameAfterAnOwnSpread_data()
    {
        QTest::addColumn<int>("n");
        for (int n = 1; n <= 7; ++n)
            QTest::addRow("pattern %d", n) << n;
    }
    void theSevenPatternsLookTheSameAfterAnOwnSpread()
    {
        QFETCH(int, n);
        Tisch tisch([](TestApp& app) { app.seams.random->values = linksGestreut(); });
        // Chosen by a click both times: the button then has the focus and the pointer both times.
        tisch.waehlen(n);
        tisch.t->legebildAuflegen(legemuster::eingebautes(n), {{1, 75, true, false}, {2, 5, false, false}});
        QCoreApplication::processEvents();
        const QImage vorher = tisch.t->grab().toImage();
        tisch.eigenesWaehlen("Keltisches Kreuz");
        QVERIFY(tisch.t->grab().toImage() != vorher);
        tisch.waehlen(n);
        QCoreApplication::processEvents();
        QCOMPARE(tisch.t->grab().toImage(), vorher);
    }

    // ------------------------------------------------------------ cards across

    void aCardLaidOnACrossingPositionLiesAcross()
    {
        Tisch tisch;
        tisch.aufraeumen();
        tisch.eigenesWaehlen("Keltisches Kreuz");
        const Muster kreuz = eigenelegemuster::keltischesKreuz();
        const QPointF kreuzung = kreuz.positionen[0].mitte();
        QCOMPARE(kreuz.positionen[1].mitte(), kreuzung);

        // The first card dropped on the cross lies upright on position 1, the second across it.
        tisch.ziehenNach(10, kreuzung);
        const QPointF punkt = QPointF(px(kreuzung)) * twips::perPixel;
        QCOMPARE(tisch.mitteTwips(10), punkt);
        QVERIFY(!tischkarte(tisch.t, 10)->quer());
        tisch.ziehenNach(11, kreuzung);
        Tischkarte* quer = tischkarte(tisch.t, 11);
        QVERIFY(quer->quer());
        QCOMPARE(quer->size(), QSize(78, 50));
        QCOMPARE(tisch.mitteTwips(11), punkt);
        QCOMPARE(bild(quer->picture()), gedreht(tisch.ruecken(), 1));
        QCOMPARE(quer->accessibleDescription(), QStringLiteral("auf Position 2"));
        QCOMPARE(tischkarte(tisch.t, 10)->accessibleDescription(), QStringLiteral("auf Position 1"));
        // It lies on the card it crosses, though the deck's order has card 11 above card 10 anyway;
        // card 9 across card 10 comes above it too.
        tisch.ziehenNach(11, QPointF(2000, 2000));
        tisch.ziehenNach(9, kreuzung);
        QVERIFY(tischkarte(tisch.t, 9)->quer());
        QCOMPARE(tisch.t->childAt(px(kreuzung)), tischkarte(tisch.t, 9));
        const legebild::Aufnahme a = tisch.t->legebildAufnehmen();
        QCOMPARE(legebild::positionenText(a.belegungen), QStringLiteral("1:10:verdeckt;2:9:verdeckt"));

        // Turned face up across, reversed too: three quarter turns.
        tischkarte(tisch.t, 9)->setUmgekehrt(true);
        tisch.doppelklick(tisch.mitte(9));
        QVERIFY(tischkarte(tisch.t, 9)->offen());
        QCOMPARE(tischkarte(tisch.t, 9)->vierteldrehungen(), 3);
        QCOMPARE(bild(tischkarte(tisch.t, 9)->picture()), gedreht(tisch.gesicht(9), 3));
        QCOMPARE(tisch.mitteTwips(9), punkt);

        // Off the position it lies upright again, still reversed, its centre where it was dropped.
        tisch.ziehenNach(9, QPointF(3000, 3000));
        QVERIFY(!tischkarte(tisch.t, 9)->quer());
        QCOMPARE(tischkarte(tisch.t, 9)->vierteldrehungen(), 2);
        QCOMPARE(tischkarte(tisch.t, 9)->size(), QSize(50, 78));
        QCOMPARE(tisch.mitteTwips(9), QPointF(3000, 3000));
        QCOMPARE(bild(tischkarte(tisch.t, 9)->picture()), gedreht(tisch.gesicht(9), 2));
        QCOMPARE(tischkarte(tisch.t, 9)->accessibleDescription(), QStringLiteral("auf dem Tisch"));

        // The outer strip of the crossing frame belongs to position 2 alone.
        const QRectF zwei = kreuz.positionen[1].rahmen();
        tisch.ziehenNach(12, QPointF(zwei.left() + 90, zwei.center().y()));
        QVERIFY(tischkarte(tisch.t, 12)->quer());
        // Taken, it still lays a card across: the card lies on the crossing position.
        tisch.ziehenNach(13, QPointF(zwei.right() - 90, zwei.center().y()));
        QVERIFY(tischkarte(tisch.t, 13)->quer());
        QCOMPARE(tischkarte(tisch.t, 13)->accessibleDescription(), QStringLiteral("auf Position 2"));
        QVERIFY(tisch.app.seams.messages->shown.isEmpty());
    }

    void aCardAcrossKeepsToItsPlaceOnABuiltInPattern()
    {
        Tisch tisch;
        tisch.aufraeumen();
        tisch.eigenesWaehlen("Keltisches Kreuz");
        QTest::keyClick(tischkarte(tisch.t, 20), Qt::Key_2);
        QVERIFY(tischkarte(tisch.t, 20)->quer());
        // The cards stay where they lie when the pattern changes; moved, the card is upright.
        tisch.waehlen(1);
        QVERIFY(tischkarte(tisch.t, 20)->quer());
        QTest::keyClick(tischkarte(tisch.t, 20), Qt::Key_3);
        QVERIFY(!tischkarte(tisch.t, 20)->quer());
        QCOMPARE(tisch.mitteTwips(20), QPointF(legemuster::platz(3).links + 487.5, legemuster::platz(3).oben + 727.5));
        QCOMPARE(tischkarte(tisch.t, 20)->size(), QSize(50, 78));
    }

    // ------------------------------------------------------------ the keyboard

    void digitsReachPositionsBeyondNine_data()
    {
        QTest::addColumn<int>("taste");
        QTest::addColumn<int>("umschalt");
        QTest::addColumn<int>("position");
        QTest::newRow("1") << int(Qt::Key_1) << int(Qt::NoModifier) << 1;
        QTest::newRow("9") << int(Qt::Key_9) << int(Qt::NoModifier) << 9;
        QTest::newRow("0") << int(Qt::Key_0) << int(Qt::NoModifier) << 10;
        QTest::newRow("keypad 0") << int(Qt::Key_0) << int(Qt::KeypadModifier) << 10;
        for (int z = 1; z <= 9; ++z)
            QTest::addRow("Ctrl+%d", z) << int(Qt::Key_0 + z) << int(Qt::ControlModifier) << 10 + z;
        QTest::newRow("Ctrl+0") << int(Qt::Key_0) << int(Qt::ControlModifier) << 20;
    }
    void digitsReachPositionsBeyondNine()
    {
        QFETCH(int, taste);
        QFETCH(int, umschalt);
        QFETCH(int, position);
        Tisch tisch;
        tisch.aufraeumen();
        const Muster m = zwanzig();
        tisch.t->legemusterZeigen(m);
        QTest::keyClick(tischkarte(tisch.t, 40), Qt::Key(taste), Qt::KeyboardModifiers(umschalt));
        QCOMPARE(tisch.mitteTwips(40), m.positionen[position - 1].mitte());
        QCOMPARE(tischkarte(tisch.t, 40)->accessibleDescription(), QStringLiteral("auf Position %1").arg(position));

        // The seven patterns have no such positions: the keys beyond nine do nothing there.
        tisch.waehlen(7);
        for (int k = 10; k <= 20; ++k)
            QVERIFY(steuerelement<Positionsrahmen>(tisch.t, "pos", k)->isHidden()
                    && steuerelement<QLabel>(tisch.t, "num", k)->isHidden());
        if (position > 9) {
            const QPointF vorher = tisch.mitteTwips(41);
            QTest::keyClick(tischkarte(tisch.t, 41), Qt::Key(taste), Qt::KeyboardModifiers(umschalt));
            QCOMPARE(tisch.mitteTwips(41), vorher);
        }
    }

    void theKeyboardLaysTheCrossingCardOnTheCardItCrosses()
    {
        Tisch tisch;
        tisch.aufraeumen();
        tisch.eigenesWaehlen("Keltisches Kreuz");
        // Position 2 first, then 1 under it: the number names the position.
        QTest::keyClick(tischkarte(tisch.t, 30), Qt::Key_2);
        QVERIFY(tischkarte(tisch.t, 30)->quer());
        QTest::keyClick(tischkarte(tisch.t, 31), Qt::Key_1);
        QVERIFY(!tischkarte(tisch.t, 31)->quer());
        QCOMPARE(tisch.mitteTwips(31), tisch.mitteTwips(30));
        QCOMPARE(legebild::positionenText(tisch.t->legebildAufnehmen().belegungen),
                 QStringLiteral("1:31:verdeckt;2:30:verdeckt"));
        // A taken position takes no other card: the drop goes onto the card lying there.
        QTest::keyClick(tischkarte(tisch.t, 32), Qt::Key_2);
        QVERIFY(!tischkarte(tisch.t, 32)->quer());
        QCOMPARE(tischkarte(tisch.t, 30)->DragMode(), Tischkarte::Ziehmodus::Manuell);
        QCOMPARE(legebild::positionenText(tisch.t->legebildAufnehmen().belegungen),
                 QStringLiteral("1:31:verdeckt;2:30:verdeckt"));
    }

    // ------------------------------------------------------------ the scatter

    void theScatterKeepsOffAnOwnSpread()
    {
        Tisch tisch;
        ScriptedRandom& zufall = *tisch.app.seams.random;
        const Muster kreuz = eigenelegemuster::keltischesKreuz();
        const QRectF zehn = kreuz.positionen[9].rahmen();
        // A first draw that puts card 1 right onto position 10.
        const double links = (zehn.left() - 100) / (tisch.t->breiteTwips() - 1099);
        const double oben = (zehn.top() - 100) / (tisch.t->hoeheTwips() - 7099);
        const auto beruehrt = [&] {
            for (int n = 1; n <= 78; ++n) {
                const Tischkarte* k = tischkarte(tisch.t, n);
                const QRectF karte(k->leftTwips(), k->topTwips(), 750, 1170);
                for (const Position& p : kreuz.positionen)
                    if (karte.intersects(p.rahmen()) || karte.intersects(p.nummernfeld()))
                        return n;
            }
            return 0;
        };

        // The seven patterns lie below the band: the scatter draws its 156 numbers, no more.
        tisch.waehlen(1);
        zufall.values = {links, oben};
        zufall.drawn = 0;
        QTest::mouseClick(steuerelement<QPushButton>(tisch.t, "Com_mischen"), Qt::LeftButton);
        QCOMPARE(zufall.drawn, 156);
        QCOMPARE(QPointF(tischkarte(tisch.t, 1)->leftTwips(), tischkarte(tisch.t, 1)->topTwips()),
                 QPointF(links * (tisch.t->breiteTwips() - 1099) + 100, oben * (tisch.t->hoeheTwips() - 7099) + 100));
        QCOMPARE(beruehrt(), 1);

        // Choosing the Celtic Cross takes the scattered card off position 10; one laid there stays.
        QTest::keyClick(tischkarte(tisch.t, 2), Qt::Key_1);
        const QPointF gelegt = tisch.mitteTwips(2);
        zufall.values = {0.0, 0.0};
        tisch.eigenesWaehlen("Keltisches Kreuz");
        QCOMPARE(QPointF(tischkarte(tisch.t, 1)->leftTwips(), tischkarte(tisch.t, 1)->topTwips()), QPointF(100, 100));
        QCOMPARE(tisch.mitteTwips(2), gelegt);

        // Shuffled with it on the table, a place on a position is drawn again.
        zufall.values = {links, oben, 0.0, 0.0};
        zufall.drawn = 0;
        QTest::mouseClick(steuerelement<QPushButton>(tisch.t, "Com_mischen"), Qt::LeftButton);
        QCOMPARE(zufall.drawn, 158);
        QCOMPARE(QPointF(tischkarte(tisch.t, 1)->leftTwips(), tischkarte(tisch.t, 1)->topTwips()), QPointF(100, 100));
        QCOMPARE(beruehrt(), 0);
        QVERIFY(legebild::positionenText(tisch.t->legebildAufnehmen().belegungen).isEmpty());

        // Where every draw lands on a position the draws end after a hundred; the last one stands.
        Muster ecke;
        ecke.name = QStringLiteral("Ecke");
        ecke.positionen << Position{1, QString(), QString(), 11400, 3840, false};
        tisch.t->legemusterZeigen(ecke);
        zufall.values = std::deque<double>(2 * 100, 0.99);
        zufall.drawn = 0;
        tisch.t->karten_verteilen();
        QCOMPARE(zufall.drawn, 2 * 100 + 2 * 77);
        QCOMPARE(QPointF(tischkarte(tisch.t, 1)->leftTwips(), tischkarte(tisch.t, 1)->topTwips()),
                 QPointF(0.99 * (tisch.t->breiteTwips() - 1099) + 100, 0.99 * (tisch.t->hoeheTwips() - 7099) + 100));
    }

    // ------------------------------------------------------------ the editor

    void editorTakesTheOwnSpreadsTemplate()
    {
        Tisch tisch;
        Muster ohne = zwanzig();
        Muster mit = zwanzig();
        mit.name = QStringLiteral("Mit Vorlage");
        mit.vorlage = QStringLiteral("Meine Vorlage\r\n\r\nErstens: ***Hier einfügen***\r\n");
        for (const Muster& m : {ohne, mit}) {
            tisch.t->legemusterZeigen(m);
            QTest::mouseClick(steuerelement<QPushButton>(tisch.t, "Com_editor"), Qt::LeftButton);
            Form_editor* e = tisch.main->fensterEditor();
            const QString text = editortext(e)->text().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            QString vorlage = legemuster::vorlagentext(m);
            vorlage.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            QVERIFY2(text.startsWith(vorlage + QStringLiteral("_____________________________\n\n")), qPrintable(text));
            QCOMPARE(tisch.main->arbeitsbereich()->activeSubWindow(), MDIForm1::rahmen(e));
            QVERIFY(!e->ungespeichert());
        }
        // The question about an unsaved reading, as for the seven; "Nein" keeps the text.
        Form_editor* e = tisch.main->fensterEditor();
        editortext(e)->setFocus();
        QTest::keyClicks(editortext(e), QStringLiteral("Meine Deutung"));
        QVERIFY(e->ungespeichert());
        const QString getippt = editortext(e)->text();
        tisch.app.seams.messages->answers = {ui::Answer::No};
        QTest::mouseClick(steuerelement<QPushButton>(tisch.t, "Com_editor"), Qt::LeftButton);
        QCOMPARE(tisch.app.seams.messages->shown.size(), 1);
        QVERIFY(tisch.app.seams.messages->shown[0].question);
        QCOMPARE(editortext(e)->text(), getippt);
    }

    // ------------------------------------------------------------ the Legebild

    void theLegebildRecordsAnOwnSpread()
    {
        Tisch tisch;
        tisch.aufraeumen();
        tisch.eigenesWaehlen("Keltisches Kreuz");
        const Muster kreuz = eigenelegemuster::keltischesKreuz();
        QTest::keyClick(tischkarte(tisch.t, 75), Qt::Key_1);
        tisch.t->karte_aufdecken(75);
        QTest::keyClick(tischkarte(tisch.t, 5), Qt::Key_2);
        tischkarte(tisch.t, 33)->setUmgekehrt(true);
        QTest::keyClick(tischkarte(tisch.t, 33), Qt::Key_0);
        tisch.t->karte_aufdecken(33);

        const legebild::Aufnahme a = tisch.t->legebildAufnehmen();
        QCOMPARE(a.muster, kreuz);
        QCOMPARE(a.beschriftung, QStringLiteral("Keltisches Kreuz"));
        QCOMPARE(a.anzahlPositionen, 10);
        QCOMPARE(legebild::positionenText(a.belegungen),
                 QStringLiteral("1:75:offen;2:5:verdeckt;10:33:offen:umgekehrt"));
        const QStringList liste = legebild::liste(a).split(QStringLiteral("\r\n"));
        QCOMPARE(liste.size(), 11);
        QCOMPARE(liste[0], QStringLiteral("Keltisches Kreuz"));
        QCOMPARE(liste[1], QStringLiteral("1. Die Situation: 18. Der Mond"));
        QCOMPARE(liste[2], QStringLiteral("2. Das Hindernis: verdeckt"));
        QCOMPARE(liste[3], QStringLiteral("3. Die Grundlage: —"));
        QCOMPARE(liste[10], QStringLiteral("10. Das Ergebnis: ") + katalog::beschriftung(33) + " (umgekehrt)");
        const QString alternativ = legebild::alternativtext(a);
        QVERIFY2(alternativ.startsWith(QStringLiteral("Legebild „Keltisches Kreuz“ – Position 1, Die Situation: "
                                                      "18. Der Mond; Position 2, Das Hindernis: verdeckte Karte;")),
                 qPrintable(alternativ));

        // The picture: all ten frames with a margin, the crossing card drawn across.
        QRectF flaeche;
        for (const Position& p : kreuz.positionen)
            flaeche |= p.rahmen() | p.nummernfeld();
        QCOMPARE(a.bild.size(), ((flaeche.size() + QSizeF(240, 240)) / 15).toSize() * 2);
        const QImage leer = legebild::zeichnen(kreuz, {}, tisch.app.folder());
        const QImage zwei = legebild::zeichnen(kreuz, {{2, 5, false, false}}, tisch.app.folder());
        QRect karte;
        for (int y = 0; y < leer.height(); ++y)
            for (int x = 0; x < leer.width(); ++x)
                if (leer.pixel(x, y) != zwei.pixel(x, y))
                    karte |= QRect(x, y, 1, 1);
        QCOMPARE(karte.size(), QSize(156, 100)); // 78 × 50 screen pixels at twice the pixels

        // A name's "&" is the name's own, not the mark of a letter.
        tisch.t->legemusterZeigen(zwanzig());
        const legebild::Aufnahme z = tisch.t->legebildAufnehmen();
        QVERIFY(legebild::liste(z).startsWith(QStringLiteral("Zwanzig & mehr\r\n1. Feld 1: —\r\n")));
        QVERIFY(legebild::alternativtext(z).startsWith(QStringLiteral("Legebild „Zwanzig & mehr“")));
    }

    void legebildEinfuegenWritesTheDefinitionAndTakesOldPiecesAway()
    {
        // In the properties alone: a long definition, then a shorter one, then a built-in pattern.
        Muster lang = eigenelegemuster::keltischesKreuz();
        lang.beschreibung = lang.beschreibung.repeated(4);
        Muster kurz;
        kurz.name = QStringLiteral("Kurz");
        kurz.positionen << Position{1, QString(), QString(), 5760, 9240, false};
        const auto aufnahme = [](const Muster& m) {
            legebild::Aufnahme a;
            a.muster = m;
            a.anzahlPositionen = m.anzahlPositionen();
            a.belegungen = {{1, 18, true, false}};
            return a;
        };
        const auto stuecke = [](const rtf::DocumentProperties& e) {
            int n = 0;
            for (const rtf::DocumentProperty& p : e)
                n += p.name.startsWith(QStringLiteral("Velmora-Legemuster-Definition-")) ? 1 : 0;
            return n;
        };
        rtf::DocumentProperties e{{QStringLiteral("Autor"), QStringLiteral("ich")}};
        legebild::eigenschaftenSetzen(e, aufnahme(lang));
        QVERIFY(stuecke(e) > 4);
        QCOMPARE(rtf::propertyValue(e, legebild::eigenschaftMuster), QStringLiteral("eigen"));
        QCOMPARE(rtf::propertyValue(e, legebild::eigenschaftPositionen), QStringLiteral("1:18:offen"));
        QCOMPARE(legebild::ausEigenschaften(e)->muster, lang);
        legebild::eigenschaftenSetzen(e, aufnahme(kurz));
        QCOMPARE(stuecke(e), int(legemusterformat::alsEigenschaften(kurz).size()));
        QCOMPARE(legebild::ausEigenschaften(e)->muster, kurz);
        legebild::eigenschaftenSetzen(e, aufnahme(legemuster::eingebautes(1)));
        QCOMPARE(stuecke(e), 0);
        QCOMPARE(rtf::propertyValue(e, legebild::eigenschaftMuster), QStringLiteral("1"));
        QCOMPARE(e.first(), (rtf::DocumentProperty{QStringLiteral("Autor"), QStringLiteral("ich")}));

        // In the editor: one Ctrl+Z takes the whole insertion back, definition included.
        Tisch tisch;
        tisch.aufraeumen();
        tisch.eigenesWaehlen("Keltisches Kreuz");
        QTest::keyClick(tischkarte(tisch.t, 75), Qt::Key_1);
        tisch.main->zeigeEditor();
        Form_editor* ed = tisch.main->fensterEditor();
        RichTextBox* text = editortext(ed);
        text->setFocus();
        QTest::keyClick(text, Qt::Key_L, Qt::ControlModifier);
        const rtf::DocumentProperties eigen = text->documentProperties();
        QCOMPARE(legebild::ausEigenschaften(eigen)->muster, eigenelegemuster::keltischesKreuz());
        QVERIFY(text->text().contains(QStringLiteral("1. Die Situation: verdeckt")));
        tisch.waehlen(1);
        tisch.main->zeigeEditor();
        text->setFocus();
        QTest::keyClick(text, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(stuecke(text->documentProperties()), 0);
        QCOMPARE(rtf::propertyValue(text->documentProperties(), legebild::eigenschaftMuster), QStringLiteral("1"));
        QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text->documentProperties(), eigen);
        QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(text->documentProperties().isEmpty());
    }

    // ------------------------------------------------------------ laying a saved one

    void aSavedOwnSpreadIsLaidBack()
    {
        Tisch tisch;
        tisch.aufraeumen();
        // Cards of a built-in pattern first: they go back to the deck.
        tisch.waehlen(7);
        QTest::keyClick(tischkarte(tisch.t, 60), Qt::Key_5);
        const Muster kreuz = eigenelegemuster::keltischesKreuz();
        tisch.t->legebildAuflegen(kreuz, {{2, 5, true, true}, {1, 75, true, false}, {10, 33, false, false}});
        QCOMPARE(tisch.knoepfe(), QList<bool>(7, false));
        QCOMPARE(tisch.t->aktuellesLegemuster(), kreuz);
        QCOMPARE(tisch.mitteTwips(75), kreuz.positionen[0].mitte());
        QCOMPARE(tisch.mitteTwips(5), kreuz.positionen[1].mitte());
        QCOMPARE(tisch.mitteTwips(33), kreuz.positionen[9].mitte());
        QVERIFY(tischkarte(tisch.t, 5)->quer() && !tischkarte(tisch.t, 75)->quer());
        QCOMPARE(bild(tischkarte(tisch.t, 5)->picture()), gedreht(tisch.gesicht(5), 3));
        QVERIFY(tischkarte(tisch.t, 60)->topTwips() < 5640 && !tischkarte(tisch.t, 60)->offen());
        QCOMPARE(legebild::positionenText(tisch.t->legebildAufnehmen().belegungen),
                 QStringLiteral("1:75:offen;2:5:offen:umgekehrt;10:33:verdeckt"));

        // Then a built-in one: the crossing card goes back upright, face down, to the deck.
        tisch.t->legebildAuflegen(legemuster::eingebautes(1), {{1, 18, true, false}});
        QCOMPARE(tisch.t->ausgewaehltesLegemuster(), 1);
        QVERIFY(!tischkarte(tisch.t, 5)->quer() && !tischkarte(tisch.t, 5)->offen());
        QVERIFY(tischkarte(tisch.t, 5)->topTwips() < 5640 && tischkarte(tisch.t, 33)->topTwips() < 5640);
        QCOMPARE(legebild::positionenText(tisch.t->legebildAufnehmen().belegungen), QStringLiteral("1:18:offen"));
    }
};

QTEST_MAIN(TestKartenlegenEigene)
#include "tst_kartenlegen_eigene.moc"
