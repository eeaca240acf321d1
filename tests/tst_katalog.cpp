// The deck's catalogue, the five card menus and showing a card in the viewer.
#include "app/MDIForm1.h"
#include "catalogue/Kartennamen.h"
#include "catalogue/Katalog.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "support/TextFormat.h"
#include "ui/PictureBox.h"
#include "ui/RichTextBox.h"
#include "viewer/Form_tarotkarte.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using testsupport::steuerelement;

namespace {

// Written out by hand from the deck's tables, not derived from the catalogue code.
const char* const kErwartet[79] = {
    nullptr,
    "As der Kelche",
    "2 Kelche (Liebe)",
    "3 Kelche (Fülle)",
    "4 Kelche (Üppigkeit)",
    "5 Kelche (Enttäuschung)",
    "6 Kelche (Genuss)",
    "7 Kelche (Verderbnis)",
    "8 Kelche (Trägheit)",
    "9 Kelche (Freude)",
    "10 Kelche (Sattheit)",
    "Prinzessin der Kelche",
    "Königin der Kelche",
    "Prinz der Kelche",
    "Ritter der Kelche",
    "As der Scheiben",
    "2 Scheiben (Wechsel)",
    "3 Scheiben (Arbeit)",
    "4 Scheiben (Macht)",
    "5 Scheiben (Quälerei)",
    "6 Scheiben (Erfolg)",
    "7 Scheiben (Fehlschlag)",
    "8 Scheiben (Umsicht)",
    "9 Scheiben (Gewinn)",
    "10 Scheiben (Reichtum)",
    "Prinzessin der Scheiben",
    "Königin der Scheiben",
    "Prinz der Scheiben",
    "Ritter der Scheiben",
    "As der Schwerter",
    "2 Schwerter (Frieden)",
    "3 Schwerter (Kummer)",
    "4 Schwerter (Waffenruhe)",
    "5 Schwerter (Niederlage)",
    "6 Schwerter (Wissenschaft)",
    "7 Schwerter (Vergeblichkeit)",
    "8 Schwerter (Einmischung)",
    "9 Schwerter (Grausamkeit)",
    "10 Schwerter (Untergang)",
    "Prinzessin der Schwerter",
    "Königin der Schwerter",
    "Prinz der Schwerter",
    "Ritter der Schwerter",
    "As der Stäbe",
    "2 Stäbe (Herrschaft)",
    "3 Stäbe (Tugend)",
    "4 Stäbe (Vollendung)",
    "5 Stäbe (Streben)",
    "6 Stäbe (Sieg)",
    "7 Stäbe (Tapferkeit)",
    "8 Stäbe (Schnelligkeit)",
    "9 Stäbe (Stärke)",
    "10 Stäbe (Unterdrückung)",
    "Prinzessin der Stäbe",
    "Königin der Stäbe",
    "Prinz der Stäbe",
    "Ritter der Stäbe",
    "0. Der Narr",
    "1. Der Magier",
    "2. Die Hohepriesterin",
    "3. Die Herrscherin",
    "4.. Der Herrscher",
    "5. Der Hierophant",
    "6. Die Liebenden",
    "7. Der Wagen",
    "8. Ausgleichung",
    "9. Der Eremit",
    "10. Glück",
    "11. Kraft",
    "12. Der Gehängte",
    "13. Tod",
    "14. Kunst",
    "15. Der Teufel",
    "16. Der Turm",
    "17. Der Stern",
    "18. Der Mond",
    "19. Die Sonne",
    "20. Das Aeon",
    "21. Das Universum",
};

QByteArray pngBytes(QSize size, QColor color)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// A card text in two fonts and sizes, with bold and italic passages.
const QByteArray kKartentext = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 Courier New;}}"
                               "{\\colortbl ;\\red0\\green0\\blue255;}"
                               "\\pard\\f0\\fs36\\b Testkarte\\b0\\par"
                               "\\f1\\fs18\\cf1\\i kursiv\\i0  und schlicht\\par}";

} // namespace

