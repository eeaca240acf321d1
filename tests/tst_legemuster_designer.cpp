// The window "Legemuster bearbeiten": own spreads designed on a small table by mouse and
// keyboard, kept only by "Speichern", copied, renamed, deleted, and moved as single files,
// with a question wherever something would be replaced or lost.
#include "app/MDIForm1.h"
#include "catalogue/EigeneLegemuster.h"
#include "catalogue/Legemuster.h"
#include "catalogue/Legemusterformat.h"
#include "catalogue/Musternamen.h"
#include "designer/Form_legemuster.h"
#include "designer/Legemusterleinwand.h"
#include "designer/Platzregeln.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <sys/stat.h>

using legemuster::Muster;
using legemuster::Position;
using testsupport::steuerelement;

namespace {

// Without a focus it returns a text no control is called, so that a comparison fails readably
// instead of following a null pointer.
QString fokus()
{
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("<keiner>");
}

// The key goes to whatever has the focus, not to a control the test picks, so a focus in the wrong
// place shows up as a failure. QVERIFY2 leaves only this helper: the test is marked as failed but
// runs on.
void taste(Qt::Key k, Qt::KeyboardModifiers umschalt = Qt::NoModifier)
{
    QWidget* w = QApplication::focusWidget();
    QVERIFY2(w, "nothing has the keyboard focus");
    QTest::keyClick(w, k, umschalt);
}

// Tab (or Shift+Tab) until the control has the focus, as a keyboard user goes there.
bool tabBis(const QString& name, bool zurueck = false)
{
    // Forty steps are two rounds of the twenty controls that Tab reaches here. The name is
    // compared before the key is sent, so a control that already has the focus is not left.
    for (int i = 0; i < 40; ++i) {
        if (fokus() == name)
            return true;
        // The receiver is looked up anew for each step, because the step before has moved the
        // focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, zurueck ? Qt::ShiftModifier : Qt::NoModifier);
    }
    return fokus() == name;
}

// "1@4560,7440 2@4320,7680q …" with each position's name.
QString lage(const Muster& m)
{
    // The last arg() fills %4 and %5 in one go, so a percent sign in a position's name cannot be
    // taken for a marker. Meanings are not in the text: two spreads that differ only there compare
    // as equal.
    QStringList s;
    for (const Position& p : m.positionen)
        s << QStringLiteral("%1@%2,%3%4 %5").arg(p.nummer).arg(p.links).arg(p.oben).arg(p.quer ? "q" : "", p.name);
    return s.join(QStringLiteral(" | "));
}

// Compact on purpose, since the size decides which check a file meets first. 10,000 empty
// positions take about 30 KB this way and get as far as the count; indented they would pass 64 KB
// and be refused for their size.
QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// A valid spread as the program itself writes it, to be spoilt in one place.
QJsonObject alsObjekt(const Muster& m) { return QJsonDocument::fromJson(legemusterformat::alsDatei(m)).object(); }

// The designer in a program of its own, with its own folder of spreads.
struct Designer {
    QTemporaryDir daten;  // XDG_DATA_HOME of this test: the own spreads live below it
    QTemporaryDir aussen; // where exports go and imports come from
    // Declared after the two folders and therefore destroyed before them: the program is gone by
    // the time its folders are removed.
    TestApp app;
    // Neither window is deleted from here. Once the designer window has been closed, d must not be
    // used again until oeffnen() has fetched the new one.
    MDIForm1* main = nullptr;
    Form_legemuster* d = nullptr;

    // What vorbereiten puts into the folder is there before the program first looks. Since the
    // folder then exists, the example is not added by itself; a test that wants it beside its own
    // files has to save it too.
    explicit Designer(const std::function<void(const QString& ordner)>& vorbereiten = {})
    {
        // Has to come before app.start(), so that the program never sees another folder. The
        // variable belongs to the whole process, so only one Designer may be alive at a time.
        qputenv("XDG_DATA_HOME", QFile::encodeName(daten.path()));
        if (vorbereiten) {
            QDir().mkpath(eigenelegemuster::ordner());
            vorbereiten(eigenelegemuster::ordner());
        }
        main = &app.start();
        oeffnen();
    }

    // Opens the window as the menu does, and serves for opening it a second time after it was
    // closed.
    void oeffnen()
    {
        steuerelement<QAction>(main, "legemusterBearbeiten")->trigger();
        d = main->fensterLegemuster();
        QVERIFY(d);
        main->activateWindow();
        // There is no focus widget while no window is active, and all key helpers depend on one.
        QVERIFY(QTest::qWaitForWindowActive(main));
        QTRY_VERIFY(d->isVisible());
    }

    // The scripted message boxes. answers holds the replies to yes/no questions, chosen the index
    // picked where there are several choices, and shown collects what appeared. A reply has to be
    // set before the action that asks.
    ScriptedMessages& meldungen() { return *app.seams.messages; }
    template <class T = QWidget> T* teil(const char* name) const
    {
        return steuerelement<T>(d, QString::fromLatin1(name));
    }
    QListWidget* liste() const { return teil<QListWidget>("liste"); }
    Legemusterleinwand* leinwand() const { return teil<Legemusterleinwand>("leinwand"); }
    // The texts as they stand in the list, including additions such as "(noch nicht gespeichert)"
    // or the reason why a file is not readable.
    QStringList zeilen() const
    {
        QStringList z;
        for (int i = 0; i < liste()->count(); ++i)
            z << liste()->item(i)->text();
        return z;
    }
    // A row of the list clicked, as the user chooses a spread.
    void waehlen(const QString& text) const
    {
        // Needs the full text of the row. A text that is not there gives -1, and the message then
        // lists what is.
        const int z = int(zeilen().indexOf(text));
        QVERIFY2(z >= 0, qPrintable(text + QStringLiteral(" in ") + zeilen().join(QStringLiteral(", "))));
        QListWidgetItem* zeile = liste()->item(z);
        // visualItemRect() is in coordinates of the viewport, so the click has to go there and not
        // to the list widget. A real click also brings up the question about unsaved changes,
        // which a test of switching needs.
        QTest::mouseClick(liste()->viewport(), Qt::LeftButton, {}, liste()->visualItemRect(zeile).center());
    }
    QStringList dateien() const
    {
        // QDir::System is needed for the named pipe in badFiles(): QDir::Files alone lists regular
        // files only. The order is by name with capitals first.
        return QDir(eigenelegemuster::ordner()).entryList(QDir::Files | QDir::System, QDir::Name);
    }
    // Reads from disk, independently of what the designer holds in memory. An unreadable file is
    // reported as a warning and gives an empty spread, so the comparison that follows fails
    // instead of taking a value that is not there.
    Muster gespeichert(const QString& datei) const
    {
        const eigenelegemuster::Eintrag e = eigenelegemuster::lesen(datei);
        if (!e.lesbar())
            qWarning("%s: %s", qPrintable(datei), qPrintable(e.grund));
        return e.muster.value_or(Muster{});
    }
    QString aussenDatei(const QString& name) const { return aussen.path() + QLatin1Char('/') + name; }

