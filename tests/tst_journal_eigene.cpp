// A reading that carries its own spread: the journal lists, finds and counts it from the
// reading alone, "Auf den Tisch" lays it even when the spread is gone, LibreOffice keeps
// its definition, and a damaged one is no spread at all.
#include "app/MDIForm1.h"
#include "catalogue/EigeneLegemuster.h"
#include "catalogue/Katalog.h"
#include "catalogue/Legebild.h"
#include "catalogue/Legemuster.h"
#include "catalogue/Legemusterformat.h"
#include "catalogue/Musternamen.h"
#include "editor/Form_editor.h"
#include "journal/Form_legungen.h"
#include "journal/Legungscache.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"
#include "support/Editor.h"
#include "support/Journal.h"
#include "support/Rtf.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "support/Tisch.h"
#include "table/Form_kartenlegen.h"
#include "table/Tischkarte.h"
#include "ui/Twips.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

using testsupport::editorknopf;
using testsupport::editortext;
using testsupport::steuerelement;
using testsupport::thema;
using testsupport::tischkarte;

namespace {

using legemuster::Muster;
using legemuster::Position;
using Belegungen = QList<legebild::Belegung>;

// The Celtic Cross under another name, long enough to need many pieces, with umlauts.
Muster meinKreuz()
{
    // Starts from the built-in cross and replaces only name, description and template, so the ten
    // positions, with position 2 crosswise, stay as they are. Tests can then compare whole Muster
    // values and still tell this one from the original.
    Muster m = eigenelegemuster::keltischesKreuz();
    m.name = QStringLiteral("Mein Kreuz – Größe");
    // 63 characters six times are 378, so the description alone is longer than one piece of 255.
    m.beschreibung = QStringLiteral("Für Fragen, die Geduld brauchen: Übergänge, Ängste, Öffnungen. ").repeated(6);
    m.vorlage = QStringLiteral("Mein Kreuz\r\n\r\n1. Die Situation: ***Hier einfügen***\r\n");
    return m;
}

// A reading as the editor writes it, with these properties.
QByteArray legung(const QString& text, const rtf::DocumentProperties& eigenschaften)
{
    // The cursor is a temporary, but what it inserts stays in doc. The properties never touch the
    // document: they go to the writer separately, which is why a test can pair any text with any
    // definition, sound or damaged.
    QTextDocument doc;
    QTextCursor(&doc).insertText(text);
    return rtf::write(doc, eigenschaften);
}

// Takes the way over legebild::Aufnahme, so the properties come from the program's own code and
// not from strings put together here. The number of positions is a field of its own beside the
// pattern and has to agree with it. For definitions that this way would not produce there is
// stuecke().
rtf::DocumentProperties eigenschaftenFuer(const Muster& m, const Belegungen& belegungen)
{
    legebild::Aufnahme a;
    a.muster = m;
    a.anzahlPositionen = m.anzahlPositionen();
    a.belegungen = belegungen;
    rtf::DocumentProperties e;
    legebild::eigenschaftenSetzen(e, a);
    return e;
}

// Cut into pieces of 255 characters, whatever the text: for definitions that are not ours.
rtf::DocumentProperties stuecke(const QString& json, const QString& muster = QStringLiteral("eigen"))
{
    // The two fixed properties come first, so piece n stands at index n + 1: piece 1 at 2, piece 2
    // at 3. The row with the missing piece relies on this order. The positions put card 18, open,
    // on position 1.
    rtf::DocumentProperties e{{QStringLiteral("Velmora-Legemuster"), muster},
                              {QStringLiteral("Velmora-Positionen"), QStringLiteral("1:18:offen")}};
    // Pieces are numbered from 1, and the last one is as short as what is left: 600 characters
    // give pieces 1 to 3 of 255, 255 and 90. An empty definition skips the loop and leaves the two
    // fixed properties alone.
    for (qsizetype i = 0, n = 1; i < json.size(); i += 255, ++n)
        e << rtf::DocumentProperty{QStringLiteral("Velmora-Legemuster-Definition-%1").arg(n), json.mid(i, 255)};
    return e;
}

// Joins the values of the pieces in list order, which gives the whole JSON back as one string. A
// data row can then change it with replace() and have stuecke() cut it again.
QString kompakt(const Muster& m)
{
    QString json;
    for (const rtf::DocumentProperty& p : legemusterformat::alsEigenschaften(m))
        json += p.value;
    return json;
}

// Position, card, open, reversed. Position 2 is the crosswise one, so card 5 lies both across and
// reversed; card 33 on position 10 lies face down. The three cases differ in the journal's cells,
// in the statistics and on the table.
const Belegungen kreuzKarten{{1, 75, true, false}, {2, 5, true, true}, {10, 33, false, false}};

// Has the same name as its base, so testsupport::Journal must not get a using declaration at the
// top like the other helpers: inside the test class the plain name would then be ambiguous.
struct Journal : testsupport::Journal {
    int zeileVon(const QString& t) const { return testsupport::Journal::zeileVon(t); }
    QPushButton* knopf(const char* name) const { return teil<QPushButton>(name); }
};

} // namespace

