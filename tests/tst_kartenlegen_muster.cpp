// The spread patterns on the table: positions, numbers, legends, the start-up
// choice and the captions of the pattern buttons.
#include "app/MDIForm1.h"
#include "catalogue/Legemuster.h"
#include "catalogue/Textzeilen.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "support/Tisch.h"
#include "table/Form_kartenlegen.h"
#include "table/Positionsrahmen.h"
#include "table/Tischkarte.h"
#include "ui/Platform.h"
#include "ui/RichTextBox.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSet>
#include <QTest>

using testsupport::steuerelement;
using testsupport::tischkarte;

namespace {

// Fixture that opens the table with a chosen start-up pattern. The base constructor gets a
// callback that prepares the TestApp, so the random values and text files have to be set there;
// once the constructor body runs, the table is already loaded.
struct Tisch : testsupport::Tisch {
    // r: the draw of the start-up choice, after the 156 of the scatter.
    explicit Tisch(double r = 0.5, const std::function<void(TestApp&)>& vorbereiten = {})
        : testsupport::Tisch([&](TestApp& app) {
              // Two draws for each of the 78 cards make 156, all 0.5, so the scatter is the same
              // on each run. The value appended next is the 157th and decides the pattern; one
              // draw more or fewer in the scatter would shift it and select a different button.
              app.seams.random->values.assign(156, 0.5);
              app.seams.random->values.push_back(r);
              // Legends that tell themselves apart.
              for (int n = 1; n <= legemuster::anzahl; ++n)
                  app.writeFile("texte/leg-" + legemuster::dateistamm(n) + ".txt",
                                "{\\rtf1\\ansi Legende " + QByteArray::number(n) + " \\'e4\\par}");
              // Runs last, so that a test can overwrite or delete the legends written above, or
              // replace the whole random source.
              if (vorbereiten)
                  vorbereiten(app);
          })
    {
    }

    // "4 1 5 2 3 - - - -": the caption of each shown label, "-" for a hidden position;
    // a frame and its label must agree.
    QString muster() const
    {
        // isHidden() is asked rather than isVisible(), because it reports whether the widget
        // itself was hidden, whatever the state of its parents. A disagreement is returned as
        // text, so it appears in the output of the failing QCOMPARE.
        QStringList s;
        for (int k = 1; k <= 9; ++k) {
            if (steuerelement<Positionsrahmen>(t, "pos", k)->isHidden()
                != steuerelement<QLabel>(t, "num", k)->isHidden())
                return QStringLiteral("frame %1 and its label disagree").arg(k);
            s << (!steuerelement<QLabel>(t, "num", k)->isHidden() ? steuerelement<QLabel>(t, "num", k)->text()
                                                                  : QStringLiteral("-"));
        }
        return s.join(' ');
    }
    // Captions of buttons 1 to 7, in that order, for comparison as one list.
    QStringList beschriftungen() const
    {
        QStringList s;
        for (int n = 1; n <= 7; ++n)
            s << steuerelement<QRadioButton>(t, "Option", n)->text();
        return s;
    }
};

// Expected results of muster(), indexed by pattern number; index 0 is a filler because patterns
// count from 1. A column is a frame and its entry the number shown there: in pattern 2, "4 1 5 2
// 3" means that pos1 shows 4 and pos2 shows 1. Patterns 4 and 5 have equal rows, so only their
// legends tell them apart.
const char* const zeilen[] = {
    nullptr,
    "1 2 3 - - - - - -",
    "4 1 5 2 3 - - - -",
    "4 3 - 1 5 2 6 - -",
    "1 2 - - - 3 4 - -",
    "1 2 - - - 3 4 - -",
    "1 4 - - - 2 3 - -",
    "4 1 5 2 3 6 7 8 9",
};

} // namespace