// Each test that needs windows builds its own TestApp and writes or removes card files before
// start(). Qt Test calls a slot ending in _data first and then its partner once for each row.
class TestKatalog : public QObject {
    Q_OBJECT

private slots:
    // Works out which card each menu entry must be: the third entry of "scheiben" is 15 + 2 = 17,
    // so it has to be named karte17 and read "3 Scheiben (Arbeit)". Menu and catalogue are both
    // held against the handwritten table, so a mistake they share still shows.
    void menusHoldEveryCardInOrder()
    {
        TestApp app;
        MDIForm1& main = app.start();
        const QList<QMenu*> menus = {steuerelement<QMenu>(&main, "gr_arkanum"), steuerelement<QMenu>(&main, "kelche"),
                                     steuerelement<QMenu>(&main, "scheiben"), steuerelement<QMenu>(&main, "schwerter"),
                                     steuerelement<QMenu>(&main, "staebe")};
        // First card number of each menu, in the order of the list above; the two must be changed
        // together.
        const int first[] = {57, 1, 15, 29, 43};
        int total = 0;
        for (int m = 0; m < menus.size(); ++m) {
            const QList<QAction*> items = menus[m]->actions();
            for (int i = 0; i < items.size(); ++i) {
                const int n = first[m] + i;
                QCOMPARE(items[i]->objectName(), QStringLiteral("karte%1").arg(n));
                QCOMPARE(items[i]->text(), QString::fromUtf8(kErwartet[n]));
                QCOMPARE(katalog::beschriftung(n), QString::fromUtf8(kErwartet[n]));
                ++total;
            }
        }
        // 4 * 14 suit cards and 22 trumps. The loops check the entries that are there, so a menu
        // that ends early would pass them; the total catches it.
        QCOMPARE(total, 78);
        QCOMPARE(steuerelement<QMenu>(&main, "gr_arkanum")->actions().size(), 22);
    }

