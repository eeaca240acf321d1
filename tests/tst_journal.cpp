// The journal "Legungen": every reading of the folder listed, searched, opened in the
// editor and laid back on the table, with the cards' statistics; read in the
// background, remembered in the cache, and never written.
#include "app/MDIForm1.h"
#include "catalogue/Katalog.h"
#include "catalogue/Legemuster.h"
#include "editor/Form_editor.h"
#include "journal/Balkendiagramm.h"
#include "journal/Form_legungen.h"
#include "journal/Legungscache.h"
#include "journal/Legungsdatei.h"
#include "support/Editor.h"
#include "support/Journal.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "table/Form_kartenlegen.h"
#include "table/Tischkarte.h"
#include "ui/PictureBox.h"
#include "ui/RichTextBox.h"
#include "viewer/Form_tarotkarte.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <unistd.h>

using testsupport::editorknopf;
using testsupport::editortext;
using testsupport::Journal;
using testsupport::steuerelement;

namespace {

// A reading as the editor saves it: RTF with the text, and the spread where there is one.
QByteArray legung(const QString& text, int muster = 0, const QString& positionen = {})
{
    // The header names code page 1252, and the two-digit hex escapes written below are read in
    // that code page.
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n";
    // Pattern 0 stands for a reading without a spread and leaves the property group out
    // altogether. In RTF, property type 3 is a whole number and type 30 a text, so the pattern
    // goes in as a number and the positions as a string.
    if (muster != 0)
        rtf += "{\\*\\userprops {\\propname Velmora-Legemuster}\\proptype3{\\staticval " + QByteArray::number(muster)
               + "}{\\propname Velmora-Positionen}\\proptype30{\\staticval " + positionen.toLatin1() + "}}\r\n";
    rtf += "\\f0\\fs20 ";
    for (const QChar z : text) {
        if (z == u'\n')
            rtf += "\\par\r\n";
        else if (z == u'\\' || z == u'{' || z == u'}')
            rtf += '\\' + QByteArray(1, char(z.unicode()));
        else if (z.unicode() < 128)
            rtf += char(z.unicode());
        else if (z.unicode() < 256)
            rtf += "\\'" + QByteArray::number(z.unicode(), 16);
        else
            rtf += "\\u" + QByteArray::number(z.unicode()) + "?";
    }
    rtf += "\\par\r\n}\r\n";
    return rtf;
}

// QImage's comparison also looks at the pixel format, so both overloads bring their picture to
// ARGB32. A GIF read from disk and a pixmap from a control then differ just where their pixels do.
QImage bild(const QString& datei) { return QImage(datei).convertToFormat(QImage::Format_ARGB32); }
QImage bild(const QPixmap& p) { return p.toImage().convertToFormat(QImage::Format_ARGB32); }

// Every file of the readings folder with its bytes and time: what the journal must leave alone.
QMap<QString, QByteArray> abbild(const TestApp& app)
{
    QMap<QString, QByteArray> stand;
    QDir ordner(app.path(QStringLiteral("legungen")));
    // Hidden and System widen the listing to dot files and, on Unix, to links that lead nowhere,
    // so a change to one of those would be noticed too.
    for (const QFileInfo& info : ordner.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile f(info.absoluteFilePath());
        // A file that cannot be opened gets a fixed marker in place of its bytes. Two snapshots
        // therefore agree on it as long as it stays unreadable and keeps its time.
        const QByteArray inhalt = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(gesperrt)");
        // The modification time is recorded beside the hash, so a file rewritten with the very
        // same bytes still counts as changed.
        stand.insert(info.fileName(), QCryptographicHash::hash(inhalt, QCryptographicHash::Sha1).toHex() + ' '
                                          + QByteArray::number(info.lastModified().toMSecsSinceEpoch()));
    }
    return stand;
}

void setzeZeit(const QString& pfad, const QDateTime& zeit)
{
    // setFileTime works on an open file. ReadWrite opens it without truncating, so the reading's
    // text survives the change of time.
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(zeit, QFileDevice::FileModificationTime));
}

} // namespace

// Each window test builds a Journal, writes readings into its folder, opens the window and then
// looks at the list, the preview, the statistics or the editor. Reading runs in the background, so
// a test that changes files under an open window waits until liestNoch() is false before it relies
// on the result.
class TstJournal : public QObject {
    Q_OBJECT

private:
    // The folder lives as long as the test object and is deleted with it, so the environment
    // variables set from it stay valid for the whole run.
    QTemporaryDir home_;

private slots:
    void initTestCase()
    {
        // Never the user's own cache: a home and cache folder of this test run.
        QVERIFY(home_.isValid());
        // Qt calls initTestCase once before the other tests, so the variables are in place before
        // the first journal looks for its cache.
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CACHE_HOME", (home_.path() + QStringLiteral("/cache")).toUtf8());
        qputenv("XDG_STATE_HOME", (home_.path() + QStringLiteral("/state")).toUtf8());
        // If the cache folder did not follow the variables, the run stops here and no test gets to
        // write into a real one.
        QVERIFY(legungscache::ordner().startsWith(home_.path()));
    }

    // ------------------------------------------------------------ search, without a window

    void suchen_data()
    {
        // Each row holds a reading's text, what is typed into the search and whether the two
        // match.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("suche");
        QTest::addColumn<bool>("passt");
        QTest::newRow("beide Wörter") << "Der Turm und die Liebe"
                                      << "Turm Liebe" << true;
        QTest::newRow("ein Wort fehlt") << "Der Turm allein"
                                        << "Turm Liebe" << false;
        QTest::newRow("Reihenfolge egal") << "Liebe, dann der Turm"
                                          << "turm LIEBE" << true;
        QTest::newRow("Groß und klein") << "KÖNIGIN DER KELCHE"
                                        << "königin kelche" << true;
        // The text has the umlaut and the search spells it out. Together with the "ä" and "ae"
        // rows further down this shows that both spellings of a search find the same word.
        QTest::newRow("oe für ö") << "Die Königin"
                                  << "Koenigin" << true;
        QTest::newRow("ss für ß") << "Große Arkana"
                                  << "grosse" << true;
        QTest::newRow("ue für ü") << "Über den Fluss"
                                  << "ueber" << true;
        QTest::newRow("ä gesucht") << "Stäbe"
                                   << "stäbe" << true;
        QTest::newRow("ae gesucht") << "Stäbe"
                                    << "staebe" << true;
        // A search word may be a part of a word in the text: "schwert" is found in "Schwerter".
        QTest::newRow("Teilwort") << "Schwerter"
                                  << "schwert" << true;
        // A search of spaces holds no word that could be missing, so it matches whatever the text
        // is.
        QTest::newRow("leere Suche") << "irgendwas"
                                     << "   " << true;
        QTest::newRow("Leerraum im Text") << "Acht\tder\n\nSchwerter"
                                          << "der schwerter" << true;
        QTest::newRow("Wort doppelt im Text") << "Turm Turm turm Liebe TURM"
                                              << "liebe turm" << true;
        // Partial matching stops at the end of a word: "derturm" would be found if the text were
        // searched with its spaces removed.
        QTest::newRow("nie über Wortgrenzen") << "Der Turm"
                                              << "derturm" << false;
    }

    void suchen()
    {
        QFETCH(QString, text);
        QFETCH(QString, suche);
        QFETCH(bool, passt);
        // Only the search text of the entry is filled. The row thus tests the preparation of text
        // and search and their comparison, with no file, cache or window taking part.
        legungsdatei::Eintrag e;
        e.suchtext = legungsdatei::suchwortschatz(text);
        QCOMPARE(legungsdatei::passt(e, legungsdatei::suchwoerter(suche)), passt);
    }