    // The mouse as Qt routes it: in at the main window, to whatever lies under the pointer.
    QPoint imFenster(QPointF leinwandPunkt) const { return leinwand()->mapTo(main, leinwandPunkt.toPoint()); }
    // The pointer stops halfway before it reaches the end, so the frame has to follow a movement
    // and not just a single jump. All points are in pixels of the canvas and are converted on the
    // way out.
    void ziehen(QPoint von, QPoint nach) const
    {
        QWindow* w = main->windowHandle();
        QTest::mousePress(w, Qt::LeftButton, {}, imFenster(von));
        QTest::mouseMove(w, imFenster((von + nach) / 2));
        QTest::mouseMove(w, imFenster(nach));
        QTest::mouseRelease(w, Qt::LeftButton, {}, imFenster(nach));
    }
    // From twips to whole pixels. The rounding can put the point a fraction of a pixel beside the
    // true centre, so a press here need not hit the exact middle of a frame.
    QPoint mitteVon(int index) const { return leinwand()->alsPixel(d->entwurf().positionen[index].mitte()).toPoint(); }
};

} // namespace

// Each test builds its own Designer, with new folders and a new program, so nothing is carried
// over and neither init() nor cleanup() is needed.
class TestLegemusterDesigner : public QObject {
    Q_OBJECT

private slots:
    // The whole Celtic Cross with the keyboard alone, from an empty spread to the saved file.
    void celticCrossByKeyboard()
    {
        // The data folder is new, so the first listing has just put the example there.
        Designer t;
        QCOMPARE(t.zeilen(), QStringList{"Keltisches Kreuz"});
        QCOMPARE(fokus(), "liste");
        // The example goes first, so that the new one may have its name.
        t.meldungen().answers = {ui::Answer::Yes};
        taste(Qt::Key_Delete);
        QVERIFY(t.dateien().isEmpty());
        QVERIFY(t.zeilen().isEmpty());

        taste(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(fokus(), "name");
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Keltisches Kreuz"));
        QCOMPARE(t.d->entwurf().name, "Keltisches Kreuz");
        QCOMPARE(t.teil<QLabel>("pruefung")->text(), "Das Legemuster hat keine Positionen.");

        // Only the target to compare with. Everything in the draft is put there by keys.
        const Muster soll = eigenelegemuster::keltischesKreuz();
        QVERIFY(tabBis("leinwand"));
        for (int i = 0; i < soll.anzahlPositionen(); ++i) {
            taste(Qt::Key_Insert);
            QCOMPARE(t.d->entwurf().anzahlPositionen(), i + 1);
            QCOMPARE(t.d->gewaehltePosition(), i);
            const Position& ziel = soll.positionen[i];
            // Turned before the way is measured, because turning about the centre moves the corner
            // by half of 1455 − 975: 240 twips to the left and 240 down. An upright frame at 4560,
            // 7440 lies at 4320, 7680 afterwards.
            if (ziel.quer)
                taste(Qt::Key_Q);
            // Insert chooses the place itself, so the way is worked out from where the position
            // landed.
            const Position& ist = t.d->entwurf().positionen[i];
            QCOMPARE(ist.quer, ziel.quer);
            // Sideways first: the middle of the table is open from top to bottom.
            const double rechts = (ziel.links - ist.links) / platzregeln::raster;
            const double runter = (ziel.oben - ist.oben) / platzregeln::raster;
            // The way must be a whole number of steps, or the arrow keys could not reach the
            // target. With a grid of 120 twips a position at 5760 that belongs at 4560 gives −10,
            // so ten presses of Left.
            QCOMPARE(rechts, std::round(rechts));
            QCOMPARE(runter, std::round(runter));
            for (int k = 0; k < std::abs(int(rechts)); ++k)
                taste(rechts > 0 ? Qt::Key_Right : Qt::Key_Left);
            for (int k = 0; k < std::abs(int(runter)); ++k)
                taste(runter > 0 ? Qt::Key_Down : Qt::Key_Up);
            // Asked for again from the draft, now that the keys have changed it.
            QCOMPARE(QPointF(t.d->entwurf().positionen[i].links, t.d->entwurf().positionen[i].oben),
                     QPointF(ziel.links, ziel.oben));
            QVERIFY(tabBis("positionName"));
            QTest::keyClicks(QApplication::focusWidget(), ziel.name);
            // Back to the canvas, because Insert adds a position only when pressed there; the next
            // round starts with that key.
            QVERIFY(tabBis("leinwand", true));
        }
        // The second lies across the first, about the same centre.
        QCOMPARE(t.d->entwurf().positionen[1].mitte(), t.d->entwurf().positionen[0].mitte());
        QCOMPARE(t.teil<QLabel>("pruefung")->text(), "Das Legemuster kann so gespeichert werden.");

        taste(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!t.d->ungespeichert());
        QCOMPARE(t.dateien(), QStringList{"Keltisches Kreuz.json"});
        const Muster gespeichert = t.gespeichert(t.d->datei());
        // Compares numbers, places and names. The meanings were never typed, so the whole spreads
        // would differ.
        QCOMPARE(lage(gespeichert), lage(soll));
        QCOMPARE(gespeichert.name, soll.name);
        QCOMPARE(t.zeilen(), QStringList{"Keltisches Kreuz"});
        QVERIFY(t.meldungen().shown.size() == 1); // only the question before the example went
    }

    // A drag moves the frame with the pointer, on the grid or to the twip, never off the
    // table and never under a group frame.
    void dragWithAndWithoutTheGrid_data()
    {
        QTest::addColumn<bool>("raster");
        QTest::addColumn<int>("index");
        // The way is in pixels of the canvas and becomes twips only through massstab(). The rows
        // cover a free drag, one towards the legend, one far off the table and one towards the
        // frame "Legemuster".
        QTest::addColumn<QPoint>("weg");
        QTest::newRow("am Raster") << true << 2 << QPoint(37, -23);
        QTest::newRow("frei") << false << 2 << QPoint(37, -23);
        QTest::newRow("in die Legende, am Raster") << true << 3 << QPoint(-200, 60);
        QTest::newRow("in die Legende, frei") << false << 3 << QPoint(-200, 60);
        QTest::newRow("über den Rand") << true << 9 << QPoint(900, -700);
        QTest::newRow("unter den Rahmen Legemuster") << false << 6 << QPoint(90, 20);
    }
    void dragWithAndWithoutTheGrid()
    {
        QFETCH(bool, raster);
        QFETCH(int, index);
        QFETCH(QPoint, weg);
        Designer t;
        // The grid is on when the window opens, so one click turns it off.
        if (!raster)
            t.teil<QCheckBox>("raster")->click();
        // A copy, not a reference: the drag changes the draft, and the starting place is still
        // needed for the expected one.
        const Position vorher = t.d->entwurf().positionen[index];
        const QPoint von = t.mitteVon(index);
        t.ziehen(von, von + weg);

        QCOMPARE(t.d->gewaehltePosition(), index);
        const Position& nachher = t.d->entwurf().positionen[index];
        QVERIFY(platzregeln::erlaubt(nachher));
        QCOMPARE(legemuster::fehler(t.d->entwurf()), std::nullopt);
        // massstab() is pixels for each twip, so dividing turns the way of the pointer into twips.
        // The result is where the frame would go if nothing were in its way.
        const QPointF wunsch = QPointF(vorher.links, vorher.oben) + QPointF(weg) / t.leinwand()->massstab();
        const double schritt = raster ? platzregeln::raster : 1;
        Position frei = vorher;
        // Rounded to the nearest step: with the grid of 120, a wish of 8000 gives 66.67, so 67
        // steps and 8040. Without the grid the step is 1 and only fractions of a twip go.
        frei.links = std::round(wunsch.x() / schritt) * schritt;
        frei.oben = std::round(wunsch.y() / schritt) * schritt;
        // The rule itself decides which result to expect. An allowed place has to be hit exactly;
        // for a forbidden one the test leaves open at which edge the frame stops.
        if (platzregeln::erlaubt(frei)) {
            // Where the pointer took it.
            QCOMPARE(nachher.links, frei.links);
            QCOMPARE(nachher.oben, frei.oben);
        } else {
            // Held at an edge on the way, nearer to where the pointer went than it started.
            const auto abstand = [&](const Position& p) {
                return std::hypot(p.links - wunsch.x(), p.oben - wunsch.y());
            };
            QVERIFY(abstand(nachher) < abstand(vorher));
        }
        // Holds for a frame stopped at an edge too: it rests on the last allowed grid point, not
        // against the edge itself.
        if (raster) {
            QCOMPARE(std::fmod(nachher.links, platzregeln::raster), 0.0);
            QCOMPARE(std::fmod(nachher.oben, platzregeln::raster), 0.0);
        }
        QVERIFY(t.d->ungespeichert());
        // Only the dragged one moved.
        for (int i = 0; i < t.d->entwurf().anzahlPositionen(); ++i)
            if (i != index)
                QCOMPARE(t.d->entwurf().positionen[i], eigenelegemuster::keltischesKreuz().positionen[i]);
    }

    // A click that does not move the pointer leaves the frame where it is, even off the grid.
    void aClickOnlyChooses()
    {
        Designer t;
        const QPoint punkt = t.mitteVon(4);
        QTest::mouseClick(t.main->windowHandle(), Qt::LeftButton, {}, t.imFenster(punkt));
        QCOMPARE(t.d->gewaehltePosition(), 4);
        // Choosing is no change. A click that moved the frame, if only by snapping or by the
        // rounding of the centre to a pixel, would make the draft differ from the file.
        QVERIFY(!t.d->ungespeichert());
        QCOMPARE(fokus(), "leinwand");
        // The list of positions and the name field follow what is chosen on the canvas.
        QCOMPARE(t.teil<QListWidget>("positionen")->currentRow(), 4);
        QCOMPARE(t.teil<QLineEdit>("positionName")->text(), "Das Bewusste");
    }

    // The arrow keys move the chosen position one step of the grid, or one pixel of the table
    // without it or with Shift, and stop where a group frame begins.
    void nudgingWithTheArrowKeys_data()
    {
        QTest::addColumn<bool>("raster");
        // Held as int and turned back into modifiers where the key is sent.
        QTest::addColumn<int>("umschalt");
        QTest::addColumn<int>("tasten");
        QTest::addColumn<double>("links");
        // Position 7 stands at 8160; the frame "Legemuster" begins at 9480, 975 twips further than 8505.
        QTest::newRow("ein Rasterschritt") << true << int(Qt::NoModifier) << 1 << 8280.0;
        // One pixel of the table is 15 twips: 8160 + 15 = 8175. Shift asks for this fine step
        // while the grid stays on.
        QTest::newRow("Umschalt: ein Pixel") << true << int(Qt::ShiftModifier) << 1 << 8175.0;
        QTest::newRow("ohne Raster: ein Pixel") << false << int(Qt::NoModifier) << 1 << 8175.0;
        // The limit is 9480 − 975 = 8505. Two steps lead to 8400; the third would be 8520, so it
        // and the last two presses change nothing.
        QTest::newRow("am Raster bis vor den Rahmen") << true << int(Qt::NoModifier) << 5 << 8400.0;
        // 23 steps of 15 reach 8505 exactly, flush with the frame. The other 17 presses must not
        // take it any further.
        QTest::newRow("ohne Raster bis an den Rahmen") << false << int(Qt::NoModifier) << 40 << 8505.0;
    }
    void nudgingWithTheArrowKeys()
    {
        QFETCH(bool, raster);
        QFETCH(int, umschalt);
        QFETCH(int, tasten);
        QFETCH(double, links);
        Designer t;
        if (!raster)
            t.teil<QCheckBox>("raster")->click();
        t.leinwand()->setFocus(Qt::TabFocusReason);
        QCOMPARE(fokus(), "leinwand");
        // The first position is chosen at the start, so six times Page Down leads to index 6,
        // which is position 7.
        for (int i = 0; i < 6; ++i)
            taste(Qt::Key_PageDown);
        QCOMPARE(t.d->gewaehltePosition(), 6);
        for (int i = 0; i < tasten; ++i)
            taste(Qt::Key_Right, Qt::KeyboardModifiers(umschalt));
        QCOMPARE(t.d->entwurf().positionen[6].links, links);
        QCOMPARE(t.d->entwurf().positionen[6].oben, 9240.0);
        // Up and back down again: the same place.
        taste(Qt::Key_Up, Qt::KeyboardModifiers(umschalt));
        taste(Qt::Key_Down, Qt::KeyboardModifiers(umschalt));
        QCOMPARE(t.d->entwurf().positionen[6].oben, 9240.0);
    }

    // Turning lays a position across about its centre, and back.
    void turningKeepsTheCentre()
    {
        Designer t;
        t.leinwand()->setFocus(Qt::TabFocusReason);
        taste(Qt::Key_PageDown); // position 2, across
        const Position quer = t.d->entwurf().positionen[1];
        QVERIFY(quer.quer);
        taste(Qt::Key_Q);
        QVERIFY(!t.d->entwurf().positionen[1].quer);
        QCOMPARE(t.d->entwurf().positionen[1].mitte(), quer.mitte());
        QVERIFY(!t.teil<QCheckBox>("quer")->isChecked());
        t.teil<QCheckBox>("quer")->click();
        // The whole position is compared, so the corner has to return to the very same twips. A
        // rounding in either turn would show here.
        QCOMPARE(t.d->entwurf().positionen[1], quer);
        // Whether there are unsaved changes depends on the content, not on whether something was
        // done: two turns that cancel out leave nothing to save.
        QVERIFY(!t.d->ungespeichert());
        // Near the edge of a group frame a turned frame is held beside it.
        taste(Qt::Key_PageDown); // position 3 at 4560, 9240
        // Each step is 120 twips, so this takes the frame up to 1440 to the left, towards the
        // legend. Turning then moves its left edge another 240, which is what could push it under
        // the group frame.
        for (int i = 0; i < 12; ++i)
            taste(Qt::Key_Left);
        taste(Qt::Key_Q);
        QVERIFY(t.d->entwurf().positionen[2].quer);
        QVERIFY(platzregeln::erlaubt(t.d->entwurf().positionen[2]));
    }

    // The order of the positions is their numbering: moved up and down, removed, added.
    void orderIsTheNumbering()
    {
        Designer t;
        auto* positionen = t.teil<QListWidget>("positionen");
        QTest::mouseClick(positionen->viewport(), Qt::LeftButton, {},
                          positionen->visualItemRect(positionen->item(2)).center());
        QCOMPARE(t.d->gewaehltePosition(), 2);
        // The chosen position changes places with the one before it. Number and rank go together:
        // what was third is now second in the array and carries the 2.
        t.teil<QPushButton>("Com_hoch")->click();
        const Muster& m = t.d->entwurf();
        QCOMPARE(m.positionen[1].name, "Die Grundlage");
        QCOMPARE(m.positionen[1].nummer, 2);
        // The place on the table goes along with the position. Only the numbers are dealt out
        // anew.
        QCOMPARE(QPointF(m.positionen[1].links, m.positionen[1].oben), QPointF(4560, 9240));
        QCOMPARE(m.positionen[2].name, "Das Hindernis");
        QCOMPARE(m.positionen[2].nummer, 3);
        // The choice stays with the moved position, not with its old row, so pressing the button
        // again would move the same one further.
        QCOMPARE(t.d->gewaehltePosition(), 1);
        QCOMPARE(positionen->item(1)->text(), "2. Die Grundlage");
        QCOMPARE(positionen->item(2)->text(), "3. Das Hindernis (quer)");
        // With the keyboard in the list: Ctrl+Down takes it back.
        positionen->setFocus(Qt::TabFocusReason);
        taste(Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(lage(t.d->entwurf()), lage(eigenelegemuster::keltischesKreuz()));
        // Back in the saved order, the draft equals the file again and counts as unchanged.
        QVERIFY(!t.d->ungespeichert());
        QCOMPARE(t.d->gewaehltePosition(), 2);
        // The first cannot go up, the last not down.
        t.d->findChild<QListWidget*>(QStringLiteral("positionen"))->setCurrentRow(0);
        QVERIFY(!t.teil<QPushButton>("Com_hoch")->isEnabled());
        QVERIFY(t.teil<QPushButton>("Com_runter")->isEnabled());
        // Removed: the others close up, numbered 1 … 9.
        t.teil<QPushButton>("Com_positionWeg")->click();
        QCOMPARE(t.d->entwurf().anzahlPositionen(), 9);
        for (int i = 0; i < 9; ++i)
            QCOMPARE(t.d->entwurf().positionen[i].nummer, i + 1);
        QCOMPARE(t.d->entwurf().positionen[0].name, "Das Hindernis");
        QCOMPARE(legemuster::fehler(t.d->entwurf()), std::nullopt);
        // Twenty at most.
        for (int i = 0; i < 11; ++i)
            t.teil<QPushButton>("Com_positionNeu")->click();
        QCOMPARE(t.d->entwurf().anzahlPositionen(), 20);
        QVERIFY(!t.teil<QPushButton>("Com_positionNeu")->isEnabled());
        // With twenty on the table each new position must still have been given a place the rules
        // accept, although nobody moved them apart.
        QCOMPARE(legemuster::fehler(t.d->entwurf()), std::nullopt);
    }

    // A copy of a built-in pattern: its places and numbers, its caption, legend and template
    // as plain text, under a free name; a copy of an own spread likewise.
    void copyOfABuiltInPattern_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("legende");
        QTest::addColumn<QString>("vorlage");
        QTest::newRow("3") << 3 << "Zwei Reihen zu drei Karten"
                           << "Tarotlegung: Absichten";
        QTest::newRow("7") << 7 << ""
                           << "";
    }
    void copyOfABuiltInPattern()
    {
        QFETCH(int, n);
        QFETCH(QString, legende);
        QFETCH(QString, vorlage);
        Designer t;
        // The caption comes from the folder the program runs with, so the test expects whatever
        // that folder says instead of a fixed text.
        const QString beschriftung = legemuster::beschriftung(t.app.folder(), n);
        QVERIFY(!beschriftung.isEmpty());
        QAction* kopieren = steuerelement<QAction>(t.d, QStringLiteral("kopieren%1").arg(n));
        QCOMPARE(kopieren->text(), beschriftung);
        kopieren->trigger();

        const Muster& m = t.d->entwurf();
        QCOMPARE(m.name, beschriftung);
        QVERIFY(m.eigen());
        // Compared through lage(), since the copy differs from the pattern in its name and texts
        // but must not differ in numbers, places and names of positions.
        QCOMPARE(lage(m), lage(legemuster::eingebautes(n)));
        QVERIFY(m.beschreibung.contains(legende));
        QVERIFY(m.vorlage.contains(vorlage));
        QVERIFY(m.vorlage.contains(QStringLiteral("***Hier einfügen***")));
        for (const QString& text : {m.beschreibung, m.vorlage}) {
            // RTF begins its control words with a backslash and its groups with a brace. Either
            // one in the text would mean that markup was copied along.
            QVERIFY2(!text.contains(QLatin1Char('\\')) && !text.contains(QLatin1Char('{')), qPrintable(text));
            QVERIFY(!text.trimmed().isEmpty());
        }
        // Saved at once, and shown.
        QVERIFY(!t.d->ungespeichert());
        // The whole spread is compared here, so description and template have to survive the way
        // to disk and back as well.
        QCOMPARE(t.gespeichert(t.d->datei()), m);
        QCOMPARE(t.liste()->currentItem()->text(), beschriftung);

        // The menu follows the list: the copy is there to be copied in turn.
        steuerelement<QAction>(t.d, QStringLiteral("kopieren%1").arg(n))->trigger();
        QCOMPARE(t.d->entwurf().name, beschriftung + QStringLiteral(" (2)"));
        QAction* eigen = nullptr;
        for (QAction* a : steuerelement<QMenu>(t.d, "kopierenMenue")->actions())
            if (a->objectName().startsWith(QStringLiteral("kopierenEigen")) && a->text() == beschriftung)
                eigen = a;
        QVERIFY(eigen);
        eigen->trigger();
        // The example and three copies: two made from the built-in pattern and one from the first
        // copy.
        QCOMPARE(t.dateien().size(), 4);
        QCOMPARE(t.d->entwurf().name, beschriftung + QStringLiteral(" (3)"));
        QCOMPARE(lage(t.d->entwurf()), lage(legemuster::eingebautes(n)));
    }

    void copyOfAnOwnSpread()
    {
        Designer t;
        QMenu* menue = steuerelement<QMenu>(t.d, "kopierenMenue");
        QAction* eigen = nullptr;
        for (QAction* a : menue->actions())
            if (a->text() == QStringLiteral("Keltisches Kreuz"))
                eigen = a;
        QVERIFY(eigen);
        eigen->trigger();
        QCOMPARE(t.d->entwurf().name, "Keltisches Kreuz (2)");
        // Apart from the name, the copy must be equal to the example in every field.
        Muster erwartet = eigenelegemuster::keltischesKreuz();
        erwartet.name = QStringLiteral("Keltisches Kreuz (2)");
        QCOMPARE(t.gespeichert(t.d->datei()), erwartet);
        QCOMPARE(t.zeilen(), (QStringList{"Keltisches Kreuz", "Keltisches Kreuz (2)"}));

        // Changes not yet saved are asked about first; saved, they are in the copy.
        t.waehlen(QStringLiteral("Keltisches Kreuz"));
        // Takes one of the ten positions away and so leaves a change that has not been saved.
        t.teil<QPushButton>("Com_positionWeg")->click();
        QVERIFY(t.d->ungespeichert());
        // The first choice, "Speichern".
        t.meldungen().chosen = {0};
        for (QAction* a : menue->actions())
            if (a->text() == QStringLiteral("Keltisches Kreuz"))
                a->trigger();
        QCOMPARE(t.meldungen().shown.size(), 1);
        QCOMPARE(t.meldungen().shown.first().choices, (QStringList{"Speichern", "Verwerfen", "Abbrechen"}));
        QCOMPARE(t.d->entwurf().name, "Keltisches Kreuz (3)");
        // Nine in the copy as well as in the file it came from: the change was saved first, and
        // the copy was made from that state.
        QCOMPARE(t.d->entwurf().anzahlPositionen(), 9);
        QCOMPARE(t.gespeichert(eigenelegemuster::ordner() + "/Keltisches Kreuz.json").anzahlPositionen(), 9);
    }

    // Renaming in the list: the saved file gets the new name; a name another spread has is refused.
    void rename()
    {
        Designer t;
        // Kept from before the renaming. The new name is later read from this same path, so
        // renaming changes the name inside the file and leaves the file where it is.
        const QString datei = t.d->datei();
        t.liste()->setFocus(Qt::TabFocusReason);
        taste(Qt::Key_F2);
        // F2 opens an editor in the row. It has no name of its own to look for, so it is taken
        // from the focus.
        QLineEdit* feld = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(feld);
        QCOMPARE(feld->text(), "Keltisches Kreuz");
        feld->selectAll();
        QTest::keyClicks(feld, QStringLiteral("Mein Kreuz"));
        QTest::keyClick(feld, Qt::Key_Return);
        // QTRY keeps the event loop running until the list shows the new name, as the editor may
        // finish its work only there.
        QTRY_COMPARE(t.zeilen(), QStringList{"Mein Kreuz"});
        QCOMPARE(t.gespeichert(datei).name, "Mein Kreuz");
        QCOMPARE(t.d->entwurf().name, "Mein Kreuz");
        QCOMPARE(t.teil<QLineEdit>("name")->text(), "Mein Kreuz");
        QVERIFY(!t.d->ungespeichert());
        QVERIFY(t.meldungen().shown.isEmpty());

        // A second spread may not take the first one's name, in any case.
        steuerelement<QAction>(t.d, "kopieren1")->trigger();
        // File and name of the second spread are noted now, to show after the refusal that both
        // are as before.
        const QString zweite = t.d->datei();
        const QString zweiterName = t.d->entwurf().name;
        t.teil<QPushButton>("Com_umbenennen")->click();
        feld = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(feld);
        feld->selectAll();
        // In small letters on purpose: the comparison ignores case, while the message quotes the
        // other spread as it is really spelt.
        QTest::keyClicks(feld, QStringLiteral("mein kreuz"));
        QTest::keyClick(feld, Qt::Key_Return);
        QTRY_COMPARE(t.meldungen().shown.size(), 1);
        QVERIFY(t.meldungen().shown.last().text.contains(
            QStringLiteral("Es gibt schon ein eigenes Legemuster „Mein Kreuz“")));
        // The refused name must not have reached the file, whatever the list shows for the moment.
        QCOMPARE(t.gespeichert(zweite).name, zweiterName);
        QTRY_VERIFY(t.zeilen().contains(zweiterName));

        // Escape leaves the name as it was.
        t.teil<QPushButton>("Com_umbenennen")->click();
        feld = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(feld);
        // Typed but not confirmed, so that Escape has something to throw away.
        QTest::keyClicks(feld, QStringLiteral("xyz"));
        QTest::keyClick(feld, Qt::Key_Escape);
        QTRY_VERIFY(t.zeilen().contains(zweiterName));
        QCOMPARE(t.gespeichert(zweite).name, zweiterName);
    }

    // "Löschen" asks first, "Nein" the default; the example, once deleted, stays away.
    void deleteWithItsQuestion_data()
    {
        QTest::addColumn<bool>("ja");
        QTest::newRow("Nein") << false;
        QTest::newRow("Ja") << true;
    }
    void deleteWithItsQuestion()
    {
        QFETCH(bool, ja);
        Designer t;
        // One scripted answer for one question. The same checks below serve for both rows, with ja
        // turning the expectation round.
        t.meldungen().answers = {ja ? ui::Answer::Yes : ui::Answer::No};
        t.teil<QPushButton>("Com_loeschen")->click();
        QCOMPARE(t.meldungen().shown.size(), 1);
        const ShownMessage& frage = t.meldungen().shown.first();
        QVERIFY(frage.question);
        QCOMPARE(frage.title, "Abfrage");
        QCOMPARE(frage.text, "Soll das Legemuster „Keltisches Kreuz“ gelöscht werden?");
        // "Nein" is both the default and the answer of Escape, so neither Enter nor Escape pressed
        // by mistake deletes anything.
        QCOMPARE(frage.standard, ui::Answer::No);
        QCOMPARE(frage.buttons.escape, ui::Answer::No);
        QCOMPARE(t.dateien().isEmpty(), ja);
        QCOMPARE(t.zeilen().isEmpty(), ja);
        // With the only spread gone there is nothing to edit, and the canvas is switched off.
        QCOMPARE(t.teil<Legemusterleinwand>("leinwand")->isEnabled(), !ja);
        if (ja) {
            QCOMPARE(t.teil<QLabel>("pruefung")->text(), "Kein Legemuster gewählt.");
            MDIForm1::rahmen(t.d)->close();
            // The window is given up only after its close has been handled, so the test waits
            // before opening it again.
            QTRY_VERIFY(!t.main->hatLegemuster());
            t.oeffnen();
            // The empty folder is still there, so a new window does not bring the example back.
            QVERIFY(t.zeilen().isEmpty());
        }
    }

    // Out as one file and back in: the same spread.
    void exportAndImportRoundTrip()
    {
        Designer t;
        const QString datei = t.aussenDatei(QStringLiteral("kreuz.json"));
        // The path the scripted file dialog returns as the user's choice. suggestedFiles and
        // savePatterns record what the program proposed.
        t.app.seams.files->saveAnswers = {datei};
        t.teil<QPushButton>("Com_exportieren")->click();
        QCOMPARE(t.app.seams.files->suggestedFiles, QStringList{QDir::homePath() + "/Keltisches Kreuz.json"});
        QCOMPARE(t.app.seams.files->savePatterns, QStringList{"Velmora-Legemuster (*.json)"});
        QFile f(datei);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Byte for byte what the writer gives, so an exported file and one in the folder have the
        // same format.
        QCOMPARE(f.readAll(), legemusterformat::alsDatei(eigenelegemuster::keltischesKreuz()));

        // The original has to go first. Otherwise the import would find the same spread present,
        // and the way back in would not be tested.
        t.meldungen().answers = {ui::Answer::Yes};
        t.teil<QPushButton>("Com_loeschen")->click();
        QVERIFY(t.dateien().isEmpty());

        t.app.seams.files->answers = {datei};
        t.teil<QPushButton>("Com_importieren")->click();
        QCOMPARE(t.meldungen().shown.size(), 1); // only the question before deleting
        QCOMPARE(t.zeilen(), QStringList{"Keltisches Kreuz"});
        QCOMPARE(t.d->entwurf(), eigenelegemuster::keltischesKreuz());
        QCOMPARE(t.gespeichert(t.d->datei()), eigenelegemuster::keltischesKreuz());

        // The same once more: nothing new, and the user is told where it is.
        t.app.seams.files->answers = {datei};
        t.teil<QPushButton>("Com_importieren")->click();
        // Name and content are the same as those of the spread already there, so no question about
        // replacing it is asked and no second file written.
        QCOMPARE(t.dateien().size(), 1);
        QCOMPARE(t.meldungen().shown.size(), 2);
        QCOMPARE(t.meldungen().shown.last().text,
                 "Das Legemuster „Keltisches Kreuz“ ist schon unter Ihren eigenen Legemustern.");
    }

    // An import of a spread whose name exists: replace, keep both, or cancel; never a silent replace.
    void importClash_data()
    {
        // The index of the chosen answer, in the order of the buttons. gezeigt is the spread that
        // is open afterwards, ersteLage the name of its first position.
        QTest::addColumn<int>("antwort");
        QTest::addColumn<QStringList>("zeilen");
        QTest::addColumn<QString>("gezeigt");
        QTest::addColumn<QString>("ersteLage");
        QTest::newRow("Ersetzen") << 0 << QStringList{"Keltisches Kreuz"} << "Keltisches Kreuz"
                                  << "Die Lage";
        QTest::newRow("Beide behalten") << 1 << QStringList{"Keltisches Kreuz", "Keltisches Kreuz (2)"}
                                        << "Keltisches Kreuz (2)"
                                        << "Die Lage";
        QTest::newRow("Abbrechen") << 2 << QStringList{"Keltisches Kreuz"} << "Keltisches Kreuz"
                                   << "Die Situation";
    }
    void importClash()
    {
        QFETCH(int, antwort);
        QFETCH(QStringList, zeilen);
        QFETCH(QString, gezeigt);
        QFETCH(QString, ersteLage);
        Designer t;
        const QString beispiel = t.d->datei();
        Muster anders = eigenelegemuster::keltischesKreuz();
        // The name of the spread stays, one position differs. With equal content the import would
        // ask nothing.
        anders.positionen[0].name = QStringLiteral("Die Lage");
        const QString datei = t.aussenDatei(QStringLiteral("anders.json"));
        QFile f(datei);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(legemusterformat::alsDatei(anders));
        f.close();

        t.meldungen().chosen = {antwort};
        t.app.seams.files->answers = {datei};
        t.teil<QPushButton>("Com_importieren")->click();
        QCOMPARE(t.meldungen().shown.size(), 1);
        const ShownMessage& frage = t.meldungen().shown.first();
        QCOMPARE(frage.title, "Abfrage");
        QCOMPARE(frage.choices, (QStringList{"Ersetzen", "Beide behalten", "Abbrechen"}));
        QCOMPARE(frage.escape, 2);
        // The question already says under which name the second one would be kept.
        QVERIFY(frage.text.contains(QStringLiteral("„Keltisches Kreuz (2)“")));

        QCOMPARE(t.zeilen(), zeilen);
        QCOMPARE(t.d->entwurf().name, gezeigt);
        QCOMPARE(t.dateien().size(), zeilen.size());
        // What lies in the example's file now.
        QCOMPARE(t.gespeichert(beispiel).positionen[0].name, antwort == 0 ? "Die Lage" : "Die Situation");
        QCOMPARE(t.d->entwurf().positionen[0].name, ersteLage);
    }

    // A long name keeps its number within the limit when both are kept.
    void keepingBothShortensALongName()
    {
        Designer t;
        Muster lang = eigenelegemuster::keltischesKreuz();
        // Exactly the 60 characters a name may have, so there is no room for a number behind it.
        lang.name = QString(60, QLatin1Char('x'));
        // Written straight into the folder while the designer is open, so the import has to notice
        // a spread that the window did not save itself.
        QVERIFY(eigenelegemuster::speichern(lang));
        lang.positionen[0].name = QStringLiteral("anders");
        const QString datei = t.aussenDatei(QStringLiteral("lang.json"));
        QFile f(datei);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(legemusterformat::alsDatei(lang));
        f.close();
        t.meldungen().chosen = {1};
        t.app.seams.files->answers = {datei};
        t.teil<QPushButton>("Com_importieren")->click();
        // " (2)" takes four characters, so 60 − 4 = 56 of the old name remain and the new one is
        // again 60 long.
        QCOMPARE(t.d->entwurf().name, QString(56, QLatin1Char('x')) + QStringLiteral(" (2)"));
        // The example, the long one and its renamed second.
        QCOMPARE(t.dateien().size(), 3);
    }

    // Damaged, foreign and hostile files: refused on import with the reason, and listed as
    // "nicht lesbar" with it when they lie in the folder. Nothing is read half or waited on.
    void badFiles_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("grund");
        QTest::newRow("kein JSON") << "keinJson"
                                   << "Die Datei ist kein gültiges JSON.";
        QTest::newRow("falsche Version") << "version"
                                         << "Die Datei hat die Formatversion 2";
        QTest::newRow("10 000 Positionen") << "viele"
                                           << "Das Legemuster hat 10000 Positionen; erlaubt sind höchstens 20.";
        QTest::newRow("neben dem Tisch") << "daneben"
                                         << "Position 10 liegt nicht ganz auf dem Tisch.";
        QTest::newRow("doppelte Nummern") << "doppelt"
                                          << "nicht der Reihe nach";
        QTest::newRow("Name von 1 MB") << "name"
                                       << "Die Datei ist größer als 64 KB.";
        QTest::newRow("benannte Pipe") << "pipe"
                                       << "Das ist keine gewöhnliche Datei.";
        QTest::newRow("1 GB") << "gross"
                              << "Die Datei ist größer als 64 KB.";
    }
    void badFiles()
    {
        QFETCH(QString, art);
        QFETCH(QString, grund);
        // Used twice, for a file in the folder and for one outside, so both ways in meet the same
        // bytes. It returns whether the file could be made; that is checked outside, as the calls
        // sit in expressions.
        const auto anlegen = [art](const QString& pfad) {
            QJsonObject o = alsObjekt(eigenelegemuster::keltischesKreuz());
            QByteArray bytes;
            if (art == QLatin1String("keinJson")) {
                bytes = "Keltisches Kreuz, zehn Karten";
            } else if (art == QLatin1String("version")) {
                o.insert(QStringLiteral("version"), 2);
                bytes = json(o);
            } else if (art == QLatin1String("viele")) {
                // Empty objects keep the file below the size limit, so the refusal has to come
                // from the count. It also has to come before the positions are looked at, as each
                // of them is incomplete.
                QJsonArray viele;
                for (int i = 0; i < 10000; ++i)
                    viele.append(QJsonObject());
                o.insert(QStringLiteral("positionen"), viele);
                bytes = json(o);
            } else if (art == QLatin1String("daneben") || art == QLatin1String("doppelt")) {
                // The last of ten is changed: moved to 20000 it is off the table, numbered 9 it
                // repeats its neighbour. The array is a copy and has to be put back into the
                // object.
                QJsonArray p = o.value(QStringLiteral("positionen")).toArray();
                QJsonObject letzte = p.last().toObject();
                if (art == QLatin1String("daneben"))
                    letzte.insert(QStringLiteral("links"), 20000);
                else
                    letzte.insert(QStringLiteral("nummer"), 9);
                p.replace(p.size() - 1, letzte);
                o.insert(QStringLiteral("positionen"), p);
                bytes = json(o);
            } else if (art == QLatin1String("name")) {
                o.insert(QStringLiteral("name"), QString(1024 * 1024, QLatin1Char('K')));
                bytes = json(o);
            }
            // Opening a pipe for reading waits until somebody writes to it. Nobody does here, so
            // the reader must look at the kind of file first, or the test would hang.
            if (art == QLatin1String("pipe"))
                return ::mkfifo(QFile::encodeName(pfad).constData(), 0600) == 0;
            QFile f(pfad);
            if (!f.open(QIODevice::WriteOnly))
                return false;
            if (art == QLatin1String("gross"))
                return f.resize(qint64(1024) * 1024 * 1024); // sparse: a gigabyte that costs no disk
            return f.write(bytes) == bytes.size();
        };
        bool angelegt = false;
        // The example is saved explicitly: since the folder already exists, the program does not
        // add it.
        Designer t([&](const QString& ordner) {
            angelegt = anlegen(ordner + QStringLiteral("/kaputt.json"))
                       && eigenelegemuster::speichern(eigenelegemuster::keltischesKreuz()).ok();
        });
        QVERIFY(angelegt);
        // In the folder: after the usable ones, named with its reason.
        QCOMPARE(t.zeilen().size(), 2);
        QCOMPARE(t.zeilen().first(), "Keltisches Kreuz");
        QVERIFY2(t.zeilen().last().startsWith(QStringLiteral("kaputt.json – nicht lesbar: "))
                     && t.zeilen().last().contains(grund),
                 qPrintable(t.zeilen().last()));
        // A file that is not readable can be chosen but not edited or exported. The label beside
        // the table gives the reason.
        t.waehlen(t.zeilen().last());
        QVERIFY(!t.teil<Legemusterleinwand>("leinwand")->isEnabled());
        QVERIFY(t.teil<QLabel>("pruefung")->text().contains(grund));
        QVERIFY(!t.teil<QPushButton>("Com_exportieren")->isEnabled());

        // Imported from elsewhere: refused, the folder as it was.
        const QString quelle = t.aussenDatei(QStringLiteral("fremd.json"));
        QVERIFY(anlegen(quelle));
        t.app.seams.files->answers = {quelle};
        t.teil<QPushButton>("Com_importieren")->click();
        QCOMPARE(t.meldungen().shown.size(), 1);
        const ShownMessage& m = t.meldungen().shown.first();
        QCOMPARE(m.icon, ui::MessageBoxes::Icon::Critical);
        QVERIFY2(m.text.startsWith(QStringLiteral("Legemuster nicht lesbar")), qPrintable(m.text));
        QVERIFY2(m.details.contains(grund), qPrintable(m.details));
        // Nothing has been added or changed by the refused import. "Keltisches Kreuz.json" comes
        // first because capitals sort before small letters.
        QCOMPARE(t.dateien(), (QStringList{"Keltisches Kreuz.json", "kaputt.json"}));

        // And deleted like any other.
        t.meldungen().answers = {ui::Answer::Yes};
        t.teil<QPushButton>("Com_loeschen")->click();
        QCOMPARE(t.meldungen().shown.last().text,
                 "Soll die Datei „kaputt.json“ gelöscht werden? Sie ist nicht lesbar.");
        QCOMPARE(t.dateien(), QStringList{"Keltisches Kreuz.json"});
    }