    // One digit, two digits and the last card: the number goes into the names without leading
    // zeros.
    void resourcePaths_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("gross");
        QTest::addColumn<QString>("klein");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1 << "\\karten\\karte1.gif"
                           << "\\kartens\\karte1.gif"
                           << "\\texte\\text1.txt";
        QTest::newRow("10") << 10 << "\\karten\\karte10.gif"
                            << "\\kartens\\karte10.gif"
                            << "\\texte\\text10.txt";
        QTest::newRow("78") << 78 << "\\karten\\karte78.gif"
                            << "\\kartens\\karte78.gif"
                            << "\\texte\\text78.txt";
    }

    void resourcePaths()
    {
        QFETCH(int, n);
        QFETCH(QString, gross);
        QFETCH(QString, klein);
        QFETCH(QString, text);
        QCOMPARE(katalog::grossesBild(n), gross);
        QCOMPARE(katalog::kleinesBild(n), klein);
        QCOMPARE(katalog::kartentext(n), text);
        // The root goes in front and backslashes become slashes, giving
        // /opt/velmora/texte/text1.txt for card 1. replace() changes the string it is called on,
        // so it works on a copy.
        QCOMPARE(katalog::ressourcenpfad(QStringLiteral("/opt/velmora"), text),
                 QStringLiteral("/opt/velmora") + QString(text).replace('\\', '/'));
    }

    void showingACardFromItsMenu()
    {
        TestApp app;
        app.writeFile(QStringLiteral("texte/text5.txt"), kKartentext);
        app.writeFile(QStringLiteral("karten/karte5.gif"), pngBytes({100, 50}, Qt::red));
        MDIForm1& main = app.start();
        Form_tarotkarte* v = main.fensterTarotkarte();
        QMdiSubWindow* active = main.arbeitsbereich()->activeSubWindow();

        // The second pass triggers the card that is already on display. The edit made just before
        // has to vanish both times, so the text must be loaded again and not skipped as unchanged.
        for (int twice = 0; twice < 2; ++twice) {
            steuerelement<RichTextBox>(v, "RTB_karte")->setText(QStringLiteral("vom Benutzer geändert"));
            steuerelement<QAction>(&main, "karte", 5)->trigger();
            // The \par between the lines comes back as CR LF, and the closing one adds no empty
            // line. Of the two blanks after \i0 the first ends the control word, so one is left.
            QCOMPARE(steuerelement<RichTextBox>(v, "RTB_karte")->text(),
                     QStringLiteral("Testkarte\r\nkursiv und schlicht"));
        }
        // The RTF asks for Times New Roman at 18 points (\fs counts half points) and Courier New
        // at 9 in blue. The viewer replaces family, size and colour with its own, while bold and
        // italics have to survive.
        for (const QString& w : {QStringLiteral("Testkarte"), QStringLiteral("kursiv"), QStringLiteral("schlicht")}) {
            const QTextCharFormat f = formatOf(steuerelement<RichTextBox>(v, "RTB_karte"), w);
            QCOMPARE(f.font().family(), QStringLiteral("Arial"));
            QCOMPARE(f.fontPointSize(), 12.0);
            QCOMPARE(f.foreground().color(), QColor(90, 90, 90));
        }
        QCOMPARE(formatOf(steuerelement<RichTextBox>(v, "RTB_karte"), "Testkarte").fontWeight(), int(QFont::Bold));
        QVERIFY(formatOf(steuerelement<RichTextBox>(v, "RTB_karte"), "kursiv").fontItalic());
        QCOMPARE(steuerelement<RichTextBox>(v, "RTB_karte")->document()->firstBlock().blockFormat().leftMargin(), 15.0);
        QCOMPARE(steuerelement<RichTextBox>(v, "RTB_karte")->document()->firstBlock().blockFormat().rightMargin(),
                 15.0);
        QCOMPARE(steuerelement<RichTextBox>(v, "RTB_karte")->selStart(), 0);
        QCOMPARE(steuerelement<RichTextBox>(v, "RTB_karte")->selLength(), 0);

        // The smaller image stands at the top left on white; the box keeps its size.
        QCOMPARE(steuerelement<PictureBox>(v, "Picture_karte")->size(), QSize(250, 389));
        // The test picture is 100 by 50, so (10, 10) falls inside it and (200, 300) beside it, yet
        // still within the box.
        const QImage shot = steuerelement<PictureBox>(v, "Picture_karte")->grab().toImage();
        QCOMPARE(QColor(shot.pixel(10, 10)), QColor(Qt::red));
        QCOMPARE(QColor(shot.pixel(200, 300)), QColor(Qt::white));
        // Neither raised nor activated.
        QCOMPARE(main.arbeitsbereich()->activeSubWindow(), active);
        QVERIFY(app.seams.messages->shown.isEmpty());
    }

    // Card 78 is 57 + 21, the last trump. No file is written here, so this runs on the text the
    // test application already has.
    void aCardReplacesTheWelcomeTextEntirely()
    {
        TestApp app;
        MDIForm1& main = app.start();
        RichTextBox* box = steuerelement<RichTextBox>(main.fensterTarotkarte(), "RTB_karte");
        steuerelement<QAction>(&main, "karte", 78)->trigger();
        QVERIFY(!box->text().contains(QStringLiteral("Willkommen")));
        QVERIFY(box->text().contains(QStringLiteral("21. Das Universum")));
        QCOMPARE(formatOf(box, "Universum").fontPointSize(), 12.0);
    }

    // Card 7 with one of its files missing or damaged. A picture that fails leaves the old picture
    // standing, while a missing text does not keep the new picture from appearing; imageChanges
    // holds that difference.
    void failedLoads_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QByteArray>("bytes"); // empty: the file is missing
        QTest::addColumn<bool>("imageChanges");
        QTest::addColumn<QString>("detail"); // part of the reason behind the box's "Details"
        QTest::newRow("missing image") << "karten/karte7.gif" << QByteArray() << false << QString();
        // The bytes are a GIF signature and a screen size of 16 by 16 with nothing after them. The
        // length is passed because the data holds zero bytes; read as a C string it would end
        // after seven.
        QTest::newRow("corrupt image") << "karten/karte7.gif" << QByteArray("GIF89a\x10\x00\x10\x00", 10) << false
                                       << "Die Bilddaten im GIF-Format sind beschädigt oder unvollständig.";
        QTest::newRow("missing text") << "texte/text7.txt" << QByteArray() << true << QString();
    }

    // Shows card 3 first as a known state, then card 7 with its broken file. The text of card 3
    // must stay in all three rows, so a failing picture holds back the new text as well.
    void failedLoads()
    {
        QFETCH(QString, broken);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, imageChanges);
        QFETCH(QString, detail);
        TestApp app;
        if (bytes.isEmpty())
            app.removeFile(broken);
        else
            app.writeFile(broken, bytes);
        MDIForm1& main = app.start();
        Form_tarotkarte* v = main.fensterTarotkarte();
        steuerelement<QAction>(&main, "karte", 3)->trigger();
        const QImage before = steuerelement<PictureBox>(v, "Picture_karte")->picture().toImage();
        const QString textBefore = steuerelement<RichTextBox>(v, "RTB_karte")->text();

        steuerelement<QAction>(&main, "karte", 7)->trigger();

        QCOMPARE(steuerelement<PictureBox>(v, "Picture_karte")->picture().toImage() != before, imageChanges);
        QCOMPARE(steuerelement<RichTextBox>(v, "RTB_karte")->text(), textBefore);
        QCOMPARE(app.seams.messages->shown.size(), 1);
        const ShownMessage& m = app.seams.messages->shown.first();
        QCOMPARE(m.icon, ui::MessageBoxes::Icon::Critical);
        QCOMPARE(m.title, QStringLiteral("velmora"));
        // The message has to name the file: section('/', 1) leaves karte7.gif of
        // karten/karte7.gif.
        QVERIFY2(m.text.contains(broken.section('/', 1)), qPrintable(m.text));
        QVERIFY(m.text.contains(QStringLiteral("nicht gefunden"))
                || m.text.contains(QStringLiteral("Ungültiges Bild")));
        QVERIFY2(m.details.contains(detail), qPrintable(m.details));
        // The program goes on: the next card shows normally.
        steuerelement<QAction>(&main, "karte", 8)->trigger();
        QVERIFY(steuerelement<RichTextBox>(v, "RTB_karte")->text().contains(QStringLiteral("8 Kelche")));
    }

    // The words of both traditions, as typing a card and importing a deck read them.
    void namesOfBothTraditions_data()
    {
        // The lookups run while the rows are built, and the test itself just compares two strings.
        // Going through captions makes a failure readable, since it prints a card's name instead
        // of a number.
        QTest::addColumn<QString>("ergebnis");
        QTest::addColumn<QString>("erwartet");
        using kartennamen::Tradition;
        const auto suitAce = [](const char16_t* wort) {
            return katalog::beschriftung(kartennamen::karte(kartennamen::farbe(wort), 1));
        };
        // Suit 0 is cups; with the suit fixed, the caption shows which rank was found.
        const auto kelch = [](int rang) { return katalog::beschriftung(kartennamen::karte(0, rang)); };
        const auto trumpf = [](int n, Tradition t) { return katalog::beschriftung(kartennamen::trumpf(n, t)); };
        // Without a tradition "knight" is ambiguous and gives a list, whose order matters: the
        // Ritter comes before the Prinz.
        const QList<int> knight = kartennamen::raenge(u"knight");
        // Folding lowers the case, spells umlauts out and turns underscores and hyphens into
        // blanks.
        QTest::newRow("folded") << kartennamen::falten(u"Königin_der-STÄBE") << "koenigin der staebe";
        QTest::newRow("disks") << suitAce(u"disks") << "As der Scheiben";
        QTest::newRow("coins") << suitAce(u"coins") << "As der Scheiben";
        QTest::newRow("wands") << suitAce(u"wands") << "As der Stäbe";
        QTest::newRow("knight: Ritter, then Prinz")
            << kelch(knight.value(0)) + " / " + kelch(knight.value(1)) << "Ritter der Kelche / Prinz der Kelche";
        // With the tradition given, one rank remains. In Rider-Waite the king takes the place of
        // the Ritter and the knight that of the Prinz; in Thoth the knight is the Ritter.
        QTest::newRow("Rider-Waite knight")
            << kelch(kartennamen::rang(u"knight", Tradition::RiderWaite)) << "Prinz der Kelche";
        QTest::newRow("Thoth knight") << kelch(kartennamen::rang(u"knight", Tradition::Thoth)) << "Ritter der Kelche";
        QTest::newRow("page") << kelch(kartennamen::rang(u"page", Tradition::RiderWaite)) << "Prinzessin der Kelche";
        QTest::newRow("king") << kelch(kartennamen::rang(u"king", Tradition::RiderWaite)) << "Ritter der Kelche";
        // The traditions swap trumps 8 and 11. The number is read in the given tradition, and the
        // result is a card of this deck, which counts them like Thoth.
        QTest::newRow("Rider-Waite 8") << trumpf(8, Tradition::RiderWaite) << "11. Kraft";
        QTest::newRow("Rider-Waite 11") << trumpf(11, Tradition::RiderWaite) << "8. Ausgleichung";
        QTest::newRow("Thoth 8") << trumpf(8, Tradition::Thoth) << "8. Ausgleichung";
        QTest::newRow("no trump 22") << trumpf(22, Tradition::Thoth) << "";
    }
    void namesOfBothTraditions()
    {
        QFETCH(QString, ergebnis);
        QFETCH(QString, erwartet);
        QCOMPARE(ergebnis, erwartet);
    }

    void everyTrumpNameNamesATrump()
    {
        QSet<int> karten;
        for (const kartennamen::Trumpfname& t : kartennamen::trumpfnamen()) {
            // The stored names must already be folded, so that folding changes nothing; a name
            // with a capital or an umlaut could not equal a folded input.
            QCOMPARE(kartennamen::falten(t.name), t.name);
            QVERIFY(t.karte >= 57 && t.karte <= 78);
            karten << t.karte;
        }
        // Several names may lead to one card, which the set counts once. 22 different cards in a
        // range of 22 numbers leave no trump without a name.
        QCOMPARE(karten.size(), 22);
        // Looks a name up exactly as it is stored. An unknown name gives an empty string, which
        // equals none of the captions below, so the comparison reports it.
        const auto von = [](const char* name) {
            for (const kartennamen::Trumpfname& t : kartennamen::trumpfnamen())
                if (t.name == QLatin1String(name))
                    return katalog::beschriftung(t.karte);
            return QString();
        };
        QCOMPARE(von("strength"), "11. Kraft");
        QCOMPARE(von("lust"), "11. Kraft");
        QCOMPARE(von("justice"), "8. Ausgleichung");
        QCOMPARE(von("art"), "14. Kunst");
        QCOMPARE(von("judgement"), "20. Das Aeon");
        QCOMPARE(von("the world"), "21. Das Universum");
        QCOMPARE(von("fortune"), "10. Glück");
    }
};

// Menus and windows need an application object, which this macro creates before the tests run. The
// moc file is included below because the class with Q_OBJECT stands in this source file, not in a
// header.
QTEST_MAIN(TestKatalog)
#include "tst_katalog.moc"