// The tests drive the real windows and share no state but daten_, which init() replaces. Qt Test
// calls init() before every test function and before every data row, so each row starts with empty
// folders.
class TestJournalEigene : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> daten_;

private slots:
    // Both variables have to point to the new directory before a test builds its Journal or Tisch,
    // as paths worked out from them earlier would lead to the previous directory. The cache lies
    // inside the data directory and so goes away with it.
    void init()
    {
        // The new directory is made first; the assignment then destroys the old one, which deletes
        // its files.
        daten_ = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", daten_->path().toUtf8());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(daten_->filePath(QStringLiteral("cache"))));
    }

    void theJournalListsFindsAndCountsAnOwnSpread()
    {
        Journal t;
        t.schreiben(QStringLiteral("legung_Weg_03.03.2021 - 10:00.rtf"),
                    legung(QStringLiteral("Was kommt?"), eigenschaftenFuer(meinKreuz(), kreuzKarten)));
        // This reading names a built-in pattern by its number and carries no definition, so its
        // label has to come from the program's list, whereas the other one's comes from the
        // reading.
        t.schreiben(QStringLiteral("legung_Drei_02.03.2021 - 10:00.rtf"),
                    legung(QStringLiteral("Alt"),
                           {{QStringLiteral("Velmora-Legemuster"), QStringLiteral("1")},
                            {QStringLiteral("Velmora-Positionen"), QStringLiteral("1:75:offen;2:6:offen")}}));
        for (int lauf = 0; lauf < 2; ++lauf) { // read from the files, then from the cache
            t.oeffnen();
            QCOMPARE(t.zeilen(), 2);
            const int z = t.zeileVon(QStringLiteral("Weg"));
            QCOMPARE(t.zelle(z, 2), QStringLiteral("Mein Kreuz – Größe"));
            // Only the two open cards are named. Card 33 is in the reading too, but lies face down
            // and stays out of the cell.
            QCOMPARE(t.zelle(z, 3), QStringLiteral("18. Der Mond, ") + katalog::beschriftung(5) + " (umgekehrt)");
            QCOMPARE(t.zelle(t.zeileVon(QStringLiteral("Drei")), 2), legemuster::beschriftung(t.app.folder(), 1));
            // Neither word is in the reading's text or topic, so the hit has to come from the
            // spread it carries; "groesse" must find "Größe".
            t.suchen(QStringLiteral("groesse kreuz"));
            QTRY_COMPARE(t.themen(), QStringList{"Weg"});
            t.suchen(QString());
            QTRY_COMPARE(t.zeilen(), 2);
            // Both readings count: the Mond twice.
            const statistik::Ergebnis e = t.j->statistikErgebnis();
            QCOMPARE(e.legungen, 2);
            QCOMPARE(e.anzahl[75], 2);
            // Card 5 on position 2 of the cross; the other reading has no reversed card.
            QCOMPARE(e.umgekehrt, 1);
            t.waehlen(QStringLiteral("Weg"));
            QTRY_VERIFY(t.knopf("Com_tisch")->isEnabled());
            // The second pass needs a journal that is built anew, so the test waits until the
            // window is really gone before it looks at the cache and goes round again.
            MDIForm1::rahmen(t.j)->close();
            QTRY_VERIFY(!t.main->hatLegungen());
            // The cache knows the name, so that the list needs no file to show it.
            const auto gemerkt = legungscache::laden(legungscache::datei(t.app.path(QStringLiteral("legungen"))));
            QCOMPARE(gemerkt.value(QStringLiteral("legung_Weg_03.03.2021 - 10:00.rtf")).eigenesMuster,
                     QStringLiteral("Mein Kreuz – Größe"));
        }
    }

    // Whatever is wrong with a definition, the reading lists without a spread.
    void aDamagedDefinitionIsNoSpread_data()
    {
        QTest::addColumn<rtf::DocumentProperties>("eigenschaften");
        // The sound definition. Rows built from it change one thing each, so only that change can
        // make the journal refuse it.
        const QString gut = kompakt(meinKreuz());
        QTest::newRow("kein JSON") << stuecke(QStringLiteral("{\"format\":\"velmora-legemuster\",\"version\":1,"));
        QString viele = QStringLiteral(R"({"format":"velmora-legemuster","version":1,"name":"Viele","positionen":[)");
        for (int i = 1; i <= 10000; ++i)
            viele += QStringLiteral(R"({"nummer":%1,"links":3360,"oben":5640},)").arg(i);
        // Takes off the comma after the last entry. Otherwise the row would be refused as broken
        // JSON and would say nothing about the number of positions. The text has about 409,000
        // characters, which makes some 1,600 pieces.
        viele.chop(1);
        viele += QStringLiteral("]}");
        QTest::newRow("10 000 Positionen") << stuecke(viele);
        // Built like the row before, but only 880 characters long, four pieces. A limit on length
        // alone would let it pass; the number of positions has to be checked.
        QString einundzwanzig =
            QStringLiteral(R"({"format":"velmora-legemuster","version":1,"name":"21","positionen":[)");
        for (int i = 1; i <= 21; ++i)
            einundzwanzig += QStringLiteral(R"({"nummer":%1,"links":3360,"oben":5640},)").arg(i);
        einundzwanzig.chop(1);
        einundzwanzig += QStringLiteral("]}");
        QTest::newRow("21 Positionen") << stuecke(einundzwanzig);
        // replace() changes the string it is called on, hence the copy of gut. If the name did not
        // stand in the JSON letter for letter, nothing would be replaced, the definition would
        // stay sound and the row would fail.
        QTest::newRow("Name von 1 MB") << stuecke(
            QString(gut).replace(QStringLiteral("Mein Kreuz – Größe"), QString(1024 * 1024, QLatin1Char('x'))));
        QTest::newRow("Name von 61 Zeichen")
            << stuecke(QString(gut).replace(QStringLiteral("Mein Kreuz – Größe"), QString(61, QLatin1Char('x'))));
        rtf::DocumentProperties luecke = stuecke(gut);
        luecke.removeAt(3); // piece 2
        QTest::newRow("ein Stück fehlt") << luecke;
        // The pattern is still given as "eigen", but no piece follows. The next row is the
        // reverse: all pieces are there, but the pattern property does not say "eigen".
        QTest::newRow("keine Definition") << stuecke(QString());
        QTest::newRow("nur Definition") << stuecke(gut, QString());
        // Moves each position with this left edge to ten times the distance. The search text has
        // no space after the colon, so it relies on compact JSON and on the cross having a
        // position at 4560.
        QTest::newRow("Position neben dem Tisch")
            << stuecke(QString(gut).replace(QStringLiteral("\"links\":4560"), QStringLiteral("\"links\":45600")));
    }
    // The damage must stay confined to the spread: the reading is still listed as readable, while
    // pattern cell, table button and statistics behave as for a reading without cards, and no
    // message appears.
    void aDamagedDefinitionIsNoSpread()
    {
        QFETCH(rtf::DocumentProperties, eigenschaften);
        Journal t;
        t.schreiben(QStringLiteral("legung_Kaputt_03.03.2021 - 10:00.rtf"),
                    legung(QStringLiteral("Text"), eigenschaften));
        t.oeffnen();
        QCOMPARE(t.zeilen(), 1);
        const legungsdatei::Eintrag* e = t.j->eintragInZeile(0);
        QVERIFY(e->lesbar);
        QVERIFY(!e->hatLegebild());
        QVERIFY(e->eigenesMuster.isEmpty());
        QCOMPARE(t.zelle(0, 2), QString());
        t.waehlen(QStringLiteral("Kaputt"));
        QVERIFY(!t.knopf("Com_tisch")->isEnabled());
        QCOMPARE(t.j->statistikErgebnis().legungen, 0);
        QVERIFY(t.app.seams.messages->shown.isEmpty());
    }

    void aufDenTischLaysTheReadingsOwnSpreadAndOffersToKeepIt()
    {
        Journal t;
        const Muster m = meinKreuz();
        t.schreiben(QStringLiteral("legung_Weg_03.03.2021 - 10:00.rtf"),
                    legung(QStringLiteral("Was kommt?"), eigenschaftenFuer(m, kreuzKarten)));
        // Another spread of the same name among the user's own.
        Muster gleichnamig = eigenelegemuster::keltischesKreuz();
        // Same name, but a different description and template. The journal therefore has to
        // compare the whole pattern; going by the name alone, it would take the spread for one
        // already kept and not ask.
        gleichnamig.name = m.name;
        QVERIFY(eigenelegemuster::speichern(gleichnamig).ok());
        t.oeffnen();
        t.waehlen(QStringLiteral("Weg"));
        QTRY_VERIFY(t.knopf("Com_tisch")->isEnabled());
        ScriptedMessages& fragen = *t.app.seams.messages;
        // Both answers have to be in place before the click, because the questions are asked and
        // answered inside it. The 1 counts from 0 in the choices checked below: "Ersetzen" is 0,
        // "Beide behalten" is 1.
        fragen.answers = {ui::Answer::Yes};
        fragen.chosen = {1}; // "Beide behalten"
        t.knopf("Com_tisch")->click();

        Form_kartenlegen* tisch = t.main->fensterKartenlegen();
        QCOMPARE(tisch->aktuellesLegemuster(), m);
        QCOMPARE(tisch->legebildAufnehmen().belegungen, kreuzKarten);
        // Card 5 is on position 2, so it gets its crosswise place from the pattern and its
        // reversal from the reading.
        QVERIFY(tischkarte(tisch, 5)->quer() && tischkarte(tisch, 5)->umgekehrt());
        QCOMPARE(t.main->arbeitsbereich()->activeSubWindow(), MDIForm1::rahmen(tisch));
        QCOMPARE(fragen.shown.size(), 2);
        QCOMPARE(fragen.shown[0].title, QStringLiteral("Abfrage"));
        QVERIFY(fragen.shown[0].question);
        QCOMPARE(fragen.shown[0].text,
                 QStringLiteral("Das Legemuster „Mein Kreuz – Größe“ dieser Legung ist nicht unter "
                                "Ihren eigenen Legemustern.\r\n\r\nSoll es dort aufgenommen werden?"));
        QCOMPARE(fragen.shown[1].choices, (QStringList{"Ersetzen", "Beide behalten", "Abbrechen"}));
        // The plain name is taken, so the spread from the reading is kept with " (2)" added. Apart
        // from the name it must equal m, and the one that had the name before must be unchanged.
        const std::optional<eigenelegemuster::Eintrag> neu =
            eigenelegemuster::mitNamen(eigenelegemuster::auflisten(), m.name + " (2)");
        QVERIFY(neu);
        Muster unterNeuemNamen = m;
        unterNeuemNamen.name += " (2)";
        QCOMPARE(*neu->muster, unterNeuemNamen);
        QCOMPARE(*eigenelegemuster::mitNamen(eigenelegemuster::auflisten(), m.name)->muster, gleichnamig);

        // Kept as it is, no question: "Nein" the first time, and none once the same one is there.
        fragen.shown.clear();
        // Now the very spread of the reading is among the user's own, so there is nothing left to
        // offer.
        QVERIFY(eigenelegemuster::speichern(m).ok());
        MDIForm1::rahmen(t.j)->raise();
        t.knopf("Com_tisch")->click();
        QVERIFY(fragen.shown.isEmpty());
        QCOMPARE(tisch->aktuellesLegemuster(), m);

        // Damaged since the list read it (before the folder's watcher says so): told, nothing laid.
        tisch->legemusterZeigen(legemuster::eingebautes(3));
        rtf::DocumentProperties kaputt = eigenschaftenFuer(m, kreuzKarten);
        kaputt.removeAt(3);
        // No events are processed between this write and the click, so the list still holds the
        // old entry and the button is still enabled. The click itself has to read the file again
        // to notice the damage.
        t.schreiben(QStringLiteral("legung_Weg_03.03.2021 - 10:00.rtf"), legung(QStringLiteral("Was kommt?"), kaputt));
        t.knopf("Com_tisch")->click();
        QCOMPARE(fragen.shown.size(), 1);
        QCOMPARE(fragen.shown[0].text, QStringLiteral("Das Legemuster dieser Legung lässt sich nicht lesen."));
        // Pattern 3 was put on the table beforehand so that this shows the failed click has left
        // the table alone.
        QCOMPARE(tisch->ausgewaehltesLegemuster(), 3);
        // Only now do events run: the journal reads the changed file again, and the entry loses
        // its spread.
        QTRY_VERIFY(!t.j->liestNoch() && t.zeilen() == 1 && !t.j->eintragInZeile(0)->hatLegebild());
    }

    void theReadingsDefinitionOutlivesLibreOffice_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("ODT") << QStringLiteral("odt");
        QTest::newRow("DOCX") << QStringLiteral("docx");
    }
    void theReadingsDefinitionOutlivesLibreOffice()
    {
        QFETCH(QString, format);
        VELMORA_BRAUCHT_PROGRAMM("soffice", "libreoffice-writer-nogui");
        const Muster m = meinKreuz();
        const rtf::DocumentProperties eigenschaften = eigenschaftenFuer(m, kreuzKarten);
        // Makes sure the input is demanding enough: with one or two pieces, a lost or reordered
        // one could hardly show.
        QVERIFY(legemusterformat::alsEigenschaften(m).size() > 5);
        QTemporaryDir dir;
        QFile out(dir.filePath(QStringLiteral("legung.rtf")));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(legung(QStringLiteral("Die Karten liegen."), eigenschaften));
        out.close();
        const QString fremd = convertWithLibreOffice(out.fileName(), format, dir.path());
        QVERIFY2(QFileInfo::exists(fremd), qPrintable("LibreOffice made no " + format));
        // The way back gives a file named legung.rtf again, which in the same folder would land on
        // the original.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("zurueck")));
        const QString zurueck =
            convertWithLibreOffice(fremd, QStringLiteral("rtf"), dir.filePath(QStringLiteral("zurueck")));
        // The loop below goes through the properties written and looks each one up by name, so
        // neither their order nor additional ones from LibreOffice matter.
        const rtf::DocumentProperties gelesen = rtf::readProperties(readFile(zurueck));
        // Every piece and the two properties, whatever order LibreOffice gives them.
        for (const rtf::DocumentProperty& p : eigenschaften)
            QCOMPARE(rtf::propertyValue(gelesen, p.name), p.value);
        const std::optional<legebild::Gelegt> gelegt = legebild::ausEigenschaften(gelesen);
        QVERIFY(gelegt);
        QCOMPARE(gelegt->muster, m);
        QCOMPARE(gelegt->belegungen, kreuzKarten);
    }

    // Laying the Celtic Cross by mouse and keyboard, keeping it in a reading, deleting the
    // spread and laying the reading back: the same cards on the same positions.
    void theCelticCrossComesBackFromTheReadingAlone()
    {
        testsupport::Tisch tisch;
        Form_kartenlegen* t = tisch.t;
        QMenu* eigene = steuerelement<QMenu>(tisch.main, "eigeneLegemuster");
        // What opening the menu does: it fills itself.
        emit eigene->aboutToShow();
        QCOMPARE(eigene->actions().size(), 1);
        QAction* kreuzEintrag = eigene->actions().first();
        // Besides showing the cross, the program must have written Keltisches Kreuz.json by the
        // time it is deleted below; the test does not save it itself.
        kreuzEintrag->trigger();
        const Muster kreuz = eigenelegemuster::keltischesKreuz();
        QCOMPARE(t->aktuellesLegemuster(), kreuz);

        // Odd positions by mouse, from a free place of the table; even ones by key, 0 for 10.
        const int karten[] = {0, 57, 60, 33, 2, 75, 46, 64, 20, 70, 78};
        // karten[0] is a filler, so karten[p] is the card for position p, while positionen counts
        // from 0 and needs p - 1.
        for (int p = 1; p <= 10; ++p) {
            Tischkarte* k = tischkarte(t, karten[p]);
            if (p % 2 == 1) {
                k->moveTwips(500, 500); // the scripted scatter lays the deck in one pile further right
                // Positions are kept in twips and the mouse works in pixels, hence the division.
                // The centre of the card is asked for again for the double click, since the card
                // has moved by then.
                tisch.ziehen(tisch.mitte(karten[p]), (kreuz.positionen[p - 1].mitte() / twips::perPixel).toPoint());
                tisch.doppelklick(tisch.mitte(karten[p]));
            } else {
                // The codes of the digit keys follow one another, so Key_0 + p is right up to 9;
                // for 10 it would be the colon, so position 10 has its own key. Return then turns
                // the card over, as the double click does for the odd ones.
                QTest::keyClick(k, p == 10 ? Qt::Key_0 : Qt::Key(Qt::Key_0 + p));
                QTest::keyClick(k, Qt::Key_Return);
            }
            QVERIFY2(k->offen(), qPrintable(QString::number(p)));
            QCOMPARE(k->accessibleDescription(), QStringLiteral("auf Position %1").arg(p));
        }
        QVERIFY(tischkarte(t, 60)->quer());
        // Kept as a value, because the table it comes from is closed before the comparison.
        const Belegungen gelegt = t->legebildAufnehmen().belegungen;
        QCOMPARE(gelegt.size(), 10);

        tisch.main->zeigeEditor();
        Form_editor* e = tisch.main->fensterEditor();
        editortext(e)->setFocus();
        thema(e)->setText(QStringLiteral("Kreuzweg"));
        // Ctrl+L brings the spread on the table into the text; the check takes position 2, whose
        // heading must be followed by the card laid there, 60.
        QTest::keyClick(editortext(e), Qt::Key_L, Qt::ControlModifier);
        QVERIFY2(editortext(e)->text().contains(QStringLiteral("2. Das Hindernis: ") + katalog::beschriftung(60)),
                 qPrintable(editortext(e)->text()));
        editorknopf(e, "Com_speichern")->click();
        QVERIFY(QFileInfo::exists(tisch.pfad(QStringLiteral("legungen/legung_Kreuzweg_09.01.2020 - 14:05.rtf"))));
        QVERIFY(eigenelegemuster::loeschen(eigenelegemuster::ordner() + QStringLiteral("/Keltisches Kreuz.json")).ok());
        QVERIFY(eigenelegemuster::auflisten().isEmpty());

        // A new table with another pattern, as on another day.
        MDIForm1::rahmen(t)->close();
        // Waits for the old table to go, so that "Auf den Tisch" has to build a new one. From here
        // on t must not be used; the new window is neu.
        QTRY_VERIFY(!tisch.main->hatKartenlegen());
        steuerelement<QAction>(tisch.main, "legungen")->trigger();
        Form_legungen* j = tisch.main->fensterLegungen();
        // The readings are read while events run, so the entries can be counted only after this.
        QTRY_VERIFY(!j->liestNoch());
        QCOMPARE(j->eintraege().size(), 1);
        QCOMPARE(j->eintraege().first().eigenesMuster, QStringLiteral("Keltisches Kreuz"));
        auto* liste = steuerelement<QTreeView>(j, "liste");
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {},
                          liste->visualRect(liste->model()->index(0, 1)).center());
        QTRY_VERIFY(steuerelement<QPushButton>(j, "Com_tisch")->isEnabled());
        tisch.app.seams.messages->shown.clear();
        tisch.app.seams.messages->answers = {ui::Answer::No};
        steuerelement<QPushButton>(j, "Com_tisch")->click();
        Form_kartenlegen* neu = tisch.main->fensterKartenlegen();
        QCOMPARE(neu->aktuellesLegemuster(), kreuz);
        QCOMPARE(neu->legebildAufnehmen().belegungen, gelegt);
        for (int p = 1; p <= 10; ++p) {
            // Card 60 on position 2 is the only one across. As the spread's file is deleted, this
            // can come only from the definition in the reading.
            QCOMPARE(tischkarte(neu, karten[p])->quer(), p == 2);
            QVERIFY(tischkarte(neu, karten[p])->offen());
            QCOMPARE(tischkarte(neu, karten[p])->accessibleDescription(), QStringLiteral("auf Position %1").arg(p));
        }
        // Asked whether to keep it, and told "Nein": it stays gone.
        QCOMPARE(tisch.app.seams.messages->shown.size(), 1);
        QVERIFY(eigenelegemuster::auflisten().isEmpty());
    }
};

// The class with Q_OBJECT is in a .cpp file, so its moc output has to be included here, after the
// class.
QTEST_MAIN(TestJournalEigene)
#include "tst_journal_eigene.moc"