    // Nothing is lost: another spread, closing the window and ending the program first ask
    // about unsaved changes; "Speichern" keeps them, "Verwerfen" drops them, "Abbrechen" stays.
    void unsavedChangesAreAskedAbout_data()
    {
        QTest::addColumn<QString>("weg");
        QTest::addColumn<int>("antwort");
        // The position in this array is the index given as the answer; the word itself only goes
        // into the row's name. Three ways out with three answers each make nine rows.
        const char* antworten[] = {"Speichern", "Verwerfen", "Abbrechen"};
        for (const char* weg : {"wechseln", "schliessen", "beenden"})
            for (int antwort = 0; antwort < 3; ++antwort)
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(weg), QLatin1String(antworten[antwort]))))
                    << QString::fromLatin1(weg) << antwort;
    }
    void unsavedChangesAreAskedAbout()
    {
        QFETCH(QString, weg);
        QFETCH(int, antwort);
        Designer t;
        // A second spread is needed to switch to. Its copy is saved at once, so it leaves no
        // question of its own.
        steuerelement<QAction>(t.d, "kopieren1")->trigger();
        const QString andere = t.d->entwurf().name;
        t.waehlen(QStringLiteral("Keltisches Kreuz"));
        const QString datei = t.d->datei();
        QLineEdit* name = t.teil<QLineEdit>("name");
        name->setFocus(Qt::TabFocusReason);
        name->end(false);
        // Typed at the end of the name, so the draft is called "Keltisches Kreuz neu" while the
        // file still has the old name.
        QTest::keyClicks(name, QStringLiteral(" neu"));
        QVERIFY(t.d->ungespeichert());
        QVERIFY(t.meldungen().shown.isEmpty());

        t.meldungen().chosen = {antwort};
        if (weg == QLatin1String("wechseln"))
            t.waehlen(andere);
        else if (weg == QLatin1String("schliessen"))
            MDIForm1::rahmen(t.d)->close();
        else
            t.main->close();

        QCOMPARE(t.meldungen().shown.size(), 1);
        const ShownMessage& frage = t.meldungen().shown.first();
        QCOMPARE(frage.title, "Abfrage");
        // The question uses the name from the draft, the one the user sees in the field.
        QCOMPARE(frage.text, "Das Legemuster „Keltisches Kreuz neu“ hat Änderungen, die noch nicht gespeichert sind."
                             "\r\n\r\nSollen sie gespeichert werden?");
        QCOMPARE(frage.choices, (QStringList{"Speichern", "Verwerfen", "Abbrechen"}));
        QCOMPARE(frage.escape, 2);
        // Only "Speichern" may have changed the file, whichever way was taken.
        QCOMPARE(t.gespeichert(datei).name, antwort == 0 ? "Keltisches Kreuz neu" : "Keltisches Kreuz");

        const bool weiter = antwort != 2;
        if (weg == QLatin1String("wechseln")) {
            QCOMPARE(t.d->entwurf().name, weiter ? andere : QStringLiteral("Keltisches Kreuz neu"));
            // After "Abbrechen" the choice in the list has to jump back to the row that was left.
            // That row shows the saved name, while the draft keeps the new one.
            QCOMPARE(t.liste()->currentItem()->text(), weiter ? andere : QStringLiteral("Keltisches Kreuz"));
            QCOMPARE(t.d->ungespeichert(), !weiter);
        } else if (weg == QLatin1String("schliessen")) {
            // Closing is finished in the event loop, so the result is waited for.
            QTRY_COMPARE(t.main->hatLegemuster(), !weiter);
        } else {
            QCOMPARE(t.main->isVisible(), !weiter);
        }
        // The draft is looked at only where the window is sure to be open still.
        if (!weiter)
            QCOMPARE(t.d->entwurf().name, "Keltisches Kreuz neu");
    }

    // What keeps a spread from being saved shows beside the table as the user goes, and
    // "Speichern" refuses it with that reason.
    void invalidSpreadsAreNotSaved()
    {
        Designer t;
        QLabel* pruefung = t.teil<QLabel>("pruefung");
        QCOMPARE(pruefung->text(), "Das Legemuster kann so gespeichert werden.");
        t.teil<QPushButton>("Com_neu")->click();
        // The draft has a row of its own, at the top, although there is no file for it yet.
        QCOMPARE(t.zeilen().first(), "Neues Legemuster (noch nicht gespeichert)");
        QCOMPARE(pruefung->text(), "Das Legemuster hat keine Positionen.");
        QVERIFY(!t.d->ungespeichert()); // nothing done yet: nothing to ask about

        t.teil<QPushButton>("Com_speichern")->click();
        QCOMPARE(t.meldungen().shown.size(), 1);
        QCOMPARE(t.meldungen().shown.last().text,
                 "Das Legemuster kann nicht gespeichert werden.\r\n\r\nDas Legemuster hat keine Positionen.");
        // The one file is the example; the refused draft has left nothing behind.
        QCOMPARE(t.dateien().size(), 1);

        // One position is enough: the new spread came with a name, and the position is put on an
        // allowed place.
        t.teil<QPushButton>("Com_positionNeu")->click();
        QCOMPARE(pruefung->text(), "Das Legemuster kann so gespeichert werden.");
        QLineEdit* name = t.teil<QLineEdit>("name");
        name->setFocus(Qt::TabFocusReason);
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        // The label shows the very text of fehler(), so the reason shown while editing and the one
        // given when saving cannot differ.
        QCOMPARE(pruefung->text(), *legemuster::fehler(t.d->entwurf()));
        QCOMPARE(pruefung->text(), "Das Legemuster hat keinen Namen.");
        // An empty name would leave an empty row, so the list keeps the name for new spreads.
        QCOMPARE(t.zeilen().first(), "Neues Legemuster (noch nicht gespeichert)");
        QTest::keyClicks(name, QStringLiteral("keltisches kreuz"));
        // This goes beyond what fehler() can find in a single spread, as it depends on the others
        // in the folder. Case is ignored here too.
        QCOMPARE(pruefung->text(), "Es gibt schon ein eigenes Legemuster „Keltisches Kreuz“; zwei gleichnamige ließen "
                                   "sich auf dem Tisch nicht unterscheiden.");
        t.teil<QPushButton>("Com_speichern")->click();
        QCOMPARE(t.meldungen().shown.size(), 2);
        QCOMPARE(t.dateien().size(), 1);

        // A description too large for a file is refused before anything is written.
        QTest::keyClicks(name, QStringLiteral(" groß"));
        // 70 × 1024 characters of one byte each are over the limit of 64 KB by themselves. The
        // message names the size of the whole file, so only its first digit is compared.
        t.teil<QPlainTextEdit>("beschreibung")->setPlainText(QString(70 * 1024, QLatin1Char('b')));
        QVERIFY(pruefung->text().startsWith(QStringLiteral("Als Datei wäre das Legemuster 7")));
        QVERIFY(pruefung->text().contains(QStringLiteral("erlaubt sind höchstens 64 KB")));
        t.teil<QPushButton>("Com_speichern")->click();
        QCOMPARE(t.meldungen().shown.size(), 3);
        QCOMPARE(t.dateien().size(), 1);
        // Saving refuses on its own as well, so the limit does not depend on the check in the
        // window.
        QVERIFY(!eigenelegemuster::speichern(t.d->entwurf()));

        t.teil<QPlainTextEdit>("beschreibung")->setPlainText(QStringLiteral("Eine Karte."));
        t.teil<QPushButton>("Com_speichern")->click();
        // Now that name and size are both in order, the same draft is saved and gets its file
        // beside the example.
        QCOMPARE(t.dateien().size(), 2);
        QCOMPARE(t.zeilen(), (QStringList{"Keltisches Kreuz", "keltisches kreuz groß"}));
        QVERIFY(!t.d->ungespeichert());
    }

    // One window, found again by its menu entry, forgotten when closed.
    void oneWindowFromTheMenu()
    {
        Designer t;
        const QList<QAction*> eintraege = steuerelement<QMenu>(t.main, "karten")->actions();
        const auto umgekehrt = eintraege.indexOf(steuerelement<QAction>(t.main, "umgekehrteKarten"));
        // Makes sure that the two entries after it exist before they are looked up by index.
        QVERIFY(umgekehrt >= 0 && umgekehrt + 2 < eintraege.size());
        QVERIFY(eintraege[umgekehrt + 1]->isSeparator());
        // After the separator, among the entries that work with spreads (their order: tst_grundgeruest).
        QAction* eintrag = steuerelement<QAction>(t.main, "legemusterBearbeiten");
        QVERIFY(eintraege.indexOf(eintrag) > umgekehrt + 1);
        QCOMPARE(eintrag->text(), "Legemuster bearbeiten …");

        Form_legemuster* erstes = t.d;
        QCOMPARE(MDIForm1::rahmen(erstes)->windowTitle(), "Legemuster bearbeiten");
        // Brings another window to the front, so that the menu entry has something to do.
        t.main->zeigeKartenlegen();
        QVERIFY(t.main->arbeitsbereich()->activeSubWindow() != MDIForm1::rahmen(erstes));
        steuerelement<QAction>(t.main, "legemusterBearbeiten")->trigger();
        // The same object as before: the entry raises the open window and does not make a second
        // one, so a draft in it would survive.
        QCOMPARE(t.main->fensterLegemuster(), erstes);
        QCOMPARE(t.main->arbeitsbereich()->activeSubWindow(), MDIForm1::rahmen(erstes));
        MDIForm1::rahmen(erstes)->close();
        QTRY_VERIFY(!t.main->hatLegemuster());
    }

    // Everything by keyboard: Tab reaches every control and comes round again, each has its
    // name for screen readers, and no text field keeps the Tab key.
    void tabReachesEveryControl()
    {
        Designer t;
        // The expected order of Tab, as object names. "Com_hoch" is missing because a control that
        // is switched off cannot take the focus.
        const QStringList soll{"liste",        "Com_neu",         "Com_kopieren",    "Com_umbenennen",
                               "Com_loeschen", "Com_exportieren", "Com_importieren", "name",
                               "beschreibung", "vorlage",         "leinwand",        "raster",
                               "positionen",   "Com_positionNeu", "Com_positionWeg", "Com_runter",
                               "quer",         "positionName",    "bedeutung",       "Com_speichern"};
        QCOMPARE(fokus(), "liste");
        QStringList besucht;
        // Ends when the focus is back at the list. The limit of 60 stops a round that never
        // closes, for instance in a text field that keeps Tab for itself; the comparison below
        // then fails.
        for (int i = 0; i < 60 && (besucht.isEmpty() || fokus() != QLatin1String("liste")); ++i) {
            besucht << fokus();
            QWidget* w = QApplication::focusWidget();
            // Checked for each control on the way, so a new one without a name for screen readers
            // is noticed as soon as Tab reaches it.
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(fokus()));
            taste(Qt::Key_Tab);
        }
        // "Nach oben" is off while the first position is chosen.
        QCOMPARE(besucht, soll);
        QCOMPARE(fokus(), "liste");
        // And back the other way.
        QStringList zurueck;
        // Going backwards, each control is put in front of those before it, so the list reads
        // forwards and can be compared with the same expectation. "liste" is reached last and
        // stands first.
        do {
            taste(Qt::Key_Tab, Qt::ShiftModifier);
            zurueck.prepend(fokus());
        } while (fokus() != QLatin1String("liste") && zurueck.size() < 60);
        QCOMPARE(zurueck, soll);
        // The canvas shows that it has the focus, and says what it has chosen.
        QVERIFY(tabBis("leinwand"));
        QVERIFY(t.leinwand()->hasFocus());
        QVERIFY(t.leinwand()->accessibleDescription().startsWith(
            QStringLiteral("Position 1. Die Situation, links 4560, oben 7440 Twips.")));
        // Two pictures of the canvas, with the focus and without. Nothing else changes in between,
        // so they differ only if the focus is drawn.
        QImage mitFokus = t.leinwand()->grab().toImage();
        taste(Qt::Key_Tab);
        QVERIFY(mitFokus != t.leinwand()->grab().toImage());
    }
};

QTEST_MAIN(TestLegemusterDesigner)
#include "tst_legemuster_designer.moc"