// Qt Test runs each private slot; one with a companion ending in _data runs once per row of that
// companion. Each run builds its own Tisch, so no row depends on what another left behind.
class TestKartenlegenMuster : public QObject {
    Q_OBJECT

private slots:
    void patternTableIsComplete()
    {
        QStringList staemme;
        for (int n = 1; n <= 7; ++n)
            staemme << legemuster::dateistamm(n);
        QCOMPARE(staemme, (QStringList{"3karten", "beziehung", "absichten", "blinderfleck", "fegefeuer", "kleineskreuz",
                                       "pyramide"}));
        QCOMPARE(legemuster::legendendatei(1), QStringLiteral("\\texte\\leg-3karten.txt"));
        QCOMPARE(legemuster::beschriftungsdatei(7), QStringLiteral("\\texte\\opt-7.txt"));
        // 0 and 8 lie just outside the range 1 to 7 and must give an empty stem instead of reading
        // past the table.
        QCOMPARE(legemuster::dateistamm(0), QString());
        QCOMPARE(legemuster::dateistamm(8), QString());
    }

    // A line break ends a line and does not start a new one: "a\r\n" is one line, "a\r\n\r\n" is
    // two, the second empty, and empty input gives no line at all. The caption tests further down
    // build on these differences.
    void captionLinesAreReadAsTheOldFilesWrite_data()
    {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::addColumn<QStringList>("erwartet");
        QTest::newRow("one line") << QByteArray("3 Karten\r\n") << QStringList{"3 Karten"};
        QTest::newRow("no final break") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("empty") << QByteArray() << QStringList{};
        QTest::newRow("trailing empty line") << QByteArray("a\r\n\r\n") << QStringList{"a", ""};
        // The e of "Grüße" is written as \x65 because a plain e after \xdf would be taken as a
        // further hex digit of that escape. Byte 0x80 is the euro sign in Windows-1252 but a
        // control character in Latin-1, so this row tells the two decoders apart.
        QTest::newRow("Windows-1252") << QByteArray("Gr\xfc\xdf\x65 \x80\r\n") << QStringList{"Grüße €"};
        QTest::newRow("LF only") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    }
    void captionLinesAreReadAsTheOldFilesWrite()
    {
        QFETCH(QByteArray, inhalt);
        QFETCH(QStringList, erwartet);
        QCOMPARE(legemuster::textzeilen(inhalt), erwartet);
    }

