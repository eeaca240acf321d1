// Reversed cards: the setting, the shuffle that lays them, the turn, the Legebild, the
// saved reading, the journal and the way back onto the table.
#include "app/MDIForm1.h"
#include "catalogue/Einstellungen.h"
#include "catalogue/Katalog.h"
#include "catalogue/Legebild.h"
#include "catalogue/Legemuster.h"
#include "editor/Form_editor.h"
#include "journal/Form_legungen.h"
#include "rtf/DocumentProperties.h"
#include "rtf/RtfReader.h"
#include "support/Editor.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "support/Tisch.h"
#include "table/Form_kartenlegen.h"
#include "table/Legebildaufnahme.h"
#include "table/Tischkarte.h"
#include "ui/PictureBox.h"
#include "ui/RichTextBox.h"
#include "ui/XdgFolders.h"
#include "viewer/Form_tarotkarte.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeView>

#include <deque>
#include <random>

using testsupport::bild;
using testsupport::editorknopf;
using testsupport::editortext;
using testsupport::steuerelement;
using testsupport::thema;
using testsupport::tischkarte;

namespace {

using Belegungen = QList<legebild::Belegung>;

// What a seeded random source gives: the scatter's 156 numbers, then one per card.
std::deque<double> gesaet(unsigned saat, int anzahl = 156 + 78)
{
    // The same seed gives the same numbers on each call, so a test can work out beforehand which
    // cards mischen() will lay reversed. The engine's sequence is fixed by the C++ standard, but
    // the distribution's is not. Which cards a seed turns can therefore differ between standard
    // libraries, and tests that need a certain card reversed search for a seed instead of naming
    // one.
    std::mt19937 erzeuger(saat);
    std::uniform_real_distribution<double> gleich(0.0, 1.0);
    std::deque<double> werte;
    for (int i = 0; i < anzahl; ++i)
        werte.push_back(gleich(erzeuger));
    return werte;
}

// The cards a seeded shuffle lays reversed.
QList<int> umgekehrtNachSaat(const std::deque<double>& werte)
{
    // Expects at least 234 numbers. The first 156 belong to the scatter; card 1 then reads index
    // 156, card 75 index 230 and card 78 index 233. A value of 0.49 lays the card reversed, 0.5
    // leaves it upright.
    QList<int> karten;
    for (int n = 1; n <= katalog::anzahlKarten; ++n)
        if (werte[std::size_t(156 + n - 1)] < 0.5)
            karten << n;
    return karten;
}

// Mirroring on both axes is a half turn: pixel (x, y) moves to (width-1-x, height-1-y). Nothing is
// resampled, so the result can be compared pixel for pixel.
QImage gedreht(const QImage& bild) { return bild.mirrored(true, true); }

QString eigenschaft(const RichTextBox& box, const char16_t* name)
{
    return rtf::propertyValue(box.documentProperties(), QStringView(name));
}

// Adds to the shared table fixture what the tests on reversed cards need: the setting, a seeded
// shuffle, keyboard moves, and the pictures and titles to compare. The constructors are inherited,
// so it is set up just as its base is.
struct Tisch : testsupport::Tisch {
    using testsupport::Tisch::Tisch;

    QAction* einstellung() const { return steuerelement<QAction>(main, "umgekehrteKarten"); }
    void einschalten()
    {
        // trigger() toggles, so on a setting that is already on it would switch it off. It also
        // runs what is connected to the action, as a user's choice in the menu does.
        if (!einstellung()->isChecked())
            einstellung()->trigger();
        QVERIFY(einstellung()->isChecked());
    }
    void mischen(unsigned saat)
    {
        // The numbers must be in place before the click that draws them. The whole supply is
        // replaced, so nothing left from an earlier shuffle shifts the sequence. All 234 are given
        // even when reversed cards are off and only 156 are drawn.
        app.seams.random->values = gesaet(saat);
        QTest::mouseClick(steuerelement<QPushButton>(t, "Com_mischen"), Qt::LeftButton);
    }
    // Ascending by card number, the same order as umgekehrtNachSaat(), so the two lists can be
    // compared directly.
    QList<int> umgekehrte() const
    {
        QList<int> karten;
        for (int n = 1; n <= katalog::anzahlKarten; ++n)
            if (tischkarte(t, n)->umgekehrt())
                karten << n;
        return karten;
    }
    // Lays card n on position `nummer` of the selected pattern by keyboard, as a user would.
    void legen(int n, int nummer) { QTest::keyClick(tischkarte(t, n), Qt::Key(Qt::Key_0 + nummer)); }
    // The key goes straight to the card's widget, so the focus need not be moved there first.
    void aufdecken(int n) { QTest::keyClick(tischkarte(t, n), Qt::Key_Return); }
    // The unturned reference pictures: the kartens folder holds what a card on the table shows,
    // the karten folder what the viewer shows. For a reversed card the tests pass them through
    // gedreht().
    QImage gesicht(int n) const { return bild(pfad(QStringLiteral("kartens/karte%1.gif").arg(n))); }
    QImage grossesBild(int n) const { return bild(pfad(QStringLiteral("karten/karte%1.gif").arg(n))); }
    QImage betrachterbild() const
    {
        return bild(steuerelement<PictureBox>(main->fensterTarotkarte(), "Picture_karte")->picture());
    }
    // The title is the first paragraph of the viewer's text, so a mark found here stands in the
    // title and not somewhere in the description below it.
    QString betrachtertitel() const
    {
        return steuerelement<RichTextBox>(main->fensterTarotkarte(), "RTB_karte")->document()->firstBlock().text();
    }
};

} // namespace