    // ------------------------------------------------------------ the window

    void listeZeigtJedeLegung()
    {
        // One folder holds the different kinds of file the list must cope with: a reading with a
        // spread, readings without one, files that cannot be read, a name without a date and a
        // file that is no reading at all.
        Journal t;
        // Each item reads position, card and face. Card 5 lies face down, so the "Karten" column
        // expected below names cards 78 and 57 alone.
        const QString zweiKarten = QStringLiteral("1:78:offen;2:57:offen;3:5:verdeckt");
        t.schreiben(QStringLiteral("legung_Turm Liebe_03.02.2021 - 10:15.rtf"),
                    legung(QStringLiteral("Der Turm stürzt, die Liebe bleibt."), 1, zweiKarten));
        // The time is written with a dot here and with a colon in the other names. Both forms must
        // be understood, as the row is expected at 09:30.
        t.schreiben(QStringLiteral("legung_Liebe_04.02.2021 - 09.30.rtf"), legung(QStringLiteral("Nur Liebe.")));
        t.schreiben(QStringLiteral("legung_Beruf_01.01.2020 - 08:00.rtf"), legung(QStringLiteral("Ein Turm.")));
        t.schreiben(QStringLiteral("legung_Kein RTF_05.02.2021 - 11:00.rtf"), "nur Text, kein RTF");
        t.schreiben(QStringLiteral("legung_Riesig_06.02.2021 - 11:00.rtf"), "{\\rtf1 ");
        {
            // The file starts like RTF and is then stretched to 33 MB, so its size is tested and
            // not its beginning.
            QFile riesig(t.app.path(QStringLiteral("legungen/legung_Riesig_06.02.2021 - 11:00.rtf")));
            QVERIFY(riesig.resize(qint64(33) * 1024 * 1024)); // beyond the 32 MB of every text box
        }
        // This name carries neither a date nor the usual parts, so the file's time, set on the
        // next line, has to supply the date and the name without its ending the theme.
        t.schreiben(QStringLiteral("meine legung.rtf"), legung(QStringLiteral("Von Hand benannt.")));
        setzeZeit(t.app.path(QStringLiteral("legungen/meine legung.rtf")), QDateTime(QDate(2020, 6, 1), QTime(12, 0)));
        t.schreiben(QStringLiteral("notiz.txt"), legung(QStringLiteral("keine Legung")));
        // The superuser can read a file whatever its permissions say, so the locked reading is
        // made, and expected, only when the test runs as an ordinary user.
        const bool gesperrtPruefbar = geteuid() != 0;
        if (gesperrtPruefbar) {
            t.schreiben(QStringLiteral("legung_Gesperrt_07.02.2021 - 11:00.rtf"), legung(QStringLiteral("geheim")));
            QFile(t.app.path(QStringLiteral("legungen/legung_Gesperrt_07.02.2021 - 11:00.rtf")))
                .setPermissions(QFileDevice::WriteOwner);
        }
        // The snapshot is taken once the files, times and permissions are final. Anything that
        // differs at the end was therefore changed while the journal was in use.
        const auto vorher = abbild(t.app);

        t.oeffnen();
        QVERIFY(MDIForm1::rahmen(t.j)->isVisible());
        QCOMPARE(t.main->arbeitsbereich()->activeSubWindow(), MDIForm1::rahmen(t.j));
        QCOMPARE(MDIForm1::rahmen(t.j)->windowTitle(), QStringLiteral("Legungen"));
        // The menu's entry after "Editor", followed by the setting "Umgekehrte Karten"; the
        // windows that came later stand after a separator below.
        const QList<QAction*> eintraege = steuerelement<QMenu>(t.main, "karten")->actions();
        // Positions are compared relative to each other, so entries added further down the menu do
        // not disturb the check.
        QCOMPARE(eintraege.indexOf(steuerelement<QAction>(t.main, "legungen")),
                 eintraege.indexOf(steuerelement<QAction>(t.main, "editor")) + 1);
        QCOMPARE(eintraege.indexOf(steuerelement<QAction>(t.main, "umgekehrteKarten")),
                 eintraege.indexOf(steuerelement<QAction>(t.main, "legungen")) + 1);
        QCOMPARE(steuerelement<QAction>(t.main, "legungen")->text(), QStringLiteral("Legungen"));

        // Newest first; the date from the name, else the file's time.
        struct Zeile {
            const char* datum;
            const char* thema;
            const char* muster;
            QString karten;
        };
        // The rows are listed in the order the window must show them. The locked file has the
        // latest date, so when it exists it comes first and moves the others down by one.
        QList<Zeile> erwartet;
        if (gesperrtPruefbar)
            erwartet << Zeile{"07.02.2021 11:00", "Gesperrt", "", QStringLiteral("nicht lesbar")};
        erwartet << Zeile{"06.02.2021 11:00", "Riesig", "", QStringLiteral("nicht lesbar")}
                 << Zeile{"05.02.2021 11:00", "Kein RTF", "", QStringLiteral("nicht lesbar")}
                 << Zeile{"04.02.2021 09:30", "Liebe", "", QString()}
                 << Zeile{"03.02.2021 10:15", "Turm Liebe", "3 Karten",
                          katalog::beschriftung(78) + QStringLiteral(", ") + katalog::beschriftung(57)}
                 << Zeile{"01.06.2020 12:00", "meine legung", "", QString()}
                 << Zeile{"01.01.2020 08:00", "Beruf", "", QString()};
        QCOMPARE(t.zeilen(), erwartet.size());
        QCOMPARE(t.modell()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Datum"));
        QCOMPARE(t.modell()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Thema"));
        QCOMPARE(t.modell()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Legemuster"));
        QCOMPARE(t.modell()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Karten"));
        // The theme and pattern texts are read as UTF-8 because they may hold umlauts, while the
        // date consists of digits, dots and a colon and needs no decoding.
        for (int z = 0; z < erwartet.size(); ++z) {
            QCOMPARE(t.zelle(z, 0), QLatin1String(erwartet[z].datum));
            QCOMPARE(t.zelle(z, 1), QString::fromUtf8(erwartet[z].thema));
            QCOMPARE(t.zelle(z, 2), QString::fromUtf8(erwartet[z].muster));
            QCOMPARE(t.zelle(z, 3), erwartet[z].karten);
        }
        // The status line has to mention that some readings could not be read, besides the mark in
        // their own rows.
        QVERIFY(t.teil<QLabel>("fortschritt")->text().contains(QStringLiteral("nicht lesbar")));

        // The preview shows the selected reading; an unreadable one says so; the table only for a spread.
        t.waehlen(QStringLiteral("Turm Liebe"));
        QVERIFY(t.teil<RichTextBox>("vorschau")->text().contains(QStringLiteral("Der Turm stürzt, die Liebe bleibt.")));
        QVERIFY(t.teil<RichTextBox>("vorschau")->isReadOnly());
        QVERIFY(t.teil<QPushButton>("Com_tisch")->isEnabled());
        // This reading has text but no spread: it can be opened in the editor, yet there is
        // nothing to lay on the table.
        t.waehlen(QStringLiteral("Liebe"));
        QVERIFY(t.teil<RichTextBox>("vorschau")->text().contains(QStringLiteral("Nur Liebe.")));
        QVERIFY(!t.teil<QPushButton>("Com_tisch")->isEnabled());
        QVERIFY(t.teil<QPushButton>("Com_oeffnen")->isEnabled());
        t.waehlen(QStringLiteral("Kein RTF"));
        QVERIFY(t.teil<RichTextBox>("vorschau")->text().contains(QStringLiteral("nicht lesbar")));
        QVERIFY(!t.teil<QPushButton>("Com_tisch")->isEnabled());

        // The search: every word, ignoring case, umlauts as ae/oe/ue/ss, over theme, text and cards.
        const QList<QPair<QString, QStringList>> suchen = {
            {QStringLiteral("Turm Liebe"), {QStringLiteral("Turm Liebe")}},
            {QStringLiteral("turm"), {QStringLiteral("Turm Liebe"), QStringLiteral("Beruf")}},
            {QStringLiteral("LIEBE"), {QStringLiteral("Liebe"), QStringLiteral("Turm Liebe")}},
            {QStringLiteral("stuerzt"), {QStringLiteral("Turm Liebe")}},
            {katalog::beschriftung(78), {QStringLiteral("Turm Liebe")}},
            {QStringLiteral("hand"), {QStringLiteral("meine legung")}},
            {QStringLiteral("Turm Liebe Beruf"), {}},
            {QString(), QStringList{}},
        };
        // Theme, text and card names are searched together: "turm" also finds "Beruf", whose text
        // mentions a tower, and "hand" finds the reading through its text alone. "Turm Liebe
        // Beruf" finds nothing, because no single reading holds all three words. The last pair
        // clears the search and must bring the full list back.
        for (const auto& [suche, themen] : suchen) {
            t.suchen(suche);
            if (suche.isEmpty())
                QCOMPARE(t.zeilen(), erwartet.size());
            else
                QCOMPARE(t.themen(), themen);
        }

        // A look around never wrote, renamed or deleted anything.
        QCOMPARE(abbild(t.app), vorher);
        QCOMPARE(t.app.seams.messages->shown.size(), 0);
        // The permissions are given back after the comparison and not before, since a readable
        // file would be hashed by its real bytes and no longer match the marker. Where the locked
        // file was not made, the call has no effect.
        QFile(t.app.path(QStringLiteral("legungen/legung_Gesperrt_07.02.2021 - 11:00.rtf")))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Which names of the folder are readings: "*legung*.rtf" in either case, no hidden file,
    // no folder; a link counts as what it points to, a dangling one as unreadable. Many
    // readings come in slices and still all of them, each once, newest first.
    void welcheDateienZaehlen()
    {
        // Six names must count and four must not: the hidden file, the ".bak", the ".txt" and the
        // folder. The counting names get different dates, so their order in the list is fixed.
        Journal t;
        const QString eins = QStringLiteral("legung_Eins_03.02.2021 - 10:15.rtf");
        t.schreiben(eins, legung(QStringLiteral("Erste Legung")));
        t.schreiben(QStringLiteral("LEGUNG_Gross_04.02.2021 - 10:15.RTF"), legung(QStringLiteral("Gross")));
        t.schreiben(QStringLiteral("Meine Legung.Rtf"), legung(QStringLiteral("Von Hand")));
        t.schreiben(QStringLiteral("xlegungx.rtf"), legung(QStringLiteral("Mitten im Namen")));
        t.schreiben(QStringLiteral(".legung_Versteckt_05.02.2021 - 10:15.rtf"), legung(QStringLiteral("versteckt")));
        t.schreiben(QStringLiteral("legung.rtf.bak"), legung(QStringLiteral("Sicherung")));
        t.schreiben(QStringLiteral("legung_notiz.txt"), legung(QStringLiteral("Notiz")));
        QVERIFY(
            QDir(t.app.path(QStringLiteral("legungen"))).mkdir(QStringLiteral("legung_Ordner_06.02.2021 - 10:15.rtf")));
        // The link's target is a bare name and is resolved from the folder the link lies in. Its
        // own name carries a later date than the target's, so both appear as separate rows with
        // the same text.
        QVERIFY(QFile::link(eins, t.app.path(QStringLiteral("legungen/legung_Verweis_07.02.2021 - 10:15.rtf"))));
        QVERIFY(QFile::link(QStringLiteral("weg.rtf"),
                            t.app.path(QStringLiteral("legungen/legung_Ins Leere_08.02.2021 - 10:15.rtf"))));
        // Neither name has a date, so the file times place these two. With 2020 they fall behind
        // the dated readings of 2021 and ahead of the long series of 2019.
        setzeZeit(t.app.path(QStringLiteral("legungen/Meine Legung.Rtf")), QDateTime(QDate(2020, 6, 1), QTime(12, 0)));
        setzeZeit(t.app.path(QStringLiteral("legungen/xlegungx.rtf")), QDateTime(QDate(2020, 5, 1), QTime(12, 0)));
        // The number is large so that the reading cannot be done in one slice. The series shares
        // one date older than the six others, which keeps those at the top.
        constexpr int viele = 4500;
        for (int i = 0; i < viele; ++i)
            t.schreiben(QStringLiteral("legung_Reihe %1_01.01.2019 - 08:00.rtf").arg(i, 4, 10, QLatin1Char('0')),
                        legung(QStringLiteral("Reihe")));
        for (int durchgang = 0; durchgang < 2; ++durchgang) { // read, then from the cache
            t.oeffnen();
            QStringList namen;
            // The names come from the window's own entries and not from the table's cells, because
            // the file name tells two readings with the same theme and date apart.
            for (const legungsdatei::Eintrag& e : t.j->eintraege())
                namen << e.dateiname;
            QCOMPARE(namen.size(), viele + 6);
            // The set drops repeated names, so equal sizes prove that no reading was listed twice
            // where one slice ends and the next begins.
            QCOMPARE(QSet<QString>(namen.cbegin(), namen.cend()).size(), namen.size());
            const QStringList oben = namen.first(6);
            QCOMPARE(oben, (QStringList{QStringLiteral("legung_Ins Leere_08.02.2021 - 10:15.rtf"),
                                        QStringLiteral("legung_Verweis_07.02.2021 - 10:15.rtf"),
                                        QStringLiteral("LEGUNG_Gross_04.02.2021 - 10:15.RTF"), eins,
                                        QStringLiteral("Meine Legung.Rtf"), QStringLiteral("xlegungx.rtf")}));
            // The link into nothing stands first by its date and is marked unreadable. The second
            // row is the working link, which has been read and shows no cards because its target
            // has no spread.
            QCOMPARE(t.zelle(0, 3), QStringLiteral("nicht lesbar"));
            QCOMPARE(t.zelle(1, 3), QString());
            // The word stands in one file, yet two rows are found: the link was read through to
            // its target.
            t.suchen(QStringLiteral("erste"));
            QCOMPARE(t.themen(), (QStringList{QStringLiteral("Verweis"), QStringLiteral("Eins")}));
            // The window must be gone before the next pass. Otherwise opening would show the same
            // window again, and its entries would not come afresh from the cache.
            MDIForm1::rahmen(t.j)->close();
            QTRY_VERIFY(!t.main->hatLegungen());
        }
    }

    void oeffnenWieLegungLaden()
    {
        // Three ways of opening are tried in turn: Enter, a double-click and the button. The last
        // two meet unsaved work in the editor, once answered with "Nein" and once with "Ja".
        Journal t;
        t.schreiben(QStringLiteral("legung_Eins_03.02.2021 - 10:15.rtf"), legung(QStringLiteral("Erste Legung")));
        t.schreiben(QStringLiteral("legung_Zwei_04.02.2021 - 10:15.rtf"), legung(QStringLiteral("Zweite Legung")));
        t.oeffnen();
        const auto vorher = abbild(t.app);

        // Enter on the list: the reading in the editor, which comes forward; saving is off, as after "LEGUNG LADEN".
        t.waehlen(QStringLiteral("Eins"));
        // The key is handled by the list, so the list gets the focus first, as it would have after
        // a user's choice.
        t.liste()->setFocus();
        QTest::keyClick(t.liste(), Qt::Key_Return);
        QVERIFY(t.main->hatEditor());
        Form_editor* editor = t.main->fensterEditor();
        QCOMPARE(editortext(editor)->text().trimmed(), QStringLiteral("Erste Legung"));
        QVERIFY(!editorknopf(editor, "Com_speichern")->isEnabled());
        QCOMPARE(t.main->arbeitsbereich()->activeSubWindow(), MDIForm1::rahmen(editor));

        // Unsaved work in the editor: the question comes first; "Nein" keeps the editor as it was.
        editortext(editor)->setText(QStringLiteral("Ungespeicherte Gedanken"));
        // The text was set by the program and not typed, so the document is marked as modified by
        // hand. ungespeichert() below confirms that the editor sees it so.
        editortext(editor)->document()->setModified(true);
        // The scripted answer has to be in the queue before the double-click, since the question
        // is put and answered while the click is still being handled.
        t.app.seams.messages->answers.push_back(ui::Answer::No);
        t.main->zeigeLegungen();
        // Showing the journal again looks through the folder anew. The row is chosen once that has
        // finished, so that the list cannot change between the choice and the click.
        QTRY_VERIFY(!t.j->liestNoch());
        t.waehlen(QStringLiteral("Zwei"));
        // The messages are counted from here, so the check after the double-click sees what the
        // click itself caused.
        const int fragenVorher = int(t.app.seams.messages->shown.size());
        const QModelIndex zwei = t.modell()->index(t.zeileVon(QStringLiteral("Zwei")), 1);
        // A double-click as the desktop delivers it: the first click, then the second one as a double-click.
        const QPoint punkt = t.liste()->visualRect(zwei).center();
        QTest::mouseClick(t.liste()->viewport(), Qt::LeftButton, {}, punkt);
        QTest::mouseDClick(t.liste()->viewport(), Qt::LeftButton, {}, punkt);
        // Exactly one question: the first click alone must not open the reading, and the pair must
        // not open it twice.
        QCOMPARE(t.app.seams.messages->shown.size(), fragenVorher + 1);
        QVERIFY(t.app.seams.messages->shown.last().question);
        QVERIFY(editor->ungespeichert());
        QCOMPARE(editortext(editor)->text(), QStringLiteral("Ungespeicherte Gedanken"));

        // "Ja" and the button: the other reading takes its place.
        t.app.seams.messages->answers.push_back(ui::Answer::Yes);
        // The queued "Ja" allows the unsaved text to be replaced, so this time the same reading
        // reaches the editor.
        t.teil<QPushButton>("Com_oeffnen")->click();
        QCOMPARE(editortext(editor)->text().trimmed(), QStringLiteral("Zweite Legung"));
        QCOMPARE(abbild(t.app), vorher);
    }

    void aufDenTischLegtDasLegebild()
    {
        // The test lays three cards in pattern 2, one of them face down, and then checks the
        // pattern, each card's place and face, the 75 cards that are not part of the spread, and
        // the viewer.
        Journal t;
        // The cross: the centre, left and above; the card left of the centre stays face down.
        const QList<legebild::Belegung> gelegt = {{1, 60, true}, {2, 9, false}, {5, 33, true}};
        // The positions are written by the program's own positionenText, so the test follows the
        // format the program itself produces.
        t.schreiben(QStringLiteral("legung_Kreuz_03.02.2021 - 10:15.rtf"),
                    legung(QStringLiteral("Kreuz"), 2, legebild::positionenText(gelegt)));
        t.schreiben(QStringLiteral("legung_Ohne_04.02.2021 - 10:15.rtf"), legung(QStringLiteral("Ohne Legebild")));
        t.oeffnen();
        Form_kartenlegen* tisch = t.main->fensterKartenlegen();
        // Pattern 7 showing and card 9 turned up beforehand: the spread decides both.
        steuerelement<QRadioButton>(tisch, "Option", 7)->click();
        // Card 9 is face up now but face down in the spread. It must therefore be turned back and
        // not merely moved.
        tisch->karte_aufdecken(9);
        // The places of the 78 cards are noted after the table has been disturbed and before the
        // spread is laid, as the state from which the cards outside the spread must not move.
        QMap<int, QPointF> lage;
        for (int n = 1; n <= 78; ++n)
            lage.insert(n, {steuerelement<Tischkarte>(tisch, "Pic", n)->leftTwips(),
                            steuerelement<Tischkarte>(tisch, "Pic", n)->topTwips()});

        t.waehlen(QStringLiteral("Ohne"));
        QVERIFY(!t.teil<QPushButton>("Com_tisch")->isEnabled());
        t.waehlen(QStringLiteral("Kreuz"));
        QVERIFY(t.teil<QPushButton>("Com_tisch")->isEnabled());
        t.teil<QPushButton>("Com_tisch")->click();

        QVERIFY(steuerelement<QRadioButton>(tisch, "Option", 2)->isChecked());
        // The numbers on the table must follow the pattern along with the radio button: with the
        // cross showing, number 4 is visible and number 6 is not.
        QVERIFY(steuerelement<QLabel>(tisch, "num", 4)->isVisible()
                && !steuerelement<QLabel>(tisch, "num", 6)->isVisible());
        QCOMPARE(t.main->arbeitsbereich()->activeSubWindow(), MDIForm1::rahmen(tisch));
        for (const legebild::Belegung& b : gelegt) {
            int rahmen = 0;
            // A spread stores the position's number, while places on the table belong to frames.
            // The loop looks for the frame that carries this number in pattern 2; if none did, 0
            // would remain, which is not one of the frames searched.
            for (int k = 1; k <= 9; ++k)
                if (legemuster::nummer(2, k) == b.position)
                    rahmen = k;
            const legemuster::Platz platz = legemuster::platz(rahmen);
            // A card is centred in its frame. It measures 50 × 78 pixels, or 750 × 1170 twips, so
            // its middle lies 375 to the right of its left edge and 585 below its top.
            QCOMPARE(steuerelement<Tischkarte>(tisch, "Pic", b.karte)->leftTwips() + 375,
                     platz.links + legemuster::rahmenBreite / 2);
            QCOMPARE(steuerelement<Tischkarte>(tisch, "Pic", b.karte)->topTwips() + 585,
                     platz.oben + legemuster::rahmenHoehe / 2);
            // The accessible name shows which side is up: the card's label when it is open, the
            // same neutral words for a face-down card.
            QCOMPARE(steuerelement<Tischkarte>(tisch, "Pic", b.karte)->accessibleName(),
                     b.offen ? katalog::beschriftung(b.karte) : QStringLiteral("Verdeckte Karte"));
            // The laid cards are taken out of the map, so what is left for the loop below is the
            // set of cards that must still lie where they were.
            lage.remove(b.karte);
        }
        for (auto it = lage.cbegin(); it != lage.cend(); ++it)
            QCOMPARE(QPointF(steuerelement<Tischkarte>(tisch, "Pic", it.key())->leftTwips(),
                             steuerelement<Tischkarte>(tisch, "Pic", it.key())->topTwips()),
                     it.value());
        // The viewer shows the last turned card in position order.
        QVERIFY(bild(steuerelement<PictureBox>(t.main->fensterTarotkarte(), "Picture_karte")->picture())
                == bild(t.app.path(QStringLiteral("karten/karte33.gif"))));

        // With the table closed, it opens afresh and takes the spread all the same.
        MDIForm1::rahmen(tisch)->close();
        // The old table has to be gone before the button is pressed. The pointer is then fetched
        // again, as the former one no longer refers to a living window.
        QTRY_VERIFY(!t.main->hatKartenlegen());
        t.teil<QPushButton>("Com_tisch")->click();
        QVERIFY(t.main->hatKartenlegen());
        tisch = t.main->fensterKartenlegen();
        QVERIFY(steuerelement<QRadioButton>(tisch, "Option", 2)->isChecked());
        // Card 60 is open in the spread, so its label shows that the new table received the cards
        // and their faces and not just the pattern.
        QCOMPARE(steuerelement<Tischkarte>(tisch, "Pic", 60)->accessibleName(), katalog::beschriftung(60));
    }

    void statistikWieVonHandGezaehlt()
    {
        // The readings are dated so that each period takes in some and leaves others out. Counting
        // from 09.01.2020, the reading of 01.12.2019 lies just outside the last month and the one
        // of 01.01.2019 just outside the last year.
        Journal t;
        // The scripted clock says 09.01.2020 14:05.
        struct L {
            const char* name;
            int muster;
            const char* positionen;
        };
        const QList<L> legungen = {
            {"legung_R1_05.01.2020 - 10:00.rtf", 1, "1:57:offen;2:58:offen;3:1:verdeckt"},
            {"legung_R2_20.12.2019 - 10:00.rtf", 2, "1:57:offen;2:15:offen;3:29:offen;4:43:verdeckt;5:2:offen"},
            {"legung_R3_01.12.2019 - 10:00.rtf", 4, "1:57:offen;2:3:offen;3:30:offen;4:44:offen"},
            {"legung_R4_15.06.2019 - 10:00.rtf", 1, "1:58:offen;2:16:offen;3:31:offen"},
            {"legung_R5_10.02.2019 - 10:00.rtf", 6, "1:57:offen;2:4:verdeckt;3:17:offen;4:70:offen"},
            {"legung_R6_01.01.2019 - 10:00.rtf", 1, "1:57:offen;2:58:offen;3:59:offen"},
            {"legung_R7_03.03.2018 - 10:00.rtf", 3, "1:60:offen;2:5:offen;3:18:offen;4:32:offen;5:45:offen;6:46:offen"},
            {"legung_R8_08.01.2020 - 10:00.rtf", 0, ""},
            {"legung_R10_02.01.2020 - 10:00.rtf", 5, "1:2:offen;2:57:verdeckt;3:15:offen;4:43:offen"},
        };
        // R8 has pattern 0 and is thus written without a spread. It appears in the list but adds
        // nothing to the statistics.
        for (const L& l : legungen)
            t.schreiben(QLatin1String(l.name), legung(QStringLiteral("Text"), l.muster, QLatin1String(l.positionen)));
        // This file has no spread and is broken off as well. It still takes a row, which makes ten
        // in the list, while "alle" counts eight readings.
        t.schreiben(QStringLiteral("legung_R9_07.01.2020 - 10:00.rtf"), "{\\rtf1 kaputt");
        t.oeffnen();
        QCOMPARE(t.zeilen(), 10);

        auto* const knopf = t.teil<QPushButton>("Com_statistik");
        auto* const ansicht = t.teil<QStackedWidget>("ansicht");
        auto* const zeitraum = t.teil<QComboBox>("zeitraum");
        auto* const tabelle = t.teil<QTableWidget>("statistikTabelle");
        auto* const anteile = t.teil<QTableWidget>("anteile");
        knopf->click();
        QVERIFY(knopf->isChecked());
        QCOMPARE(ansicht->currentWidget(), t.teil("statistik"));

        // Counted by hand: readings, turned cards, the ten most frequent (ties by number),
        // and the five groups (Großes Arkanum, Kelche, Scheiben, Schwerter, Stäbe).
        struct Erwartung {
            const char* zeitraum;
            int legungen;
            int gedreht;
            QList<QPair<int, int>> haeufigste;
            QList<int> gruppen;
        };
        // For the last month R1, R2 and R10 count, with 2, 4 and 3 open cards, together 9; cards
        // lying face down are left out. Cards 2, 15 and 57 were each turned twice, and the tie
        // puts the lower number first. The groups follow from the numbers: 57, 57 and 58 are the
        // three of the Großes Arkanum, 2 twice the Kelche, 15 twice the Scheiben, 29 the Schwerter
        // and 43 the Stäbe.
        const QList<Erwartung> erwartet = {
            {"letzter Monat", 3, 9, {{2, 2}, {15, 2}, {57, 2}, {29, 1}, {43, 1}, {58, 1}}, {3, 2, 2, 1, 1}},
            {"letztes Jahr",
             6,
             19,
             {{57, 4}, {2, 2}, {15, 2}, {58, 2}, {3, 1}, {16, 1}, {17, 1}, {29, 1}, {30, 1}, {31, 1}},
             {7, 3, 4, 3, 2}},
            {"alle",
             8,
             28,
             {{57, 5}, {58, 3}, {2, 2}, {15, 2}, {3, 1}, {5, 1}, {16, 1}, {17, 1}, {18, 1}, {29, 1}},
             {11, 4, 5, 4, 4}},
        };
        for (const Erwartung& e : erwartet) {
            // findText gives -1 for an entry that does not exist. The check names the missing
            // period, where setting the index to -1 would merely leave the box without a choice.
            const int index = zeitraum->findText(QLatin1String(e.zeitraum));
            QVERIFY2(index >= 0, e.zeitraum);
            zeitraum->setCurrentIndex(index);
            const statistik::Ergebnis r = t.j->statistikErgebnis();
            QCOMPARE(r.legungen, e.legungen);
            QCOMPARE(r.gedreht, e.gedreht);

            QList<QPair<QString, int>> balken;
            for (const auto& [karte, anzahl] : e.haeufigste)
                balken << qMakePair(katalog::beschriftung(karte), anzahl);
            // The chart shows at most ten cards. Over the last year 19 cards were turned, and
            // cards such as 43, 44 and 70, each seen once, fall behind the tenth place.
            QCOMPARE(t.teil<Balkendiagramm>("balken")->werte(), balken);

            // The table: every turned card with its count, most frequent first.
            int summe = 0;
            // The table is not cut off at ten, so its counts must add up to the number of turned
            // cards. A card dropped from the table would show in this sum.
            for (int z = 0; z < tabelle->rowCount(); ++z)
                summe += tabelle->item(z, 1)->text().toInt();
            QCOMPARE(summe, e.gedreht);
            for (int z = 0; z < e.haeufigste.size(); ++z) {
                QCOMPARE(tabelle->item(z, 0)->text(), katalog::beschriftung(e.haeufigste[z].first));
                QCOMPARE(tabelle->item(z, 1)->text().toInt(), e.haeufigste[z].second);
            }

            QCOMPARE(anteile->rowCount(), 5);
            const QStringList gruppen = {QStringLiteral("Großes Arkanum"), QStringLiteral("Kelche"),
                                         QStringLiteral("Scheiben"), QStringLiteral("Schwerter"),
                                         QStringLiteral("Stäbe")};
            for (int g = 0; g < 5; ++g) {
                QCOMPARE(anteile->item(g, 0)->text(), gruppen[g]);
                QCOMPARE(anteile->item(g, 1)->text().toInt(), e.gruppen[g]);
                // The share refers to the turned cards of the chosen period and is written the
                // German way: 3 of 9 gives "33,3 %".
                const QString prozent =
                    QLocale(QLocale::German).toString(100.0 * e.gruppen[g] / e.gedreht, 'f', 1) + QStringLiteral(" %");
                QCOMPARE(anteile->item(g, 2)->text(), prozent);
            }
        }

        // Back to the preview.
        knopf->click();
        QCOMPARE(ansicht->currentWidget(), t.teil("vorschau"));
    }

    void cacheUndOrdnerBleibenAktuell()
    {
        // The test goes through the life of the cache: it is written, used while a file looks
        // unchanged, damaged, rebuilt, and bypassed for a file that has changed.
        Journal t;
        const QString alt = QStringLiteral("legung_Alt_03.02.2021 - 10:15.rtf");
        t.schreiben(alt, legung(QStringLiteral("Mondlicht")));
        t.oeffnen();
        const QString cache = legungscache::datei(t.app.path(QStringLiteral("legungen")));
        // The cache is written some time after the list is there, so the test waits for the file.
        QTRY_VERIFY(QFile::exists(cache));
        QVERIFY(cache.startsWith(home_.path() + QStringLiteral("/cache/velmora/")));

        // New and removed readings show while the window is open; the selection stays with
        // its reading while a newer one comes and goes above it.
        t.waehlen(QStringLiteral("Alt"));
        // Without a selection the lambda gives an empty theme, so a lost selection fails the
        // comparison instead of reaching through a null pointer.
        auto ausgewaehlt = [&] { return t.j->ausgewaehlt() ? t.j->ausgewaehlt()->thema : QString(); };
        t.schreiben(QStringLiteral("legung_Neu_05.02.2021 - 10:15.rtf"), legung(QStringLiteral("Sonnenlicht")));
        QTRY_COMPARE(t.themen(), (QStringList{QStringLiteral("Neu"), QStringLiteral("Alt")}));
        // The list can already show the new row while reading is still under way; the selection is
        // judged when it has come to rest.
        QTRY_VERIFY(!t.j->liestNoch());
        QCOMPARE(ausgewaehlt(), QStringLiteral("Alt"));
        t.app.removeFile(QStringLiteral("legungen/legung_Neu_05.02.2021 - 10:15.rtf"));
        QTRY_COMPARE(t.themen(), QStringList{QStringLiteral("Alt")});
        QTRY_VERIFY(!t.j->liestNoch());
        QCOMPARE(ausgewaehlt(), QStringLiteral("Alt"));
        // The button must not be left disabled after the list has changed twice around the
        // selected reading.
        QVERIFY(t.teil<QPushButton>("Com_oeffnen")->isEnabled());

        // A reading seen before comes from the cache while its name, size and time stay:
        // the same length of other text, the old time put back, and the old word still finds it.
        MDIForm1::rahmen(t.j)->close();
        QTRY_VERIFY(!t.main->hatLegungen());
        // The time is read before the file is overwritten, because the cache compares it with the
        // one it stored when the reading was first seen.
        const QDateTime zeit = QFileInfo(t.app.path(QStringLiteral("legungen/") + alt)).lastModified();
        t.schreiben(alt, legung(QStringLiteral("Sternbild")));
        setzeZeit(t.app.path(QStringLiteral("legungen/") + alt), zeit);
        t.oeffnen();
        // "Mondlicht" no longer stands in the file. "Sternbild" has the same nine letters' length
        // and the time was put back, so finding the old word shows that the entry came from the
        // cache.
        t.suchen(QStringLiteral("mondlicht"));
        QCOMPARE(t.themen(), QStringList{QStringLiteral("Alt")});

        // A damaged cache is rebuilt without a word.
        MDIForm1::rahmen(t.j)->close();
        QTRY_VERIFY(!t.main->hatLegungen());
        QByteArray kaputt = [&] {
            QFile f(cache);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // The size is checked first, so that the byte changed in the middle and the seven cut from
        // the end both hit an existing file with real contents.
        QVERIFY(kaputt.size() > 40);
        kaputt[kaputt.size() / 2] = char(kaputt[kaputt.size() / 2] ^ 0x5a);
        kaputt.chop(7);
        {
            QFile f(cache);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(kaputt);
        }
        // A damaged cache yields no entries at all instead of a part of them, so the next opening
        // reads the files themselves.
        QVERIFY(legungscache::laden(cache).isEmpty());
        t.oeffnen();
        // The new word is found now, although the file's name, size and time are still the same:
        // the text was read from the file after the cache had been discarded.
        t.suchen(QStringLiteral("sternbild"));
        QCOMPARE(t.themen(), QStringList{QStringLiteral("Alt")});
        QCOMPARE(t.app.seams.messages->shown.size(), 0);
        // One entry for the one reading shows that the cache was written anew, again after a wait.
        QTRY_COMPARE(legungscache::laden(cache).size(), 1);

        // A reading changed while the window stays open shows its new text once the window is shown again.
        t.schreiben(alt, legung(QStringLiteral("Nordlicht und mehr")));
        // The new text is longer than the old one, so the cached entry no longer fits the file.
        // Showing the open window again is what makes the journal look.
        t.main->zeigeLegungen();
        QTRY_VERIFY(!t.j->liestNoch());
        t.suchen(QStringLiteral("nordlicht"));
        QTRY_COMPARE(t.themen(), QStringList{QStringLiteral("Alt")});
    }

    void tastaturUndNamen()
    {
        // The order is checked twice, first along Qt's focus chain, where disabled controls keep
        // their place, and then with real Tab presses, which pass over them.
        Journal t;
        t.schreiben(QStringLiteral("legung_Eins_03.02.2021 - 10:15.rtf"), legung(QStringLiteral("Eins")));
        t.oeffnen();
        QWidget* const suche = t.teil("suche");
        QWidget* const liste = t.liste();
        QWidget* const vorschau = t.teil("vorschau");
        QWidget* const oeffnen = t.teil("Com_oeffnen");
        QWidget* const tisch = t.teil("Com_tisch");
        QWidget* const statistikKnopf = t.teil("Com_statistik");
        // Every control the user works with is named and reachable by Tab, in reading order.
        const QList<QWidget*> reihe = {suche, liste, vorschau, oeffnen, tisch, statistikKnopf};
        QStringList namen;
        for (QWidget* w : reihe) {
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
            // TabFocus is a single bit of the policy, so controls that also take the focus by a
            // click pass the test as well.
            QVERIFY2(w->focusPolicy() & Qt::TabFocus, qPrintable(w->objectName()));
            namen << w->accessibleName();
        }
        QCOMPARE(namen,
                 (QStringList{QStringLiteral("Suche"), QStringLiteral("Liste der Legungen"), QStringLiteral("Vorschau"),
                              QStringLiteral("Öffnen"), QStringLiteral("Auf den Tisch"), QStringLiteral("Statistik")}));
        // Tab walks them in this order; a disabled button ("Auf den Tisch" for a reading
        // without a spread) keeps its place and is passed over.
        t.waehlen(QStringLiteral("Eins"));
        // The reading has no spread. That makes this button the disabled control which the walk
        // with Tab has to skip.
        QVERIFY(!tisch->isEnabled());
        QList<QWidget*> kette;
        // The focus chain is a ring through the window's widgets, inner parts of controls
        // included. The walk ends when it is back at the search field, and the limit on the number
        // found keeps the condition bounded.
        for (QWidget* w = suche; kette.size() < 200; w = w->nextInFocusChain()) {
            // Widgets that are not in the expected row are ignored, and each control is noted at
            // its first appearance, so the two lists can be compared directly.
            if (reihe.contains(w) && !kette.contains(w))
                kette << w;
            if (w->nextInFocusChain() == suche)
                break;
        }
        QCOMPARE(kette, reihe);
        suche->setFocus();
        QTRY_VERIFY(suche->hasFocus());
        QList<QWidget*> erreicht = {suche};
        // The key goes to whichever widget has the focus at that moment, as on a real keyboard.
        // Forty steps are the upper limit, so a control that swallows Tab leads to a failed
        // comparison and not to an endless loop.
        for (int schritt = 0; schritt < 40 && QApplication::focusWidget() != statistikKnopf; ++schritt) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (reihe.contains(QApplication::focusWidget()) && !erreicht.contains(QApplication::focusWidget()))
                erreicht << QApplication::focusWidget();
        }
        // The table button is missing from this list, though it stood in the chain above, because
        // Tab does not stop at a disabled control.
        QCOMPARE(erreicht, (QList<QWidget*>{suche, liste, vorschau, oeffnen, statistikKnopf}));
    }

    // Tab leaves a statistics table for the next control, Shift+Tab for the one before;
    // the arrows move within the table.
    void statistikTabellenLassenTabDurch_data()
    {
        // Each row names a table and the controls that must get the focus before and after it. The
        // two tables are neighbours, so each is the other's goal in one direction.
        QTest::addColumn<QString>("tabelle");
        QTest::addColumn<QString>("davor");
        QTest::addColumn<QString>("danach");
        QTest::newRow("Anteile") << "anteile"
                                 << "zeitraum"
                                 << "statistikTabelle";
        QTest::newRow("Karten") << "statistikTabelle"
                                << "anteile"
                                << "Com_oeffnen";
    }

    void statistikTabellenLassenTabDurch()
    {
        QFETCH(QString, tabelle);
        QFETCH(QString, davor);
        QFETCH(QString, danach);
        Journal t;
        // Three open cards give the card table three rows, enough for the arrow key to have
        // somewhere to go. The table of shares has its five groups in any case.
        t.schreiben(QStringLiteral("legung_Eins_03.02.2021 - 10:15.rtf"),
                    legung(QStringLiteral("Eins"), 1, QStringLiteral("1:57:offen;2:58:offen;3:1:offen")));
        t.oeffnen();
        // A selected reading keeps "Com_oeffnen" enabled. Without it Tab could not stop there
        // after the card table.
        t.waehlen(QStringLiteral("Eins"));
        t.teil<QPushButton>("Com_statistik")->click();
        auto* const tab = t.teil<QTableWidget>(qPrintable(tabelle));
        QVERIFY(tab->rowCount() >= 3);
        auto fokusAuf = [&](QWidget* w) {
            w->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(w->hasFocus());
        };
        auto fokusName = [] {
            return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        };

        // The arrows stay inside.
        fokusAuf(tab);
        // The starting cell is set explicitly, so that one press of Down must lead to row 1
        // whatever the table made current when it got the focus.
        tab->setCurrentCell(0, 0);
        QTest::keyClick(tab, Qt::Key_Down);
        QCOMPARE(tab->currentRow(), 1);
        QCOMPARE(fokusName(), tabelle);

        QTest::keyClick(tab, Qt::Key_Tab);
        QTRY_COMPARE(fokusName(), danach);
        // The Tab before has moved the focus away, so the table takes it again and Shift+Tab is
        // tried from the same place.
        fokusAuf(tab);
        // Qt delivers Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier set.
        QTest::keyClick(tab, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(fokusName(), davor);
    }

    // Down in the search goes into the results; Tab into the list selects its current row;
    // the statistics button is a button to a screen reader, shown or not.
    void listeUndKnopfMitTastatur()
    {
        // The three readings are dated so that "Eins" comes first, then "Zwei" and "Drei". The
        // search for "mond" leaves the last two in that order.
        Journal t;
        t.schreiben(QStringLiteral("legung_Eins_05.02.2021 - 10:15.rtf"), legung(QStringLiteral("Sonne")));
        t.schreiben(QStringLiteral("legung_Zwei_04.02.2021 - 10:15.rtf"), legung(QStringLiteral("Mond")));
        t.schreiben(QStringLiteral("legung_Drei_03.02.2021 - 10:15.rtf"), legung(QStringLiteral("Mond und Stern")));
        t.oeffnen();
        auto* const suche = t.teil<QLineEdit>("suche");
        auto* const oeffnen = t.teil<QPushButton>("Com_oeffnen");
        auto gewaehlt = [&] { return t.j->ausgewaehlt() ? t.j->ausgewaehlt()->thema : QString(); };
        // "Eins" is chosen on purpose: its text speaks of the sun, so the next search removes the
        // selected row from the list.
        t.waehlen(QStringLiteral("Eins"));

        // The search leaves out the selected reading: no row is current.
        t.suchen(QStringLiteral("mond"));
        QCOMPARE(t.themen(), (QStringList{QStringLiteral("Zwei"), QStringLiteral("Drei")}));
        // The selection must not slip to another reading when its own disappears, and with nothing
        // selected there is nothing to open.
        QVERIFY(!t.liste()->currentIndex().isValid());
        QVERIFY(!oeffnen->isEnabled());
        suche->setFocus();
        QTRY_VERIFY(suche->hasFocus());
        // With no current row, Down takes the first result, "Zwei", and the button becomes usable
        // again.
        QTest::keyClick(suche, Qt::Key_Down);
        QTRY_VERIFY(t.liste()->hasFocus());
        QCOMPARE(gewaehlt(), QStringLiteral("Zwei"));
        QVERIFY(oeffnen->isEnabled());
        // Again from the search: one further.
        suche->setFocus();
        QTRY_VERIFY(suche->hasFocus());
        // Now "Zwei" is current, so Down from the search moves on to "Drei" instead of starting at
        // the top again.
        QTest::keyClick(suche, Qt::Key_Down);
        QTRY_VERIFY(t.liste()->hasFocus());
        QCOMPARE(gewaehlt(), QStringLiteral("Drei"));

        // Tab into a list without a selection selects the row it makes current.
        t.suchen(QStringLiteral("sonne"));
        QCOMPARE(t.themen(), QStringList{QStringLiteral("Eins")});
        // "Drei" was selected and does not match "sonne", so the list once more has no selection
        // when Tab enters it.
        QVERIFY(!oeffnen->isEnabled());
        suche->setFocus();
        QTRY_VERIFY(suche->hasFocus());
        QTest::keyClick(suche, Qt::Key_Tab);
        QTRY_VERIFY(t.liste()->hasFocus());
        QCOMPARE(gewaehlt(), QStringLiteral("Eins"));
        QVERIFY(oeffnen->isEnabled());

        auto* const knopf = t.teil<QPushButton>("Com_statistik");
        // The interface is asked for directly, so the check works without a screen reader running.
        QAccessibleInterface* zugang = QAccessible::queryAccessibleInterface(knopf);
        QVERIFY(zugang);
        QCOMPARE(zugang->role(), QAccessible::Button);
        QCOMPARE(zugang->text(QAccessible::Name), QStringLiteral("Statistik"));
        knopf->click();
        QVERIFY(knopf->isChecked());
        // Being pressed in must not turn the button into something else for a screen reader, so
        // the role is asked again in the checked state.
        QCOMPARE(QAccessible::queryAccessibleInterface(knopf)->role(), QAccessible::Button);
    }

    // With a search, the statistics count what it found and say so; the search may change
    // while they show. Without a search they count every reading.
    void statistikUeberDieGefundenen()
    {
        // Three of the four readings have a spread, with 2, 3 and 3 open cards. The fourth,
        // "Liebe", has none and serves to separate what is found from what is counted.
        Journal t;
        t.schreiben(QStringLiteral("legung_Turm_05.01.2020 - 10:00.rtf"),
                    legung(QStringLiteral("Turm"), 1, QStringLiteral("1:57:offen;2:58:offen;3:1:verdeckt")));
        t.schreiben(QStringLiteral("legung_Turm Liebe_04.01.2020 - 10:00.rtf"),
                    legung(QStringLiteral("Turm und Liebe"), 1, QStringLiteral("1:2:offen;2:3:offen;3:4:offen")));
        t.schreiben(QStringLiteral("legung_Liebe_03.01.2020 - 10:00.rtf"), legung(QStringLiteral("Liebe")));
        t.schreiben(QStringLiteral("legung_Sonne_02.01.2020 - 10:00.rtf"),
                    legung(QStringLiteral("Sonne"), 1, QStringLiteral("1:5:offen;2:6:offen;3:7:offen")));
        t.oeffnen();
        auto* const ueberblick = t.teil<QLabel>("statistikUeberblick");
        t.teil<QPushButton>("Com_statistik")->click();
        QCOMPARE(ueberblick->text(), QStringLiteral("3 Legungen mit Legebild, 8 aufgedeckte Karten."));

        t.suchen(QStringLiteral("turm"));
        // "turm" finds the first two readings with 2 and 3 open cards. The five cards are all
        // different, which is why the table below has five rows.
        QCOMPARE(t.j->statistikErgebnis().legungen, 2);
        QCOMPARE(t.j->statistikErgebnis().gedreht, 5);
        QCOMPARE(ueberblick->text(), QStringLiteral("2 gefundene Legungen mit Legebild, 5 aufgedeckte Karten."));
        QCOMPARE(t.teil<QTableWidget>("statistikTabelle")->rowCount(), 5);
        // Found, but without a spread: nothing to count from it.
        t.suchen(QStringLiteral("liebe"));
        // Two readings are found, but one has no spread, so a single reading with three cards is
        // counted.
        QCOMPARE(t.j->statistikErgebnis().legungen, 1);
        QCOMPARE(t.j->statistikErgebnis().gedreht, 3);
        t.suchen(QStringLiteral("regen"));
        // A search without a result still gives a full sentence with zeros, in the wording used
        // for a search.
        QCOMPARE(ueberblick->text(), QStringLiteral("0 gefundene Legungen mit Legebild, 0 aufgedeckte Karten."));

        // Clearing the search brings back the whole count, and the word "gefundene" leaves the
        // sentence again.
        t.suchen(QString());
        QCOMPARE(t.j->statistikErgebnis().legungen, 3);
        QCOMPARE(ueberblick->text(), QStringLiteral("3 Legungen mit Legebild, 8 aufgedeckte Karten."));
    }

    // One of a thing is said in the singular wherever the journal shows a count.
    void einzahl_data()
    {
        // Each row holds a search, the sentence above the statistics and the status line, which
        // follow their counts separately.
        QTest::addColumn<QString>("suche");
        QTest::addColumn<QString>("ueberblick");
        QTest::addColumn<QString>("stand");
        QTest::newRow("alle") << QString() << "1 Legung mit Legebild, 1 aufgedeckte Karte."
                              << "1 Legung";
        QTest::newRow("gefunden") << "turm"
                                  << "1 gefundene Legung mit Legebild, 1 aufgedeckte Karte."
                                  << "1 Legung";
        // Zero takes the plural, "0 gefundene Legungen", while the status line ends in the
        // singular because the total behind "von" is one.
        QTest::newRow("nichts gefunden") << "regen"
                                         << "0 gefundene Legungen mit Legebild, 0 aufgedeckte Karten."
                                         << "0 von 1 Legung";
    }

    void einzahl()
    {
        QFETCH(QString, suche);
        QFETCH(QString, ueberblick);
        QFETCH(QString, stand);
        Journal t;
        // Two cards lie in the spread and one is face down, so both the readings and the turned
        // cards come to exactly one.
        t.schreiben(QStringLiteral("legung_Turm_05.01.2020 - 10:00.rtf"),
                    legung(QStringLiteral("Turm"), 1, QStringLiteral("1:57:offen;2:58:verdeckt")));
        t.oeffnen();
        t.teil<QPushButton>("Com_statistik")->click();
        // The row "alle" leaves the search field untouched and so checks the wording as it is when
        // the window opens.
        if (!suche.isEmpty())
            t.suchen(suche);
        QCOMPARE(t.teil<QLabel>("statistikUeberblick")->text(), ueberblick);
        QCOMPARE(t.teil<QLabel>("fortschritt")->text(), stand);
    }

    // A reading without a spread whose text begins as a template does shows that template's
    // pattern, in parentheses: taken from the text, not from a spread.
    void legemusterAusDemText()
    {
        // The three readings set the cases side by side: a first line that is a template's title,
        // a first line that merely begins with one, and a title together with a stored spread.
        Journal t;
        t.schreiben(QStringLiteral("legung_Vorlage_05.02.2021 - 10:15.rtf"),
                    legung(QStringLiteral("Kleines Kreuz\nDie Mitte: wo ich stehe.")));
        // "Pyramide bauen" goes on after the template's name, so the line as a whole is no title
        // and the pattern's cell stays empty.
        t.schreiben(QStringLiteral("legung_Frei_04.02.2021 - 10:15.rtf"),
                    legung(QStringLiteral("Pyramide bauen\nFrei.")));
        // The text names one pattern and the stored spread another. The spread decides, and its
        // name stands without parentheses.
        t.schreiben(QStringLiteral("legung_Gelegt_03.02.2021 - 10:15.rtf"),
                    legung(QStringLiteral("Pyramide\nText"), 1, QStringLiteral("1:57:offen")));
        t.oeffnen();
        QCOMPARE(t.themen(),
                 (QStringList{QStringLiteral("Vorlage"), QStringLiteral("Frei"), QStringLiteral("Gelegt")}));
        QCOMPARE(t.zelle(0, 2), QStringLiteral("(Kleines Kreuz)"));
        QCOMPARE(t.zelle(1, 2), QString());
        QCOMPARE(t.zelle(2, 2), QStringLiteral("3 Karten"));

        // The same from the cache.
        MDIForm1::rahmen(t.j)->close();
        // Once the old window is gone, the next one fills its list anew. A pattern taken from the
        // text must look the same then, parentheses included.
        QTRY_VERIFY(!t.main->hatLegungen());
        t.oeffnen();
        QCOMPARE(t.zelle(0, 2), QStringLiteral("(Kleines Kreuz)"));
    }
};

// The tests open real windows and need a QApplication, which this macro creates before it runs
// them one after the other.
QTEST_MAIN(TstJournal)
#include "tst_journal.moc"
