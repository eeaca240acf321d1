// Spreads as data: the seven built-in patterns as values, own spreads as files and as
// document properties inside a reading, and what is refused on the way in.
#include "catalogue/EigeneLegemuster.h"
#include "catalogue/Legemuster.h"
#include "catalogue/Legemusterformat.h"
#include "support/ScriptedPlatform.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

using legemuster::Muster;
using legemuster::Position;

// "4@5760,9240 1@5760,7440 …": each position's number at its frame, in number order.
QString plaetze(const Muster& m)
{
    // Each arg() fills the lowest marker still open, so the calls must stay in the order number,
    // links, oben, quer. Whole twips print without a decimal point, so Position{2, …, 6960, 7440,
    // true} gives "2@6960,7440q".
    QStringList s;
    for (const Position& p : m.positionen)
        s << QStringLiteral("%1@%2,%3%4").arg(p.nummer).arg(p.links).arg(p.oben).arg(p.quer ? "q" : "");
    return s.join(' ');
}

// The smallest spread that still covers both cases of the optional parts: the first position has a
// meaning and stands upright, the second has none and lies across. The template stays empty, which
// the template test relies on.
Muster klein()
{
    Muster m;
    m.name = QStringLiteral("Zwei Wege");
    m.beschreibung = QStringLiteral("Links der eine, rechts der andere.");
    m.positionen << Position{1, QStringLiteral("Der eine Weg"), QStringLiteral("Was er bringt"), 4560, 7440, false}
                 << Position{2, QStringLiteral("Der andere Weg"), QString(), 6960, 7440, true};
    return m;
}

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(); }

// Goes through the real writer, so that a test which changes one key of the result is refused for
// that key and not for some other slip in hand-written JSON.
QJsonObject alsObjekt(const Muster& m) { return QJsonDocument::fromJson(legemusterformat::alsDatei(m)).object(); }

} // namespace

// QTest runs init() before and cleanup() after every test function, and again for each data row. A
// slot ending in _data fills the table from which the slot of the same name fetches its row.
class TestLegemuster : public QObject {
    Q_OBJECT

private slots:
    // Must run before anything asks for the folder of own spreads: that folder is found below
    // XDG_DATA_HOME, and without this line the tests would work in the user's own data.
    void init()
    {
        QVERIFY(home_.isValid());
        qputenv("XDG_DATA_HOME", home_.path().toUtf8());
    }
    // Removes the folder itself, not just the files in it. A missing folder is what makes the next
    // listing write the example, so each test and each row starts from the same state.
    void cleanup() { QDir(eigenelegemuster::ordner()).removeRecursively(); }