// Tests that need a table build their own, so no cards or windows carry over from one to the next.
// What they share is the config folder, and init() clears the settings file in it.
class TstUmgekehrt : public QObject {
    Q_OBJECT

private:
    // A member, because the folder has to outlive every test that reads or writes the settings; it
    // is deleted together with the test object.
    QTemporaryDir konfiguration_;

private slots:
    // Qt Test runs this once, before the first test, so the variable is set before any table reads
    // its settings.
    void initTestCase()
    {
        // Never the user's own settings: a config folder of this test run.
        QVERIFY(konfiguration_.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(konfiguration_.path()));
        QVERIFY(einstellungen::datei().startsWith(konfiguration_.path()));
    }

    // Qt Test runs this before each test function and again before each data row. Removing a file
    // that does not exist merely returns false, so the first run needs no special case.
    void init()
    {
        // Each test begins as a first start: the setting never made.
        QFile::remove(einstellungen::datei());
    }

    // ------------------------------------------------------------ the positions property

    void positionen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("gueltig");
        QTest::addColumn<Belegungen>("belegungen");
        // An entry is position, card and state, joined by colons, with semicolons between entries.
        // "1:18:offen" becomes {1, 18, true, false}: position 1, card 18, face up, upright. A
        // fourth field "umgekehrt" sets the last flag.
        QTest::newRow("alt") << "1:18:offen;2:5:verdeckt" << true
                             << Belegungen{{1, 18, true, false}, {2, 5, false, false}};
        QTest::newRow("umgekehrt") << "1:75:offen:umgekehrt" << true << Belegungen{{1, 75, true, true}};
        QTest::newRow("gemischt") << "1:75:offen:umgekehrt;2:5:verdeckt;3:33:verdeckt:umgekehrt" << true
                                  << Belegungen{{1, 75, true, true}, {2, 5, false, false}, {3, 33, false, true}};
        // Empty text is valid and gives an empty list, which is not the same as the empty optional
        // that bad text gives.
        QTest::newRow("leer") << "" << true << Belegungen{};
        // From here on the text must be refused. The fourth field may only be the exact lower-case
        // word, and upright is expressed by leaving the field out, not by a word, a number or an
        // empty field. The last row shows that one bad entry rejects the whole text, so no
        // half-read spread comes back.
        QTest::newRow("aufrecht als Wort") << "1:75:offen:aufrecht" << false << Belegungen{};
        QTest::newRow("leeres viertes Feld") << "1:75:offen:" << false << Belegungen{};
        QTest::newRow("Großschreibung") << "1:75:offen:Umgekehrt" << false << Belegungen{};
        QTest::newRow("Zahl") << "1:75:offen:1" << false << Belegungen{};
        QTest::newRow("fünftes Feld") << "1:75:offen:umgekehrt:umgekehrt" << false << Belegungen{};
        QTest::newRow("ein schlechter Eintrag von zweien") << "1:75:offen;2:5:offen:kopfueber" << false << Belegungen{};
    }
    void positionen()
    {
        QFETCH(QString, text);
        QFETCH(bool, gueltig);
        QFETCH(Belegungen, belegungen);
        const std::optional<Belegungen> gelesen = legebild::positionenLesen(text);
        QCOMPARE(gelesen.has_value(), gueltig);
        // Refused text leaves the optional empty, so the dereference below must not be reached.
        if (!gueltig)
            return;
        QCOMPARE(*gelesen, belegungen);
        // Written back, every form reads as it was written: no upright card gains a fourth field.
        QCOMPARE(legebild::positionenText(*gelesen), text);
    }

    // ------------------------------------------------------------ the setting and the shuffle

    void ohneEinstellungMischtEsWieBisher()
    {
        Tisch tisch;
        QVERIFY(!tisch.einstellung()->isChecked());
        QVERIFY(!tisch.t->umgekehrteKarten());
        // Only the difference is compared, so numbers drawn before this shuffle do not matter.
        const int vorher = tisch.app.seams.random->drawn;
        tisch.mischen(7);
        // The scatter's numbers and no more: seeded shuffles lie as they always lay.
        QCOMPARE(tisch.app.seams.random->drawn - vorher, 156);
        QVERIFY(tisch.umgekehrte().isEmpty());

        // The pattern is chosen before the card is laid, because the digit key means a position of
        // the selected pattern.
        tisch.waehlen(1);
        tisch.legen(75, 1);
        tisch.aufdecken(75);
        QCOMPARE(bild(tischkarte(tisch.t, 75)->picture()), tisch.gesicht(75));
        QCOMPARE(tischkarte(tisch.t, 75)->accessibleName(), katalog::beschriftung(75));
        // Neither key nor context menu turns a card while reversed cards are not in play.
        QTest::keyClick(tischkarte(tisch.t, 75), Qt::Key_U);
        QVERIFY(!tischkarte(tisch.t, 75)->umgekehrt());
        // The local and the global point are the same spot on the card, as they would be in a real
        // click. sendEvent() hands the event over directly, without the event queue.
        QContextMenuEvent klick(QContextMenuEvent::Mouse, QPoint(5, 5),
                                tischkarte(tisch.t, 75)->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(tischkarte(tisch.t, 75), &klick);
        QVERIFY(!steuerelement<QMenu>(tisch.t, "kartenmenue")->isVisible());
        QCOMPARE(legebild::positionenText(tisch.t->legebildAufnehmen().belegungen), QStringLiteral("1:75:offen"));
        // Nothing was written to the settings.
        QVERIFY(!QFile::exists(einstellungen::datei()));
    }

    void einstellungBleibtUeberDenNeustart()
    {
        {
            // The inner block ends the first program before the second starts, so only the
            // settings file can carry the choice across.
            Tisch tisch;
            tisch.einschalten();
            QVERIFY(tisch.t->umgekehrteKarten());
        }
        // In the config folder, never in the application folder.
        QVERIFY(QFile::exists(einstellungen::datei()));
        QCOMPARE(QFileInfo(einstellungen::datei()).absolutePath(), ui::configFolder());
        {
            Tisch tisch;
            QVERIFY(tisch.einstellung()->isChecked());
            QVERIFY(tisch.t->umgekehrteKarten());
            QVERIFY(!QDir(tisch.app.folder()).entryList().contains(QStringLiteral("velmora.conf")));
            // Switching off must be written too, not only switching on. After the block the table
            // is gone, and the last check reads the stored value without it.
            tisch.einstellung()->trigger();
            QVERIFY(!tisch.t->umgekehrteKarten());
        }
        QVERIFY(!einstellungen::umgekehrteKarten());
    }

    void einstellungOhneSchreibbarenOrdner()
    {
        // A file where the config folder should be: the setting cannot be kept.
        QTemporaryDir ort;
        // The temporary QFile closes at the end of the statement and leaves an empty file behind.
        // A path that names a file cannot have folders or files created beneath it, so saving
        // fails whatever rights the user has.
        QFile(ort.filePath(QStringLiteral("datei"))).open(QIODevice::WriteOnly);
        const QByteArray vorher = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(ort.filePath(QStringLiteral("datei"))));
        Tisch tisch;
        tisch.einstellung()->trigger();
        // Put back before the first check, because a failing QCOMPARE leaves the function at once
        // and the tests that follow would then run with the unusable folder.
        qputenv("XDG_CONFIG_HOME", vorher);
        // Said once, and it holds all the same until the program ends.
        QCOMPARE(tisch.app.seams.messages->shown.size(), 1);
        QCOMPARE(tisch.app.seams.messages->shown.first().text.section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("Die Einstellung konnte nicht gespeichert werden"));
        // The failed save must not undo the choice: both the menu entry and the table still have
        // it.
        QVERIFY(tisch.einstellung()->isChecked());
        QVERIFY(tisch.t->umgekehrteKarten());
    }

    void etwaDieHaelfteLiegtUmgekehrt()
    {
        Tisch tisch;
        tisch.einschalten();
        constexpr int saaten = 150;
        int umgekehrt = 0;
        for (unsigned saat = 1; saat <= saaten; ++saat) {
            // The expectation is worked out from the seed alone, apart from the table, and
            // mischen() expands the same seed again for the program.
            const std::deque<double> werte = gesaet(saat);
            const int vorher = tisch.app.seams.random->drawn;
            tisch.mischen(saat);
            QCOMPARE(tisch.app.seams.random->drawn - vorher, 156 + 78);
            // The very cards the seed gives, and every one face down.
            QCOMPARE(tisch.umgekehrte(), umgekehrtNachSaat(werte));
            // The name read out for a face-down card must give away neither the card nor that it
            // lies reversed.
            for (int n = 1; n <= katalog::anzahlKarten; ++n)
                QCOMPARE(tischkarte(tisch.t, n)->accessibleName(), QStringLiteral("Verdeckte Karte"));
            umgekehrt += int(tisch.umgekehrte().size());
        }
        const double anteil = double(umgekehrt) / (saaten * katalog::anzahlKarten);
        qInfo("Anteil umgekehrter Karten über %d Mischungen: %.4f", saaten, anteil);
        // 150 shuffles of 78 cards make 11700 draws. The share then has a standard deviation of
        // about 0.0046, so the limits lie more than six deviations from one half. The seeds are
        // fixed, so the share does not change from run to run with the same standard library.
        QVERIFY2(anteil > 0.47 && anteil < 0.53, qPrintable(QString::number(anteil)));
    }

    // ------------------------------------------------------------ turning

    void aufdeckenZeigtDasGesichtGedreht()
    {
        Tisch tisch;
        tisch.einschalten();
        // A seed that lays card 75 reversed and card 33 upright.
        unsigned saat = 1;
        // About one seed in four fits, so the search is short. One reversed and one upright card
        // from the same shuffle show that the turn belongs to the card and not to the whole table.
        while (!umgekehrtNachSaat(gesaet(saat)).contains(75) || umgekehrtNachSaat(gesaet(saat)).contains(33))
            ++saat;
        tisch.mischen(saat);
        QVERIFY(tischkarte(tisch.t, 75)->umgekehrt());
        // Face down, it shows the very same back as every other card.
        QVERIFY(tisch.zeigtRueckseite(75));

        tisch.waehlen(1);
        tisch.legen(75, 1);
        tisch.legen(33, 2);
        tisch.aufdecken(75);
        QCOMPARE(bild(tischkarte(tisch.t, 75)->picture()), gedreht(tisch.gesicht(75)));
        // 75 is the card's number in the catalogue; the 18 belongs to its caption. The accessible
        // name adds the orientation after a comma, the viewer's title in brackets.
        QCOMPARE(tischkarte(tisch.t, 75)->accessibleName(), QStringLiteral("18. Der Mond, umgekehrt"));
        QCOMPARE(tischkarte(tisch.t, 75)->accessibleDescription(), QStringLiteral("auf Position 1"));
        QCOMPARE(tisch.betrachterbild(), gedreht(tisch.grossesBild(75)));
        QCOMPARE(tisch.betrachtertitel(), QStringLiteral("18. Der Mond (umgekehrt)"));
        // The text is the card's own, with nothing but the mark after its title.
        const QString text = tisch.main->fensterTarotkarte()->kartentext();
        // This holds only as long as the card's own text does not contain the word, since every
        // occurrence is counted.
        QCOMPARE(text.count(QStringLiteral("umgekehrt")), 1);

        // The viewer has just shown a turned picture, so this also checks that the half turn does
        // not stick to the next card.
        tisch.aufdecken(33);
        QCOMPARE(bild(tischkarte(tisch.t, 33)->picture()), tisch.gesicht(33));
        QCOMPARE(tisch.betrachterbild(), tisch.grossesBild(33));
        QVERIFY(!tisch.betrachtertitel().contains(QStringLiteral("umgekehrt")));

        // U turns the focused face-up card; the viewer follows.
        QTest::keyClick(tischkarte(tisch.t, 33), Qt::Key_U);
        QVERIFY(tischkarte(tisch.t, 33)->umgekehrt());
        QCOMPARE(bild(tischkarte(tisch.t, 33)->picture()), gedreht(tisch.gesicht(33)));
        QCOMPARE(tisch.betrachterbild(), gedreht(tisch.grossesBild(33)));
        QTest::keyClick(tischkarte(tisch.t, 33), Qt::Key_U);
        QVERIFY(!tischkarte(tisch.t, 33)->umgekehrt());
        QCOMPARE(bild(tischkarte(tisch.t, 33)->picture()), tisch.gesicht(33));

        // The context menu by mouse: its entry shows and turns the orientation.
        auto* menue = steuerelement<QMenu>(tisch.t, "kartenmenue");
        // mitte() is in table coordinates, while the event wants a point inside the card, so the
        // card's corner is subtracted: a centre at (140, 200) on a card at (100, 120) gives (40,
        // 80).
        QContextMenuEvent klick(QContextMenuEvent::Mouse, tisch.mitte(75) - tischkarte(tisch.t, 75)->pos(),
                                tisch.t->mapToGlobal(tisch.mitte(75)));
        QCoreApplication::sendEvent(tischkarte(tisch.t, 75), &klick);
        QTRY_VERIFY(menue->isVisible());
        QAction* eintrag = steuerelement<QAction>(tisch.t, "umgekehrt");
        QVERIFY(eintrag->isChecked());
        eintrag->trigger();
        // Triggering the action directly does not close the menu as a click on the entry would.
        // Left open, it would spoil the check below that a face-down card opens none.
        menue->close();
        QVERIFY(!tischkarte(tisch.t, 75)->umgekehrt());
        QCOMPARE(bild(tischkarte(tisch.t, 75)->picture()), tisch.gesicht(75));
        QCOMPARE(tischkarte(tisch.t, 75)->accessibleName(), katalog::beschriftung(75));

        // A face-down card has no menu and does not turn by key.
        QContextMenuEvent aufVerdeckte(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                       tischkarte(tisch.t, 10)->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(tischkarte(tisch.t, 10), &aufVerdeckte);
        QVERIFY(!menue->isVisible());
        // How card 10 lies depends on the seed found above, so it is compared with its state
        // before the key and not with a fixed value.
        const bool vorher = tischkarte(tisch.t, 10)->umgekehrt();
        QTest::keyClick(tischkarte(tisch.t, 10), Qt::Key_U);
        QCOMPARE(tischkarte(tisch.t, 10)->umgekehrt(), vorher);
    }

    // ------------------------------------------------------------ the Legebild

    void legebildZeichnetUmgekehrteGedreht()
    {
        TestApp app;
        const QString ordner = app.folder();
        using legebild::GelegteKarte;
        // The empty pattern is the baseline from which the card's place is found. Drawing needs
        // only the folder with the card pictures, so no window is opened here.
        const QImage leer = legebild::zeichnen(1, {}, ordner);
        const QImage aufrecht = legebild::zeichnen(1, {GelegteKarte{1, 75, true, false}}, ordner);
        const QImage umgekehrt = legebild::zeichnen(1, {GelegteKarte{1, 75, true, true}}, ordner);
        // A face-down card draws its back either way.
        QCOMPARE(legebild::zeichnen(1, {GelegteKarte{1, 75, false, true}}, ordner),
                 legebild::zeichnen(1, {GelegteKarte{1, 75, false, false}}, ordner));
        QCOMPARE(aufrecht.size(), umgekehrt.size());
        // Where the card lies: every pixel the upright card changes on the empty frame.
        QRect karte;
        // The rectangle starts empty and grows by each pixel that differs, ending as the box
        // around all of them. It has to match the card's outline: if a strip were missing on one
        // side, the half turn would land shifted and the comparison below would fail.
        for (int y = 0; y < leer.height(); ++y)
            for (int x = 0; x < leer.width(); ++x)
                if (leer.pixel(x, y) != aufrecht.pixel(x, y))
                    karte |= QRect(x, y, 1, 1);
        QVERIFY(!karte.isEmpty());
        QCOMPARE(umgekehrt.copy(karte), gedreht(aufrecht.copy(karte)));
        // Everything else is the same picture.
        const auto ohneKarte = [&](QImage b) {
            b.setDevicePixelRatio(1); // the rectangle counts the picture's own pixels
            // The image was passed by value, so the pictures compared elsewhere stay untouched.
            // The painter is a temporary and has finished by the end of this statement, before the
            // image is returned.
            QPainter(&b).fillRect(karte, Qt::black);
            return b;
        };
        QCOMPARE(ohneKarte(umgekehrt), ohneKarte(aufrecht));

        legebild::Aufnahme a;
        a.beschriftung = QStringLiteral("&Drei Karten");
        a.anzahlPositionen = 3;
        a.belegungen = {{1, 75, true, true}, {2, 5, false, true}, {3, 33, true, false}};
        // Card 5 on position 2 is reversed but face down, and the list says only "verdeckt", so
        // its orientation is not revealed. The ampersand that marks a menu shortcut is dropped
        // from the heading.
        QCOMPARE(legebild::liste(a), QStringLiteral("Drei Karten\r\n1. 18. Der Mond (umgekehrt)\r\n2. verdeckt\r\n3. ")
                                         + katalog::beschriftung(33));
        QVERIFY(legebild::alternativtext(a).contains(QStringLiteral("Position 1: 18. Der Mond, umgekehrt;")));
    }

    // ------------------------------------------------------------ one reading, all the way

    void alleSindSichEinig()
    {
        Tisch tisch;
        tisch.einschalten();
        unsigned saat = 1;
        // Three cards for three cases: 75 reversed and turned up, 33 upright and turned up, 5
        // reversed and left face down. About one seed in eight fits.
        while (!umgekehrtNachSaat(gesaet(saat)).contains(75) || umgekehrtNachSaat(gesaet(saat)).contains(33)
               || !umgekehrtNachSaat(gesaet(saat)).contains(5))
            ++saat;
        tisch.mischen(saat);
        tisch.waehlen(1);
        tisch.legen(75, 1);
        tisch.legen(5, 2);
        tisch.legen(33, 3);
        tisch.aufdecken(75);
        tisch.aufdecken(33);

        const legebild::Aufnahme aufnahme = tisch.t->legebildAufnehmen();
        // The positions text records that face-down card 5 lies reversed, because the table is
        // later restored from it. The list for the reader keeps this back.
        QCOMPARE(legebild::positionenText(aufnahme.belegungen),
                 QStringLiteral("1:75:offen:umgekehrt;2:5:verdeckt:umgekehrt;3:33:offen"));
        QVERIFY(legebild::liste(aufnahme).contains(QStringLiteral("\r\n1. 18. Der Mond (umgekehrt)\r\n2. verdeckt")));

        // Saved by the editor.
        tisch.main->zeigeEditor();
        Form_editor* e = tisch.main->fensterEditor();
        editortext(e)->setFocus();
        thema(e)->setText(QStringLiteral("Mond"));
        QTest::keyClick(editortext(e), Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(eigenschaft(*editortext(e), legebild::eigenschaftPositionen),
                 QStringLiteral("1:75:offen:umgekehrt;2:5:verdeckt:umgekehrt;3:33:offen"));
        editorknopf(e, "Com_speichern")->click();
        const QString datei = tisch.pfad(QStringLiteral("legungen/legung_Mond_09.01.2020 - 14:05.rtf"));
        QVERIFY(QFileInfo::exists(datei));
        // A reading of the upright Mond beside it, for the search to tell apart.
        tisch.app.writeFile(QStringLiteral("legungen/legung_Aufrecht_08.01.2020 - 10:00.rtf"),
                            "{\\rtf1\\ansi{\\*\\userprops {\\propname Velmora-Legemuster}\\proptype3{\\staticval 1}"
                            "{\\propname Velmora-Positionen}\\proptype30{\\staticval 1:75:offen;2:33:offen}}"
                            "Aufrecht\\par}\r\n");
        // And one with the Mond upright beside another card that lay reversed.
        tisch.app.writeFile(QStringLiteral("legungen/legung_Daneben_07.01.2020 - 10:00.rtf"),
                            "{\\rtf1\\ansi{\\*\\userprops {\\propname Velmora-Legemuster}\\proptype3{\\staticval 1}"
                            "{\\propname Velmora-Positionen}\\proptype30{\\staticval 1:75:offen;2:33:offen:umgekehrt}}"
                            "Daneben\\par}\r\n");

        // The journal: the Karten column, the search, the statistics.
        steuerelement<QAction>(tisch.main, "legungen")->trigger();
        Form_legungen* j = tisch.main->fensterLegungen();
        // The journal goes on reading after its window exists, so the rows are complete only once
        // this has turned false.
        QTRY_VERIFY_WITH_TIMEOUT(!j->liestNoch(), 30000);
        QAbstractItemModel* modell = steuerelement<QTreeView>(j, "liste")->model();
        // Finds the row by its theme in column 1 and returns the cards in column 3, so the sort
        // order does not matter. A missing row gives "(fehlt)", which then shows up in the failed
        // comparison. Only rows the current search lets through are seen.
        const auto kartenVon = [&](const QString& thema) {
            for (int z = 0; z < modell->rowCount(); ++z)
                if (modell->index(z, 1).data().toString() == thema)
                    return modell->index(z, 3).data().toString();
            return QStringLiteral("(fehlt)");
        };
        // Only the two cards turned up are named; card 5 lies face down and is left out.
        QCOMPARE(kartenVon(QStringLiteral("Mond")),
                 QStringLiteral("18. Der Mond (umgekehrt), ") + katalog::beschriftung(33));
        QCOMPARE(kartenVon(QStringLiteral("Aufrecht")), QStringLiteral("18. Der Mond, ") + katalog::beschriftung(33));
        QTest::keyClicks(steuerelement<QLineEdit>(j, "suche"), QStringLiteral("mond umgekehrt"));
        // "Daneben" holds the Mond and a reversed card too, but not as one card. It must not
        // match, so both words have to be true of the same card.
        QTRY_COMPARE(modell->rowCount(), 1);
        QCOMPARE(modell->index(0, 1).data().toString(), QStringLiteral("Mond"));
        steuerelement<QLineEdit>(j, "suche")->clear();
        QTest::keyClicks(steuerelement<QLineEdit>(j, "suche"), QStringLiteral("umgekehrt"));
        // The word alone finds "Mond" through card 75 and "Daneben" through card 33; "Aufrecht"
        // has no reversed card.
        QTRY_COMPARE(modell->rowCount(), 2);
        steuerelement<QLineEdit>(j, "suche")->clear();
        QTRY_COMPARE(modell->rowCount(), 3);

        steuerelement<QPushButton>(j, "Com_statistik")->click();
        const QString ueberblick = steuerelement<QLabel>(j, "statistikUeberblick")->text();
        // Each of the three readings has cards 75 and 33 face up, which makes six. Reversed among
        // them are 75 in "Mond" and 33 in "Daneben". Card 5 is face down and counts in neither
        // number.
        QVERIFY2(ueberblick.contains(QStringLiteral("6 aufgedeckte Karten, davon 2 umgekehrt.")),
                 qPrintable(ueberblick));
        auto* tabelle = steuerelement<QTableWidget>(j, "statistikTabelle");
        QVERIFY(!tabelle->isColumnHidden(2));
        QCOMPARE(tabelle->horizontalHeaderItem(2)->text(), QStringLiteral("umgekehrt"));
        QMap<QString, QPair<QString, QString>> zeilen;
        // Keyed by card name, so the checks do not depend on how the table is sorted.
        for (int z = 0; z < tabelle->rowCount(); ++z)
            zeilen.insert(tabelle->item(z, 0)->text(), {tabelle->item(z, 1)->text(), tabelle->item(z, 2)->text()});
        QCOMPARE(zeilen.value(QStringLiteral("18. Der Mond")), qMakePair(QStringLiteral("3"), QStringLiteral("1")));
        QCOMPARE(zeilen.value(katalog::beschriftung(33)), qMakePair(QStringLiteral("3"), QStringLiteral("1")));

        // "Auf den Tisch", with reversed cards out of play now: the reading lies as it was.
        tisch.einstellung()->trigger();
        QVERIFY(!tisch.t->umgekehrteKarten());
        // Another seed with the setting off leaves every card upright, so any reversed card seen
        // after the reading is put back must come from the saved reading and not from the table's
        // earlier state.
        tisch.mischen(saat + 1000);
        QVERIFY(tisch.umgekehrte().isEmpty());
        // The second click on the button leaves the statistics again, so that the list can be
        // clicked.
        steuerelement<QPushButton>(j, "Com_statistik")->click();
        QTest::keyClicks(steuerelement<QLineEdit>(j, "suche"), QStringLiteral("Mond umgekehrt"));
        QTRY_COMPARE(modell->rowCount(), 1);
        auto* liste = steuerelement<QTreeView>(j, "liste");
        // visualRect() gives viewport coordinates, and the viewport is the widget that receives a
        // view's mouse events, so the click goes there and not to the view itself.
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualRect(modell->index(0, 1)).center());
        QVERIFY(j->ausgewaehlt() && j->ausgewaehlt()->thema == QStringLiteral("Mond"));
        QTRY_VERIFY(steuerelement<QPushButton>(j, "Com_tisch")->isEnabled());
        steuerelement<QPushButton>(j, "Com_tisch")->click();
        // The saved orientation wins over the setting, which is still off, and this includes card
        // 5, whose back does not show it.
        QVERIFY(tischkarte(tisch.t, 75)->umgekehrt() && tischkarte(tisch.t, 5)->umgekehrt());
        QVERIFY(!tischkarte(tisch.t, 33)->umgekehrt());
        QCOMPARE(bild(tischkarte(tisch.t, 75)->picture()), gedreht(tisch.gesicht(75)));
        QVERIFY(tisch.zeigtRueckseite(5));
        QCOMPARE(tischkarte(tisch.t, 75)->accessibleName(), QStringLiteral("18. Der Mond, umgekehrt"));
        QCOMPARE(legebild::positionenText(tisch.t->legebildAufnehmen().belegungen),
                 QStringLiteral("1:75:offen:umgekehrt;2:5:verdeckt:umgekehrt;3:33:offen"));
        // The viewer shows the last turned card as it lies: card 33, upright.
        QCOMPARE(tisch.betrachterbild(), tisch.grossesBild(33));
        // Turned up now, the face-down card shows itself reversed.
        tisch.t->karte_aufdecken(5);
        QCOMPARE(bild(tischkarte(tisch.t, 5)->picture()), gedreht(tisch.gesicht(5)));
        QCOMPARE(tisch.betrachterbild(), gedreht(tisch.grossesBild(5)));
    }

    // Checks that the reversed mark survives another word processor: the saved reading is
    // converted to ODT and back to RTF, then read again by the program's own reader.
    void libreOfficeBehaeltDieEigenschaft()
    {
        VELMORA_BRAUCHT_PROGRAMM("soffice", "libreoffice-writer-nogui");
        Tisch tisch;
        tisch.einschalten();
        unsigned saat = 1;
        while (!umgekehrtNachSaat(gesaet(saat)).contains(75))
            ++saat;
        tisch.mischen(saat);
        tisch.waehlen(1);
        tisch.legen(75, 1);
        tisch.aufdecken(75);
        tisch.main->zeigeEditor();
        Form_editor* e = tisch.main->fensterEditor();
        editortext(e)->setFocus();
        thema(e)->setText(QStringLiteral("Hin und her"));
        QTest::keyClick(editortext(e), Qt::Key_L, Qt::ControlModifier);
        editorknopf(e, "Com_speichern")->click();
        const QString datei = tisch.pfad(QStringLiteral("legungen/legung_Hin und her_09.01.2020 - 14:05.rtf"));
        QVERIFY(QFileInfo::exists(datei));

        // From our RTF through LibreOffice's document and back to RTF.
        QTemporaryDir aus;
        QProcess lo;
        // A profile of its own keeps the run away from the user's LibreOffice settings and from an
        // instance that may already be open. The second conversion uses the same profile.
        lo.start(QStandardPaths::findExecutable(QStringLiteral("soffice")),
                 {QStringLiteral("-env:UserInstallation=")
                      + QUrl::fromLocalFile(aus.filePath(QStringLiteral("profil"))).toString(),
                  QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("odt"),
                  QStringLiteral("--outdir"), aus.path(), datei});
        // A true result only says that the process has ended, not that it converted anything, so
        // the output file is checked as well. The long limit leaves room for a first start with an
        // empty profile.
        QVERIFY(lo.waitForFinished(180000));
        const QString odt = aus.filePath(QStringLiteral("legung_Hin und her_09.01.2020 - 14:05.odt"));
        QVERIFY2(QFileInfo::exists(odt), lo.readAllStandardError().constData());
        // A separate folder, so the RTF opened below can only come from the second conversion. The
        // converter keeps the base name and changes the extension.
        QTemporaryDir zurueck;
        lo.start(QStandardPaths::findExecutable(QStringLiteral("soffice")),
                 {QStringLiteral("-env:UserInstallation=")
                      + QUrl::fromLocalFile(aus.filePath(QStringLiteral("profil"))).toString(),
                  QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("rtf"),
                  QStringLiteral("--outdir"), zurueck.path(), odt});
        QVERIFY(lo.waitForFinished(180000));
        QFile rtfDatei(zurueck.filePath(QStringLiteral("legung_Hin und her_09.01.2020 - 14:05.rtf")));
        QVERIFY2(rtfDatei.open(QIODevice::ReadOnly), lo.readAllStandardError().constData());
        QTextDocument dokument;
        // One call fills the document and returns the properties, so the hidden positions and the
        // visible list are both checked from the same reading.
        const rtf::ReadResult gelesen = rtf::read(rtfDatei.readAll(), dokument);
        QVERIFY(gelesen.ok);
        QCOMPARE(rtf::propertyValue(gelesen.properties, QStringView(legebild::eigenschaftPositionen)),
                 QStringLiteral("1:75:offen:umgekehrt"));
        QVERIFY(dokument.toPlainText().contains(QStringLiteral("1. 18. Der Mond (umgekehrt)")));
    }
};

QTEST_MAIN(TstUmgekehrt)
#include "tst_umgekehrt.moc"