    void eachPatternShowsItsPositionsAndNumbers_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("erwartet");
        for (int n = 1; n <= 7; ++n)
            QTest::addRow("pattern %d", n) << n << QString::fromLatin1(zeilen[n]);
    }
    void eachPatternShowsItsPositionsAndNumbers()
    {
        QFETCH(int, n);
        QFETCH(QString, erwartet);
        // 0.0 starts with pattern 1 and 0.99 with pattern 7, so the pattern under test is not the
        // one already showing and the selection has to do the work.
        Tisch tisch(n == 7 ? 0.0 : 0.99); // start from another pattern
        tisch.waehlen(n);
        QCOMPARE(tisch.t->ausgewaehltesLegemuster(), n);
        QCOMPARE(tisch.muster(), erwartet);
        // The ä also shows that the escape \'e4 in the RTF file was decoded and not displayed as
        // it stands.
        QCOMPARE(steuerelement<RichTextBox>(tisch.t, "legende")->text(), QStringLiteral("Legende %1 ä").arg(n));
        // Hidden labels are included: they keep a number even while their position is not shown.
        for (int k = 1; k <= 9; ++k)
            QCOMPARE(steuerelement<QLabel>(tisch.t, "num", k)->text().isEmpty(), false);
        QVERIFY(tisch.app.seams.messages->shown.isEmpty());
    }

    // Pairs in which leftovers would show. From 2 to 1, label 1 has to go back from 4 to 1; from 7
    // to 1, six positions have to disappear; from 3 to 6, label 6 changes from 6 to 2. From 4 to 5
    // the rows are equal, so the legend is what proves the change.
    void switchingBetweenPatternsNeverCarriesNumbersOver_data()
    {
        QTest::addColumn<int>("von");
        QTest::addColumn<int>("nach");
        QTest::newRow("7 to 1") << 7 << 1;
        QTest::newRow("2 to 1") << 2 << 1;
        QTest::newRow("3 to 6") << 3 << 6;
        QTest::newRow("4 to 5") << 4 << 5;
        QTest::newRow("6 to 7") << 6 << 7;
    }
    void switchingBetweenPatternsNeverCarriesNumbersOver()
    {
        QFETCH(int, von);
        QFETCH(int, nach);
        Tisch tisch;
        tisch.waehlen(von);
        QCOMPARE(tisch.muster(), QString::fromLatin1(zeilen[von]));
        tisch.waehlen(nach);
        QCOMPARE(tisch.muster(), QString::fromLatin1(zeilen[nach]));
        QCOMPARE(steuerelement<RichTextBox>(tisch.t, "legende")->text(), QStringLiteral("Legende %1 ä").arg(nach));
        // No pattern gives labels 8 and 9 another number, so they must read the same after any of
        // these switches, shown or hidden.
        QCOMPARE(steuerelement<QLabel>(tisch.t, "num", 8)->text(), QStringLiteral("8"));
        QCOMPARE(steuerelement<QLabel>(tisch.t, "num", 9)->text(), QStringLiteral("9"));
    }

    void changingThePatternLeavesTheCardsWhereTheyLie()
    {
        Tisch tisch(0.99); // pattern 7
        Form_kartenlegen* t = tisch.t;
        // Card 10 is put on a frame that pattern 1 hides, the case in which a card tied to its
        // frame would move or vanish with it.
        tischkarte(t, 10)->moveTwips(8160, 9240); // on pos9
        tisch.waehlen(1);
        QVERIFY(!steuerelement<Positionsrahmen>(t, "pos", 9)->isVisible());
        QCOMPARE(tischkarte(t, 10)->leftTwips(), 8160.0);
        QCOMPARE(tischkarte(t, 10)->topTwips(), 9240.0);
    }

    void showingAPatternWhoseButtonIsNotSelectedOnlyResetsTheNumbers()
    {
        Tisch tisch; // pattern 4
        Form_kartenlegen* t = tisch.t;
        QCOMPARE(t->ausgewaehltesLegemuster(), 4);
        QCOMPARE(tisch.muster(), QStringLiteral("1 2 - - - 3 4 - -"));
        // Called directly, with button 4 still selected. The labels fall back to their own
        // indices, so frames 6 and 7 read 6 and 7 instead of 3 and 4, while the shown frames
        // remain those of pattern 4.
        t->legemuster_zeigen(7);
        QCOMPARE(tisch.muster(), QStringLiteral("1 2 - - - 6 7 - -"));
        QCOMPARE(t->ausgewaehltesLegemuster(), 4);
        steuerelement<QLabel>(t, "num", 8)->setText("x");
        t->nummern_zuruecksetzen();
        QCOMPARE(steuerelement<QLabel>(t, "num", 8)->text(), QStringLiteral("x")); // 8 and 9 are never renumbered
    }

    // The rows fit the whole part of r * 7, plus 1: 0.3 gives 2.1 and so pattern 3, 0.8 gives 5.6
    // and so pattern 6. The values around 1/7 test a boundary; 0.1428 * 7 is 0.9996, still pattern
    // 1.
    void startUpDrawsEachPatternFromTheRandomNumber_data()
    {
        QTest::addColumn<double>("r");
        QTest::addColumn<int>("n");
        QTest::newRow("0") << 0.0 << 1;
        QTest::newRow("just below 1/7") << 0.1428 << 1;
        // The small addition keeps the value above the boundary whatever the rounding of 1/7 does.
        QTest::newRow("1/7") << 1.0 / 7 + 1e-12 << 2;
        QTest::newRow("0.3") << 0.3 << 3;
        QTest::newRow("0.5") << 0.5 << 4;
        QTest::newRow("0.6") << 0.6 << 5;
        QTest::newRow("0.8") << 0.8 << 6;
        // The largest double below 1 must still give 7, not an eighth pattern.
        QTest::newRow("just below 1") << std::nextafter(1.0, 0.0) << 7;
    }
    void startUpDrawsEachPatternFromTheRandomNumber()
    {
        QFETCH(double, r);
        QFETCH(int, n);
        Tisch tisch(r);
        QCOMPARE(tisch.t->ausgewaehltesLegemuster(), n);
        QCOMPARE(tisch.muster(), QString::fromLatin1(zeilen[n]));
        QCOMPARE(steuerelement<RichTextBox>(tisch.t, "legende")->text(), QStringLiteral("Legende %1 ä").arg(n));
        // Opening the table is expected to reseed exactly twice, so a load that reseeds more or
        // less often fails here.
        QCOMPARE(tisch.app.seams.random->reseeds, 2);
        int gewaehlt = 0;
        // Each checked button adds 1, so the sum proves that the choice left exactly one selected.
        for (int k = 1; k <= 7; ++k)
            gewaehlt += steuerelement<QRadioButton>(tisch.t, "Option", k)->isChecked();
        QCOMPARE(gewaehlt, 1);
    }

    void everyPatternTurnsUpOverManyLoads()
    {
        // Replaces the prepared values with Qt's real random source, since a fixed list would draw
        // the same pattern each time.
        Tisch tisch(0.5, [](TestApp& app) { app.seams.platform->random = std::move(ui::makeQtPlatform()->random); });
        QSet<int> gesehen;
        // Stops as soon as all seven have turned up. With even, independent draws, the chance that
        // one is still missing after 400 loads is about 7 * (6/7)^400, far below anything that
        // would make the test fail by luck.
        for (int i = 0; i < 400 && gesehen.size() < 7; ++i) {
            // The pointer is fetched anew in each round because the previous table was deleted;
            // tisch.t has to follow, as muster() reads through it.
            Form_kartenlegen* t = tisch.t = tisch.main->fensterKartenlegen();
            const int n = t->ausgewaehltesLegemuster();
            QVERIFY(n >= 1 && n <= 7);
            QCOMPARE(tisch.muster(), QString::fromLatin1(zeilen[n]));
            gesehen.insert(n);
            // Closing the table and opening it again loads it afresh.
            delete MDIForm1::rahmen(t);
            tisch.main->zeigeKartenlegen();
        }
        // The table it pointed to was deleted in the last round, so the pointer is cleared instead
        // of being left dangling.
        tisch.t = nullptr;
        QCOMPARE(gesehen.size(), 7);
    }

    // The last line of a file becomes the caption: three lines give "drei", and a trailing empty
    // line gives an empty caption. An empty file has no last line, so the button keeps its
    // built-in "opt4".
    void captionsComeFromTheCaptionFiles_data()
    {
        QTest::addColumn<int>("datei");
        QTest::addColumn<QByteArray>("inhalt");
        QTest::addColumn<QString>("beschriftung");
        QTest::newRow("one line") << 2 << QByteArray("Beziehung\r\n") << "Beziehung";
        QTest::newRow("three lines") << 3 << QByteArray("eins\r\nzwei\r\ndrei\r\n") << "drei";
        QTest::newRow("empty file") << 4 << QByteArray() << "opt4";
        QTest::newRow("trailing empty line") << 5 << QByteArray("Fegefeuer\r\n\r\n") << "";
        QTest::newRow("Windows-1252") << 6 << QByteArray("Kleines Kreuz \xfc\r\n") << "Kleines Kreuz ü";
    }
    void captionsComeFromTheCaptionFiles()
    {
        QFETCH(int, datei);
        QFETCH(QByteArray, inhalt);
        QFETCH(QString, beschriftung);
        Tisch tisch(0.5, [&](TestApp& app) {
            for (int n = 1; n <= 7; ++n)
                app.writeFile(QStringLiteral("texte/opt-%1.txt").arg(n), "Muster " + QByteArray::number(n) + "\r\n");
            // Overwrites one of the seven files just written, so it has to come after the loop.
            // The other six show that the special file affects its own button alone.
            app.writeFile(QStringLiteral("texte/opt-%1.txt").arg(datei), inhalt);
        });
        QStringList erwartet;
        for (int n = 1; n <= 7; ++n)
            erwartet << (n == datei ? beschriftung : QStringLiteral("Muster %1").arg(n));
        QCOMPARE(tisch.beschriftungen(), erwartet);
        QVERIFY(tisch.app.seams.messages->shown.isEmpty());
    }

    // Files are read from 1 upwards and reading ends at the first gap: without file 3, buttons 1
    // and 2 have their captions, while 3 to 7 keep the built-in ones although files 4 to 7 exist.
    void aMissingCaptionFileStopsTheCaptionsWithOneMessage_data()
    {
        QTest::addColumn<int>("fehlt");
        QTest::addColumn<QStringList>("erwartet");
        QTest::newRow("file 1") << 1 << QStringList{"opt1", "opt2", "opt3", "opt4", "opt5", "opt6", "opt7"};
        QTest::newRow("file 3") << 3 << QStringList{"Muster 1", "Muster 2", "opt3", "opt4", "opt5", "opt6", "opt7"};
        QTest::newRow("file 7") << 7 << QStringList{"Muster 1", "Muster 2", "Muster 3", "Muster 4",
                                                    "Muster 5", "Muster 6", "opt7"};
    }
    void aMissingCaptionFileStopsTheCaptionsWithOneMessage()
    {
        QFETCH(int, fehlt);
        QFETCH(QStringList, erwartet);
        Tisch tisch(0.99, [&](TestApp& app) {
            // Two lines per file, so a reader that took the first would show "alt".
            for (int n = 1; n <= 7; ++n)
                app.writeFile(QStringLiteral("texte/opt-%1.txt").arg(n),
                              "alt\r\nMuster " + QByteArray::number(n) + "\r\n");
            app.removeFile(QStringLiteral("texte/opt-%1.txt").arg(fehlt));
        });
        QCOMPARE(tisch.beschriftungen(), erwartet);
        QCOMPARE(tisch.app.seams.messages->shown.size(), 1);
        const ShownMessage m = tisch.app.seams.messages->shown.first();
        QCOMPARE(m.text, QStringLiteral("Datei nicht gefunden ... Optionen konnten nicht geladen werden"));
        QCOMPARE(m.title, QStringLiteral("velmora"));
        // No icon here, unlike the missing legend, which is reported as critical.
        QCOMPARE(m.icon, ui::MessageBoxes::Icon::None);
        QVERIFY(!m.question);
        // The table opened all the same, with its pattern and legend.
        QVERIFY(MDIForm1::rahmen(tisch.t)->isVisible());
        QCOMPARE(tisch.t->ausgewaehltesLegemuster(), 7);
        QCOMPARE(tisch.muster(), QString::fromLatin1(zeilen[7]));
        QCOMPARE(steuerelement<RichTextBox>(tisch.t, "legende")->text(), QStringLiteral("Legende 7 ä"));
    }

    // However a button becomes selected, the table shows its pattern, and once: the
    // legend of pattern 2 is missing, so each run of the handler shows one message.
    void everyWayOfSelectingAPatternShowsIt_data()
    {
        QTest::addColumn<QString>("weg");
        // "Klick" and "Pfeiltaste" act as a user does, the two actions as assistive technology
        // does, and "setChecked" as code does.
        for (const char* weg : {"Klick", "Pfeiltaste", "toggleAction", "pressAction", "setChecked"})
            QTest::newRow(weg) << QString::fromLatin1(weg);
    }
    void everyWayOfSelectingAPatternShowsIt()
    {
        QFETCH(QString, weg);
        Tisch tisch(0.5, [](TestApp& app) { app.removeFile("texte/leg-" + legemuster::dateistamm(2) + ".txt"); });
        Form_kartenlegen* t = tisch.t;
        QCOMPARE(t->ausgewaehltesLegemuster(), 4);
        const auto waehlen = [&](int n) {
            QRadioButton* knopf = steuerelement<QRadioButton>(t, "Option", n);
            if (weg == QLatin1String("Klick")) {
                tisch.waehlen(n);
            } else if (weg == QLatin1String("Pfeiltaste")) {
                // Up from the selected button below it, as in any group of option buttons.
                QRadioButton* darunter = steuerelement<QRadioButton>(t, "Option", n + 1);
                QVERIFY(darunter->isChecked());
                darunter->setFocus();
                // Focus can arrive late, and a key sent before that would miss the button.
                QTRY_COMPARE(QApplication::focusWidget(), darunter);
                QTest::keyClick(darunter, Qt::Key_Up);
            } else if (weg == QLatin1String("setChecked")) {
                knopf->setChecked(true);
            } else {
                QAccessibleInterface* zugang = QAccessible::queryAccessibleInterface(knopf);
                QVERIFY(zugang && zugang->actionInterface());
                zugang->actionInterface()->doAction(weg == QLatin1String("toggleAction")
                                                        ? QAccessibleActionInterface::toggleAction()
                                                        : QAccessibleActionInterface::pressAction());
            }
            // Waits because the press action runs as an animated click, which takes effect after
            // the call has returned.
            QTRY_COMPARE(t->ausgewaehltesLegemuster(), n);
        };

        waehlen(3);
        QCOMPARE(tisch.muster(), QString::fromLatin1(zeilen[3]));
        QCOMPARE(steuerelement<RichTextBox>(t, "legende")->text(), QStringLiteral("Legende 3 ä"));
        QVERIFY(tisch.app.seams.messages->shown.isEmpty());

        waehlen(2);
        // The button did become selected, yet the count is 1: a handler run twice for one
        // selection, say for both the click and the change of state, would give 2.
        QCOMPARE(tisch.app.seams.messages->shown.size(), 1);
        QVERIFY(
            tisch.app.seams.messages->shown.first().text.contains(QStringLiteral("leg-") + legemuster::dateistamm(2)));
        QCOMPARE(tisch.muster(), QString::fromLatin1(zeilen[3])); // ended before the pattern was shown

        // A click on the selected button shows its pattern again, as it always did.
        tisch.waehlen(2);
        // The checked state does not change on this click, so the second message shows that the
        // click itself runs the handler.
        QCOMPARE(tisch.app.seams.messages->shown.size(), 2);
    }

    void aMissingLegendAtStartUpIsReportedAndEndsTheLoad()
    {
        // The draw 0.5 selects pattern 4, whose legend is the one removed.
        Tisch tisch(0.5, [](TestApp& app) { app.removeFile("texte/leg-blinderfleck.txt"); });
        Form_kartenlegen* t = tisch.t;
        QCOMPARE(tisch.app.seams.messages->shown.size(), 1);
        const ShownMessage m = tisch.app.seams.messages->shown.first();
        QCOMPARE(m.icon, ui::MessageBoxes::Icon::Critical);
        QVERIFY(m.text.startsWith(QStringLiteral("Datei nicht gefunden")));
        QVERIFY(m.text.contains(QStringLiteral("leg-blinderfleck.txt")));
        // Button 4 is selected, but the pattern was not shown and the captions not read.
        QCOMPARE(t->ausgewaehltesLegemuster(), 4);
        // All nine positions with their own numbers are the state before any pattern has been
        // applied.
        QCOMPARE(tisch.muster(), QStringLiteral("1 2 3 4 5 6 7 8 9"));
        QCOMPARE(steuerelement<QRadioButton>(t, "Option", 1)->text(), QStringLiteral("opt1"));
        QVERIFY(MDIForm1::rahmen(t)->isVisible());

        // The table stays usable: another pattern works, the missing one is reported again.
        tisch.waehlen(2);
        QCOMPARE(tisch.muster(), QString::fromLatin1(zeilen[2]));
        tisch.waehlen(4);
        // One message from the start and one from this click; pattern 2 in between added none.
        QCOMPARE(tisch.app.seams.messages->shown.size(), 2);
        QCOMPARE(tisch.muster(), QString::fromLatin1(zeilen[2])); // ended before the pattern was shown
        QCOMPARE(steuerelement<RichTextBox>(t, "legende")->text(), QStringLiteral("Legende 2 ä"));
    }
};

// Supplies main() with a QApplication. The moc include after it is needed because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TestKartenlegenMuster)
#include "tst_kartenlegen_muster.moc"