    // The seven built-in patterns as values: the same frames and numbers as the table has always shown.
    void builtInPatternsAreTheTable_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("erwartet");
        // Values of oben grow downwards, so this column is numbered from the bottom up. The frames
        // stand 1800 twips apart: 1455 for the card, 240 more of its number label below it, and
        // 105 left free.
        QTest::newRow("1") << 1 << "1@5760,9240 2@5760,7440 3@5760,5640";
        QTest::newRow("2") << 2 << "1@5760,7440 2@4560,7440 3@6960,7440 4@5760,9240 5@5760,5640";
        QTest::newRow("3") << 3 << "1@4560,7440 2@4560,9240 3@5760,7440 4@5760,9240 5@6960,7440 6@6960,9240";
        QTest::newRow("4") << 4 << "1@5760,9240 2@5760,7440 3@4560,9240 4@6960,9240";
        QTest::newRow("5") << 5 << "1@5760,9240 2@5760,7440 3@4560,9240 4@6960,9240";
        QTest::newRow("6") << 6 << "1@5760,9240 2@4560,9240 3@6960,9240 4@5760,7440";
        QTest::newRow("7") << 7
                           << "1@5760,7440 2@4560,7440 3@6960,7440 4@5760,9240 5@5760,5640 6@4560,9240 "
                              "7@6960,9240 8@3360,9240 9@8160,9240";
    }
    void builtInPatternsAreTheTable()
    {
        QFETCH(int, n);
        QFETCH(QString, erwartet);
        const Muster m = legemuster::eingebautes(n);
        QCOMPARE(m.eingebaut, n);
        QVERIFY(!m.eigen());
        QCOMPARE(plaetze(m), erwartet);
        // Every built-in pattern obeys the rules an own spread must obey, given a name.
        Muster benannt = m;
        // fehler() returns nothing when it has no objection. A name is one of its demands, so a
        // copy gets one and the places are all that is left to judge.
        benannt.name = QStringLiteral("eingebaut");
        QCOMPARE(legemuster::fehler(benannt), std::nullopt);
        // The label starts 1440 below the top of a frame 1455 high, so it overlaps the lower edge
        // by 15 twips. A frame at 7440 has its label from 8880 to 9135.
        for (const Position& p : m.positionen)
            QCOMPARE(p.nummernfeld(), QRectF(p.links, p.oben + 1440, 975, 255));
    }

    void aCrossingFrameIsTurnedAboutItsPlace()
    {
        // links and oben are the corner of the frame as it lies. Turned, it is 1455 wide and 975
        // high; its centre is 4320 + 727.5 = 5047.5 and 7680 + 487.5 = 8167.5, the same as that of
        // an upright frame at 4560, 7440.
        const Position quer{2, {}, {}, 4320, 7680, true};
        QCOMPARE(quer.rahmen(), QRectF(4320, 7680, 1455, 975));
        // Its label straddles its lower edge as an upright frame's does, centred below it.
        QCOMPARE(quer.nummernfeld(), QRectF(4560, 8640, 975, 255));
        // The example's second position crosses the first: the same centre.
        const Muster kreuz = eigenelegemuster::keltischesKreuz();
        QCOMPARE(kreuz.positionen.size(), 10);
        QCOMPARE(kreuz.positionen[1].mitte(), kreuz.positionen[0].mitte());
        QVERIFY(kreuz.positionen[1].quer);
        QCOMPARE(legemuster::fehler(kreuz), std::nullopt);
    }

    void templateWithoutOneNamesThePositions()
    {
        Muster m = klein();
        // With no template of its own a spread gets its name, a blank line and one numbered line
        // for each position, ended by \r\n. The legend further down uses a bare \n, and adds the
        // dash only where a position has a meaning.
        QCOMPARE(legemuster::vorlagentext(m), "Zwei Wege\r\n\r\n1. Der eine Weg: \r\n2. Der andere Weg: \r\n");
        m.vorlage = QStringLiteral("Eigene Vorlage");
        QCOMPARE(legemuster::vorlagentext(m), "Eigene Vorlage");
        QCOMPARE(legemuster::legendentext(klein()),
                 "Links der eine, rechts der andere.\n\n1. Der eine Weg – Was er bringt\n2. Der andere Weg");
    }

    void aSpreadFileRoundTrips()
    {
        const Muster m = klein();
        const ui::Result<Muster> zurueck = legemusterformat::lesen(legemusterformat::alsDatei(m));
        // failure() is asked for only if there is one; QVERIFY2 may evaluate its message even when
        // the check succeeds.
        QVERIFY2(zurueck, qPrintable(zurueck ? QString() : zurueck.failure().detail));
        QCOMPARE(*zurueck, m);
        const ui::Result<QString> datei = eigenelegemuster::speichern(m);
        QVERIFY(datei);
        // Also proves that the path set in init() is the one in use.
        QVERIFY(datei->startsWith(home_.path() + "/velmora/legemuster/"));
        const eigenelegemuster::Eintrag e = eigenelegemuster::lesen(*datei);
        QVERIFY(e.lesbar());
        QCOMPARE(*e.muster, m);
    }

    // The first listing makes the folder with the example; once deleted it does not come back.
    void theExampleComesOnce()
    {
        QList<eigenelegemuster::Eintrag> liste = eigenelegemuster::auflisten();
        QCOMPARE(liste.size(), 1);
        QCOMPARE(liste[0].muster->name, "Keltisches Kreuz");
        QVERIFY(eigenelegemuster::loeschen(liste[0].datei));
        // The folder is still there, only empty, and that is how the listing knows that the
        // example has already been given out.
        QVERIFY(eigenelegemuster::auflisten().isEmpty());
        // A second spread of the same name gets a file of its own; the free name counts up.
        QVERIFY(eigenelegemuster::speichern(klein()));
        QVERIFY(eigenelegemuster::speichern(klein()));
        liste = eigenelegemuster::auflisten();
        QCOMPARE(liste.size(), 2);
        QVERIFY(liste[0].datei != liste[1].datei);
        // Names are compared without regard to case, but the spelling asked for is kept: "zwei
        // wege" clashes with "Zwei Wege" and becomes "zwei wege (2)".
        QCOMPARE(eigenelegemuster::freierName(liste, QStringLiteral("zwei wege")), "zwei wege (2)");
        QCOMPARE(eigenelegemuster::freierName(liste, QStringLiteral("Drei")), "Drei");
    }

    // An import and a reading's spread never replace an own spread of the same name unasked.
    void takingASpreadInAsksAboutTheSameName()
    {
        QVERIFY(eigenelegemuster::speichern(klein()));
        ScriptedMessages fragen;
        // The same spread again: nothing to ask, nothing written.
        auto datei = eigenelegemuster::aufnehmen(klein(), fragen);
        // Two layers: the result says whether taking in failed, the optional inside it holds the
        // file, or nothing if the user cancelled. Both have to be looked at before the path is
        // used.
        QVERIFY(datei && *datei);
        QVERIFY(fragen.shown.isEmpty());

        Muster anders = klein();
        anders.name = "ZWEI WEGE";
        anders.beschreibung = "Anders beschrieben.";
        // In the order of the buttons, since an answer is the index of the choice. The three
        // scripted answers are used up one by one by the three calls of aufnehmen() that follow.
        enum { Ersetzen, BeideBehalten, Abbrechen };
        fragen.chosen = {Abbrechen, BeideBehalten, Ersetzen};
        QCOMPARE(*eigenelegemuster::aufnehmen(anders, fragen), std::nullopt);
        QCOMPARE(fragen.shown.size(), 1);
        QCOMPARE(fragen.shown[0].title, "Abfrage");
        QCOMPARE(fragen.shown[0].choices, QStringList({"Ersetzen", "Beide behalten", "Abbrechen"}));
        QCOMPARE(fragen.shown[0].escape, int(Abbrechen));
        QVERIFY(fragen.shown[0].text.contains("„ZWEI WEGE (2)“"));
        QCOMPARE(eigenelegemuster::auflisten().size(), 1);

        QVERIFY(*eigenelegemuster::aufnehmen(anders, fragen));
        QList<eigenelegemuster::Eintrag> liste = eigenelegemuster::auflisten();
        QCOMPARE(liste.size(), 2);
        // Found although it was saved as "ZWEI WEGE (2)": mitNamen() ignores case as well.
        QVERIFY(eigenelegemuster::mitNamen(liste, "Zwei Wege (2)"));
        QCOMPARE(eigenelegemuster::mitNamen(liste, "Zwei Wege (2)")->muster->beschreibung, "Anders beschrieben.");

        anders.beschreibung = "Ersetzt.";
        const auto ersetzt = eigenelegemuster::aufnehmen(anders, fragen);
        QVERIFY(ersetzt && *ersetzt);
        liste = eigenelegemuster::auflisten();
        QCOMPARE(liste.size(), 2);
        QCOMPARE(eigenelegemuster::lesen(**ersetzt).muster->beschreibung, "Ersetzt.");
        // The replaced spread takes over the spelling of the new one, so the old "Zwei Wege" is
        // gone while the count stays at two.
        QCOMPARE(eigenelegemuster::mitNamen(liste, "Zwei Wege")->muster->name, "ZWEI WEGE");
    }

    void badSpreadFilesAreRefusedWithTheirReason_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("grund");
        const QJsonObject gut = alsObjekt(klein());
        const auto mit = [&](const QString& schluessel, const QJsonValue& wert) {
            QJsonObject o = gut;
            o.insert(schluessel, wert);
            return json(o);
        };
        // QJsonArray and QJsonObject hand out values, not references. The changed position has to
        // be put back into the array and the array back into the object, or the change is lost.
        const auto mitPosition = [&](int i, const QString& schluessel, const QJsonValue& wert) {
            QJsonObject o = gut;
            QJsonArray a = o.value("positionen").toArray();
            QJsonObject p = a[i].toObject();
            p.insert(schluessel, wert);
            a[i] = p;
            o.insert("positionen", a);
            return json(o);
        };
        // All of them lie on the same spot, which is no reason for refusal. With 21 the count is
        // what is wrong; with 10,000 the file passes 64 KB and is refused before anything is
        // counted.
        const auto positionen = [](int anzahl) {
            QJsonArray a;
            for (int i = 1; i <= anzahl; ++i)
                a.append(QJsonObject{{"nummer", i}, {"name", ""}, {"links", 4560}, {"oben", 7440}});
            return a;
        };
        QTest::newRow("no JSON") << QByteArray("Keltisches Kreuz\n") << "kein gültiges JSON";
        QTest::newRow("foreign JSON") << QByteArray("{\"cards\": []}") << "kein Velmora-Legemuster";
        QTest::newRow("version 2") << mit("version", 2) << "Formatversion 2";
        QTest::newRow("no version") << mit("version", "eins") << "keine Formatversion";
        QTest::newRow("no name") << mit("name", "  ") << "keinen Namen";
        QTest::newRow("no positions") << mit("positionen", QJsonArray()) << "keine Positionen";
        QTest::newRow("21 positions") << mit("positionen", positionen(21)) << "21 Positionen";
        QTest::newRow("10,000 positions") << mit("positionen", positionen(10000)) << "größer als 64 KB";
        QTest::newRow("duplicate numbers") << mitPosition(1, "nummer", 1) << "nicht der Reihe nach";
        QTest::newRow("number 0") << mitPosition(0, "nummer", 0) << "keine gültige Nummer";
        QTest::newRow("off the table") << mitPosition(0, "links", 12000) << "nicht ganz auf dem Tisch";
        QTest::newRow("under the legend") << mitPosition(0, "links", 2000) << "unter dem Rahmen „Legende“";
        // The second position lies across and is 1455 wide, so from 8900 it reaches 10355, past
        // the chooser's left edge at 9480.
        QTest::newRow("under the chooser") << mitPosition(1, "links", 8900) << "unter dem Rahmen „Legemuster“";
        QTest::newRow("place no number") << mitPosition(0, "oben", "oben") << "unvollständig";
        QTest::newRow("name of 61") << mitPosition(0, "name", QString(61, 'x')) << "länger als 60 Zeichen";
        QTest::newRow("name with a break") << mitPosition(0, "name", "a\nb") << "Zeilenumbrüche";
        QTest::newRow("name of 1 MB") << mit("name", QString(1 << 20, 'x')) << "größer als 64 KB";
        QTest::newRow("text that is a number") << mit("beschreibung", 3) << "müssen Text sein";
    }
    void badSpreadFilesAreRefusedWithTheirReason()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, grund);
        const ui::Result<Muster> m = legemusterformat::lesen(bytes);
        QVERIFY(!m);
        QCOMPARE(m.failure().message, "Legemuster nicht lesbar");
        QVERIFY2(m.failure().detail.contains(grund), qPrintable(m.failure().detail));
        // Listed as a file that cannot be used, with the same reason.
        QVERIFY(QDir().mkpath(eigenelegemuster::ordner()));
        QFile f(eigenelegemuster::ordner() + "/kaputt.json");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const QList<eigenelegemuster::Eintrag> liste = eigenelegemuster::auflisten();
        // Just the one entry: the folder was made by hand above, so the listing does not add the
        // example.
        QCOMPARE(liste.size(), 1);
        QVERIFY(!liste[0].lesbar());
        QCOMPARE(liste[0].anzeigename(), "kaputt.json");
        QVERIFY2(liste[0].grund.contains(grund), qPrintable(liste[0].grund));
    }

    void aHugeFileIsReadNoFurtherThanTheLimit()
    {
        QVERIFY(QDir().mkpath(eigenelegemuster::ordner()));
        QFile f(eigenelegemuster::ordner() + "/riesig.json");
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(qint64(1) << 30)); // 1 GB, sparse
        f.close();
        const eigenelegemuster::Eintrag e = eigenelegemuster::lesen(f.fileName());
        QVERIFY(!e.lesbar());
        // The file holds nothing but zero bytes, so a reader that parsed before it looked at the
        // size would complain about the JSON instead.
        QVERIFY2(e.grund.contains("größer als 64 KB"), qPrintable(e.grund));
    }

    // Inside a reading: pieces of at most 255 characters that a program trimming its values cannot change.
    void theDefinitionTravelsInPropertiesOf255Characters()
    {
        Muster m = eigenelegemuster::keltischesKreuz();
        // 600 blanks are more than two whole pieces. Cut every 255 characters, some pieces would
        // be blank or have blanks at an end, and a program that trims values would destroy them.
        m.beschreibung += QStringLiteral("  zwei Blanks,   drei, am Ende ") + QString(600, ' ') + QStringLiteral("😀 ü");
        // Each of these characters takes two UTF-16 units, so the 200 make 400 units and a cut
        // must fall among them. It may not fall inside a pair, which the two surrogate checks
        // below look for.
        m.vorlage = QStringLiteral("Vorlage 😀😀😀 ") + QString::fromUtf16(u"\U0001F600").repeated(200);
        const rtf::DocumentProperties teile = legemusterformat::alsEigenschaften(m);
        QVERIFY(teile.size() > 5);
        for (int i = 0; i < teile.size(); ++i) {
            const rtf::DocumentProperty& t = teile[i];
            QCOMPARE(t.name, QStringLiteral("Velmora-Legemuster-Definition-%1").arg(i + 1));
            QVERIFY(t.value.size() <= 255);
            QCOMPARE(t.value.trimmed(), t.value);
            QVERIFY(!t.value.front().isLowSurrogate());
            QVERIFY(!t.value.back().isHighSurrogate());
        }
        QVERIFY(legemusterformat::hatDefinition(teile));
        // In any order among other properties.
        rtf::DocumentProperties gemischt{{"Velmora-Legemuster", "eigen"}};
        // Added back to front, behind a property whose name is the beginning of theirs: the pieces
        // have to be put together by the number in their name, not by where they stand.
        for (auto it = teile.crbegin(); it != teile.crend(); ++it)
            gemischt << *it;
        const ui::Result<Muster> zurueck = legemusterformat::ausEigenschaften(gemischt);
        QVERIFY2(zurueck, qPrintable(zurueck ? QString() : zurueck.failure().detail));
        QCOMPARE(*zurueck, m);
        // A missing piece is no spread, not half of one.
        rtf::DocumentProperties luecke = teile;
        luecke.removeAt(2);
        QVERIFY(!legemusterformat::ausEigenschaften(luecke));
        QVERIFY(!legemusterformat::hatDefinition({}));
        QVERIFY(!legemusterformat::ausEigenschaften({}));
    }

private:
    // One directory for the whole run, removed with the test object. cleanup() empties it between
    // tests.
    QTemporaryDir home_;
};

// A class with Q_OBJECT in a .cpp file needs its generated .moc included after it, or the program
// does not link.
QTEST_MAIN(TestLegemuster)
#include "tst_legemuster.moc"
