// The journal as a daily tool: the list sorted by any column and kept so, readings moved
// into the desktop's trash (and back out, as a file manager does it), one printed as the
// editor prints it, many exported as one PDF, and the Legebild in sight beside the preview.
#include "app/MDIForm1.h"
#include "catalogue/Drucken.h"
#include "editor/Form_editor.h"
#include "journal/Form_legungen.h"
#include "journal/Legungsdatei.h"
#include "journal/Legungsliste.h"
#include "journal/Sortierung.h"
#include "support/Editor.h"
#include "support/Journal.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "support/Werkzeug.h"
#include "ui/RichTextBox.h"
#include "ui/Settings.h"
#include "ui/Trash.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QTreeView>
#include <QUrl>

using testsupport::editorknopf;
using testsupport::Journal;
using testsupport::steuerelement;
using testsupport::werkzeug;

namespace {

// A picture as a reading carries it: PNG bytes in hex.
QByteArray bildgruppe(const QImage& bild)
{
    QByteArray png;
    QBuffer puffer(&png);
    puffer.open(QIODevice::WriteOnly);
    bild.save(&puffer, "PNG");
    return "{\\pict\\pngblip\\picw" + QByteArray::number(bild.width()) + "\\pich" + QByteArray::number(bild.height())
           + "\\picwgoal" + QByteArray::number(bild.width() * 15) + "\\pichgoal"
           + QByteArray::number(bild.height() * 15) + "\r\n" + png.toHex() + "}";
}

// A reading as the editor saves it: its text, and where given the spread with its picture after the text.
QByteArray legungMit(const QString& text, const QImage& bild = {})
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n";
    if (!bild.isNull())
        rtf += "{\\*\\userprops {\\propname Velmora-Legemuster}\\proptype3{\\staticval 1}"
               "{\\propname Velmora-Positionen}\\proptype30{\\staticval 1:57:offen;2:3:offen}}\r\n";
    rtf += "\\f0\\fs20 ";
    for (const QChar z : text) {
        if (z == u'\n')
            rtf += "\\par\r\n";
        else if (z.unicode() < 128)
            rtf += char(z.unicode());
        else
            rtf += "\\u" + QByteArray::number(z.unicode()) + "?";
    }
    rtf += "\\par\r\n";
    if (!bild.isNull())
        rtf += bildgruppe(bild) + "\\par\r\n";
    rtf += "}\r\n";
    return rtf;
}

QImage farbbild(const QColor& farbe)
{
    QImage bild(240, 120, QImage::Format_RGB32);
    bild.fill(farbe);
    return bild;
}

// The text of each page of a PDF.
QStringList seitentexte(const QString& pdf)
{
    QStringList seiten = werkzeug(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                             .split(QLatin1Char('\f'));
    if (!seiten.isEmpty() && seiten.last().trimmed().isEmpty())
        seiten.removeLast();
    return seiten;
}

// Four readings whose order differs in every column.
void vierLegungen(const Journal& t)
{
    t.schreiben(QStringLiteral("legung_Beruf_01.03.2021 - 09:00.rtf"), legungMit(QStringLiteral("Kreuz\nBeruf")));
    t.schreiben(QStringLiteral("legung_Ärger_02.03.2021 - 09:00.rtf"), legungMit(QStringLiteral("Ärger")));
    t.schreiben(QStringLiteral("legung_zukunft_03.03.2021 - 09:00.rtf"), legungMit(QStringLiteral("Zukunft")));
    t.schreiben(QStringLiteral("legung_Liebe_28.02.2021 - 09:00.rtf"), legungMit(QStringLiteral("Liebe")));
}

} // namespace

class TstJournalAlltag : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Each test starts from no remembered order and an empty trash.
        QFile::remove(ui::settingsFile());
        QDir(ui::homeTrashFolder()).removeRecursively();
        QFile::remove(ui::homeTrashFolder());
    }

    // ------------------------------------------------------------ sort

    void sortieren_data()
    {
        QTest::addColumn<int>("spalte");
        QTest::addColumn<bool>("zweimal");
        QTest::addColumn<QStringList>("themen");
        // Ä sorts as Ae, small and capital letters alike.
        QTest::newRow("Datum, neueste zuerst (der Anfang)")
            << 0 << false << QStringList{"zukunft", "Ärger", "Beruf", "Liebe"};
        QTest::newRow("Datum, älteste zuerst") << 0 << true << QStringList{"Liebe", "Beruf", "Ärger", "zukunft"};
        QTest::newRow("Thema A–Z") << 1 << false << QStringList{"Ärger", "Beruf", "Liebe", "zukunft"};
        QTest::newRow("Thema Z–A") << 1 << true << QStringList{"zukunft", "Liebe", "Beruf", "Ärger"};
        // Karten: none of them holds a spread, so all are equal and keep newest first.
        QTest::newRow("Karten, gleiche bleiben neueste zuerst")
            << 3 << false << QStringList{"zukunft", "Ärger", "Beruf", "Liebe"};
    }

    void sortieren()
    {
        QFETCH(int, spalte);
        QFETCH(bool, zweimal);
        QFETCH(QStringList, themen);
        QStringList gemerkt;
        {
            Journal t;
            vierLegungen(t);
            t.oeffnen();
            QCOMPARE(t.themen(), (QStringList{"zukunft", "Ärger", "Beruf", "Liebe"}));
            QHeaderView* kopf = t.liste()->header();
            const auto klick = [&] {
                QTest::mouseClick(
                    kopf->viewport(), Qt::LeftButton, {},
                    QPoint(kopf->sectionViewportPosition(spalte) + kopf->sectionSize(spalte) / 2, kopf->height() / 2));
            };
            // By mouse: a click on the header (the date column already sorted is turned round by it).
            if (spalte != 0 || zweimal) {
                klick();
                if (spalte != 0 && zweimal)
                    klick();
            }
            QCOMPARE(t.themen(), themen);
            QCOMPARE(kopf->sortIndicatorSection(), spalte);

            // By keyboard: Ctrl+1 … Ctrl+4 in the list, again for the other way round.
            t.waehlen(QStringLiteral("Beruf"));
            t.liste()->setFocus();
            QTest::keyClick(t.liste(), Qt::Key(Qt::Key_1 + (spalte + 1) % 4), Qt::ControlModifier);
            QVERIFY(t.themen() != themen || spalte == 3);
            QTest::keyClick(t.liste(), Qt::Key(Qt::Key_1 + spalte), Qt::ControlModifier);
            if (zweimal) // the keys begin with the date newest first, texts from A
                QTest::keyClick(t.liste(), Qt::Key(Qt::Key_1 + spalte), Qt::ControlModifier);
            QCOMPARE(t.themen(), themen);
            // The selection stays on its reading.
            QCOMPARE(t.j->ausgewaehlt()->thema, QStringLiteral("Beruf"));
            // The search keeps the order.
            QTest::keyClicks(t.teil<QLineEdit>("suche"), QStringLiteral("b"));
            QCOMPARE(t.themen(), themen.filter(QRegularExpression(QStringLiteral("^(Beruf|Liebe)$"))));
        }
        // Remembered: a new journal opens in the same order, from the settings under XDG_CONFIG_HOME.
        QVERIFY(ui::settingsFile().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
        if (!(spalte == 0 && !zweimal))
            QVERIFY(QFile::exists(ui::settingsFile()));
        Journal t;
        vierLegungen(t);
        t.oeffnen();
        QCOMPARE(t.themen(), themen);
    }

    void ordnenUeberVieleLegungen()
    {
        // Many readings, added in several rounds as the reader delivers them: the kept
        // texts serve each round, and the order always equals one worked out afresh.
        QList<legungsdatei::Eintrag> alle;
        auto text = [](const legungsdatei::Eintrag& e, int) { return e.thema; };
        sortierung::Schluessel gemerkt(text);
        for (int runde = 0; runde < 4; ++runde) {
            for (int i = 0; i < 700; ++i) {
                legungsdatei::Eintrag e;
                const int n = runde * 700 + i;
                e.dateiname = QStringLiteral("legung_%1.rtf").arg(n);
                e.thema = QStringLiteral("%1 Thema").arg((n * 7919) % 1000);
                e.geaendert = n;
                alle.prepend(e);
            }
            const QList<int> folge = sortierung::ordnen(alle, {Legungsliste::Thema, Qt::DescendingOrder}, gemerkt);
            sortierung::Schluessel frisch(text);
            QCOMPARE(folge, sortierung::ordnen(alle, {Legungsliste::Thema, Qt::DescendingOrder}, frisch));
            QCOMPARE(folge.size(), alle.size());
            for (int i = 1; i < folge.size(); ++i) {
                const QString& vorher = alle[folge[i - 1]].thema;
                const QString& jetzt = alle[folge[i]].thema;
                QVERIFY(vorher >= jetzt);
                if (vorher == jetzt)
                    QVERIFY(folge[i - 1] < folge[i]); // equal ones newest first
            }
        }
    }

    // ------------------------------------------------------------ trash

    void papierkorbUndZurueck()
    {
        Journal t;
        const QString glueck = QStringLiteral("legung_Glück 100%_01.03.2021 - 09:00.rtf");
        const QString beruf = QStringLiteral("legung_Beruf_02.03.2021 - 09:00.rtf");
        const QString bleibt = QStringLiteral("legung_Bleibt_03.03.2021 - 09:00.rtf");
        t.schreiben(glueck, legungMit(QStringLiteral("Glück")));
        t.schreiben(beruf, legungMit(QStringLiteral("Beruf")));
        t.schreiben(bleibt, legungMit(QStringLiteral("Bleibt")));
        t.oeffnen();
        const QString ordner = t.app.path(QStringLiteral("legungen"));
        QByteArray inhalt;
        {
            QFile f(ordner + QLatin1Char('/') + glueck);
            QVERIFY(f.open(QIODevice::ReadOnly));
            inhalt = f.readAll();
        }

        // Two selected, Delete in the list: the question names both; "Nein" keeps everything.
        t.waehlen(QStringLiteral("Glück 100%"));
        t.waehlen(QStringLiteral("Beruf"), Qt::ControlModifier);
        QCOMPARE(t.j->ausgewaehlte().size(), 2);
        t.liste()->setFocus();
        t.app.seams.messages->answers.push_back(ui::Answer::No);
        QTest::keyClick(t.liste(), Qt::Key_Delete);
        QCOMPARE(t.app.seams.messages->shown.size(), 1);
        const ShownMessage frage = t.app.seams.messages->shown.last();
        QVERIFY(frage.question);
        QCOMPARE(frage.title, QStringLiteral("Abfrage"));
        QCOMPARE(frage.standard, ui::Answer::No);
        QVERIFY2(frage.text.startsWith(QStringLiteral("Diese 2 Legungen in den Papierkorb legen?")),
                 qPrintable(frage.text));
        QVERIFY(frage.text.contains(QStringLiteral("„Glück 100%“ vom 01.03.2021 09:00")));
        QVERIFY(frage.text.contains(QStringLiteral("„Beruf“ vom 02.03.2021 09:00")));
        QCOMPARE(t.zeilen(), 3);
        QVERIFY(QFile::exists(ordner + QLatin1Char('/') + glueck));

        // "Ja": both go to the trash under XDG_DATA_HOME, and out of the list.
        t.app.seams.messages->answers.push_back(ui::Answer::Yes);
        t.teil<QPushButton>("Com_loeschen")->click();
        QCOMPARE(t.themen(), QStringList{QStringLiteral("Bleibt")});
        QVERIFY(!QFile::exists(ordner + QLatin1Char('/') + glueck));
        QVERIFY(!QFile::exists(ordner + QLatin1Char('/') + beruf));
        const QString papierkorb = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash");
        QVERIFY(QFileInfo(papierkorb + QStringLiteral("/files/") + glueck).isFile());
        QVERIFY(QFileInfo(papierkorb + QStringLiteral("/files/") + beruf).isFile());
        QCOMPARE(t.app.seams.messages->shown.size(), 2); // no message besides the question

        // Put back as a file manager does it: the info file says where, escaped as in a URL.
        QDir info(papierkorb + QStringLiteral("/info"));
        const QStringList infos = info.entryList({QStringLiteral("*.trashinfo")}, QDir::Files);
        QCOMPARE(infos.size(), 2);
        for (const QString& name : infos) {
            QFile roh(info.filePath(name));
            QVERIFY(roh.open(QIODevice::ReadOnly));
            const QList<QByteArray> zeilen = roh.readAll().split('\n');
            QCOMPARE(zeilen.value(0), QByteArray("[Trash Info]"));
            QVERIFY(zeilen.value(1).startsWith("Path=/"));
            const QByteArray roherPfad = zeilen.value(1).mid(5);
            QVERIFY2(!roherPfad.contains(' ') && !roherPfad.contains("ü"), roherPfad.constData());
            QCOMPARE(zeilen.value(2), QByteArray("DeletionDate=2020-01-09T14:05:00"));
            const QString zurueck = QFile::decodeName(QByteArray::fromPercentEncoding(roherPfad));
            const QString imKorb =
                papierkorb + QStringLiteral("/files/") + name.chopped(QStringLiteral(".trashinfo").size());
            QCOMPARE(QFileInfo(zurueck).absolutePath(), QFileInfo(ordner).absoluteFilePath());
            QVERIFY(QFile::rename(imKorb, zurueck));
            QVERIFY(info.remove(name));
        }
        {
            QFile f(ordner + QLatin1Char('/') + glueck);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), inhalt);
        }
        // The journal sees them back.
        QTRY_COMPARE(t.zeilen(), 3);
    }

    void papierkorbVersagt()
    {
        Journal t;
        t.schreiben(QStringLiteral("legung_Bleibt_03.03.2021 - 09:00.rtf"), legungMit(QStringLiteral("Bleibt")));
        t.oeffnen();
        // Where the trash should be lies a file: nothing can go there.
        QFile sperre(ui::homeTrashFolder());
        QVERIFY(QDir().mkpath(QFileInfo(sperre).absolutePath()));
        QVERIFY(sperre.open(QIODevice::WriteOnly));
        sperre.close();

        t.waehlen(QStringLiteral("Bleibt"));
        t.app.seams.messages->answers.push_back(ui::Answer::Yes);
        t.liste()->setFocus();
        QTest::keyClick(t.liste(), Qt::Key_Delete);
        QCOMPARE(t.app.seams.messages->shown.size(), 2);
        const ShownMessage meldung = t.app.seams.messages->shown.last();
        QCOMPARE(meldung.icon, ui::MessageBoxes::Icon::Critical);
        QCOMPARE(meldung.text,
                 QStringLiteral("Eine Legung ließ sich nicht in den Papierkorb legen; sie bleibt im Ordner."));
        QVERIFY2(meldung.details.contains(QStringLiteral("„Bleibt“ vom 03.03.2021 09:00: Der Papierkorb")),
                 qPrintable(meldung.details));
        QVERIFY(QFile::exists(t.app.path(QStringLiteral("legungen/legung_Bleibt_03.03.2021 - 09:00.rtf"))));
        QCOMPARE(t.themen(), QStringList{QStringLiteral("Bleibt")});
    }

    // ------------------------------------------------------------ print

    void druckenWieDerEditor()
    {
        VELMORA_BRAUCHT_PROGRAMM("pdftotext", "poppler-utils");
        Journal t;
        t.schreiben(
            QStringLiteral("legung_Beruf_01.03.2021 - 09:00.rtf"),
            legungMit(QStringLiteral("Kreuz\nDie Karte der Woche: Der Magier\nMut zum Anfang."), farbbild(Qt::red)));
        t.schreiben(QStringLiteral("legung_Anderes_02.03.2021 - 09:00.rtf"), legungMit(QStringLiteral("Anderes")));
        t.oeffnen();
        t.waehlen(QStringLiteral("Beruf"));
        const QString journalPdf = t.app.path(QStringLiteral("journal.pdf"));
        const QString editorPdf = t.app.path(QStringLiteral("editor.pdf"));

        // Ctrl+P in the list: the printer dialog offers the reading's own name as PDF.
        t.app.seams.printers->pdfFiles.push_back(journalPdf);
        t.liste()->setFocus();
        QTest::keyClick(t.liste(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(t.app.seams.printers->opened, 1);
        QCOMPARE(QFileInfo(t.app.seams.printers->offeredPdfFiles.last()).fileName(),
                 QStringLiteral("legung_Beruf_01.03.2021 - 09.00.pdf"));
        QVERIFY(QFileInfo(journalPdf).size() > 0);

        // The editor with the same reading prints the same page.
        t.teil<QPushButton>("Com_oeffnen")->click();
        QVERIFY(t.main->hatEditor());
        t.app.seams.printers->pdfFiles.push_back(editorPdf);
        editorknopf(t.main->fensterEditor(), "Com_drucken")->click();
        QCOMPARE(t.app.seams.printers->opened, 2);
        const QString text =
            werkzeug(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), journalPdf, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral(">Magier<")), qPrintable(text));
        QCOMPARE(text,
                 werkzeug(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), editorPdf, QStringLiteral("-")}));

        // Cancelled: nothing printed, nothing said.
        t.app.seams.printers->pdfFiles.push_back(QString());
        t.teil<QPushButton>("Com_drucken")->click();
        QCOMPARE(t.app.seams.printers->opened, 3);
        QCOMPARE(t.app.seams.messages->shown.size(), 0);
    }

    // ------------------------------------------------------------ export

    void exportieren()
    {
        VELMORA_BRAUCHT_PROGRAMM("pdftotext", "poppler-utils");
        VELMORA_BRAUCHT_PROGRAMM("pdfimages", "poppler-utils");
        Journal t;
        QString lang;
        for (int i = 1; i <= 120; ++i)
            lang += QStringLiteral("Zeile %1 einer langen Deutung\n").arg(i);
        t.schreiben(QStringLiteral("legung_Erste_01.03.2021 - 09:00.rtf"),
                    legungMit(QStringLiteral("Erste Deutung"), farbbild(Qt::red)));
        t.schreiben(QStringLiteral("legung_Lange_02.03.2021 - 09:00.rtf"), legungMit(QStringLiteral("Lange\n") + lang));
        t.schreiben(QStringLiteral("legung_Dritte_03.03.2021 - 09:00.rtf"),
                    legungMit(QStringLiteral("Dritte Deutung"), farbbild(Qt::blue)));
        t.schreiben(QStringLiteral("legung_Fremd_04.03.2021 - 09:00.rtf"), legungMit(QStringLiteral("Fremd")));
        t.oeffnen();

        // The search finds three; one selected: the question which, and "Alle 3 gefundenen".
        QTest::keyClicks(t.teil<QLineEdit>("suche"), QStringLiteral("deutung"));
        QCOMPARE(t.themen(), (QStringList{"Dritte", "Lange", "Erste"}));
        t.waehlen(QStringLiteral("Lange"));
        const QString ziel = t.app.path(QStringLiteral("ausgabe/Jahr 2021"));
        QVERIFY(QDir().mkpath(QFileInfo(ziel).absolutePath()));
        t.app.seams.files->saveAnswers.push_back(ziel);
        t.app.seams.messages->answers.push_back(ui::Answer::No);
        // Ctrl+E from the search too, where a line edit under X11 would take it for "end of line".
        t.teil<QLineEdit>("suche")->setFocus();
        QTest::keyClick(t.teil<QLineEdit>("suche"), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(t.app.seams.messages->shown.size(), 1);
        const ShownMessage frage = t.app.seams.messages->shown.last();
        QCOMPARE(frage.text, QStringLiteral("Die ausgewählte Legung exportieren oder alle 3 gefundenen?"));
        QCOMPARE(frage.buttons.yes, QStringLiteral("Die ausgewählte"));
        QCOMPARE(frage.buttons.no, QStringLiteral("Alle 3 gefundenen"));
        QCOMPARE(QFileInfo(t.app.seams.files->suggestedFiles.last()).fileName(), QStringLiteral("Legungen.pdf"));
        QTRY_VERIFY_WITH_TIMEOUT(!t.j->exportiertNoch(), 60000);

        // One PDF, ".pdf" added; each reading starts on a page of its own, the long one over several.
        const QString pdf = ziel + QStringLiteral(".pdf");
        QVERIFY(QFile::exists(pdf));
        const QStringList seiten = seitentexte(pdf);
        QCOMPARE(t.app.seams.messages->shown.size(), 2);
        QCOMPARE(t.app.seams.messages->shown.last().icon, ui::MessageBoxes::Icon::Information);
        QCOMPARE(t.app.seams.messages->shown.last().text,
                 QStringLiteral("Die 3 Legungen stehen jetzt auf %1 Seiten in „%2“.").arg(seiten.size()).arg(pdf));
        QVERIFY2(seiten.size() >= 4, qPrintable(QString::number(seiten.size())));
        QVERIFY(seiten.first().contains(QStringLiteral("03.03.2021 09:00 · Dritte")));
        QVERIFY(seiten.first().contains(QStringLiteral("Dritte Deutung")));
        QVERIFY(seiten[1].contains(QStringLiteral("02.03.2021 09:00 · Lange")));
        QVERIFY(seiten[1].contains(QStringLiteral("Zeile 1 einer langen Deutung")));
        QVERIFY(!seiten[1].contains(QStringLiteral("Zeile 120 einer")));
        QVERIFY(seiten[seiten.size() - 2].contains(QStringLiteral("Zeile 120 einer langen Deutung")));
        QVERIFY(seiten.last().contains(QStringLiteral("01.03.2021 09:00 · Erste")));
        QVERIFY(!seiten.join(QString()).contains(QStringLiteral("Fremd")));
        // The two Legebilder are in it.
        const QStringList bilder = werkzeug(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                       .mid(2);
        QCOMPARE(bilder.size(), 2);
        QCOMPARE(bilder.first().simplified().section(QLatin1Char(' '), 0, 0), QStringLiteral("1"));
        QCOMPARE(bilder.last().simplified().section(QLatin1Char(' '), 0, 0), QString::number(seiten.size()));

        // Only the selected one: "Die ausgewählte".
        const QString einzeln = t.app.path(QStringLiteral("ausgabe/einzeln.pdf"));
        t.app.seams.files->saveAnswers.push_back(einzeln);
        t.app.seams.messages->answers.push_back(ui::Answer::Yes);
        t.teil<QPushButton>("Com_exportieren")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!t.j->exportiertNoch(), 60000);
        QVERIFY(seitentexte(einzeln).first().contains(QStringLiteral("· Lange")));
        QVERIFY(!seitentexte(einzeln).join(QString()).contains(QStringLiteral("Dritte")));
    }

    void exportAbbrechenLaesstNichtsZurueck_data()
    {
        QTest::addColumn<bool>("mitEscape");
        QTest::newRow("Abbrechen") << false;
        QTest::newRow("Esc") << true;
    }

    void exportAbbrechenLaesstNichtsZurueck()
    {
        QFETCH(bool, mitEscape);
        Journal t;
        for (int i = 1; i <= 40; ++i)
            t.schreiben(
                QStringLiteral("legung_Nummer %1_01.03.2021 - 09:%2.rtf").arg(i).arg(i, 2, 10, QLatin1Char('0')),
                legungMit(QStringLiteral("Deutung %1").arg(i), farbbild(Qt::green)));
        t.oeffnen();
        const QString ausgabe = t.app.path(QStringLiteral("ausgabe"));
        QVERIFY(QDir().mkpath(ausgabe));
        // An old file of that name stays as it was.
        QFile alt(ausgabe + QStringLiteral("/alle.pdf"));
        QVERIFY(alt.open(QIODevice::WriteOnly));
        alt.write("alt");
        alt.close();
        t.liste()->selectionModel()->clearSelection();
        t.app.seams.files->saveAnswers.push_back(ausgabe + QStringLiteral("/alle.pdf"));
        t.teil<QPushButton>("Com_exportieren")->click();
        QCOMPARE(t.app.seams.messages->shown.size(), 0); // nothing selected: all, without a question
        QVERIFY(t.j->exportiertNoch());
        QVERIFY(!t.teil<QPushButton>("Com_exportieren")->isEnabled());
        auto* fortschritt = t.j->findChild<QProgressDialog*>(QStringLiteral("exportFortschritt"));
        QVERIFY(fortschritt);
        QCOMPARE(fortschritt->maximum(), 40);
        // Two readings in, then "Abbrechen".
        QPushButton* abbrechen = fortschritt->findChild<QPushButton*>();
        QVERIFY(abbrechen);
        QCOMPARE(abbrechen->text(), QStringLiteral("Abbrechen"));
        auto* balken = fortschritt->findChild<QProgressBar*>();
        QVERIFY(balken);
        int gesehen = 0;
        connect(balken, &QProgressBar::valueChanged, abbrechen, [&](int wert) {
            gesehen = wert;
            if (wert != 2)
                return;
            if (mitEscape)
                QTest::keyClick(fortschritt, Qt::Key_Escape);
            else
                abbrechen->click();
        });
        QTRY_VERIFY(!t.j->exportiertNoch());
        QCOMPARE(gesehen, 2);
        QVERIFY(t.teil<QPushButton>("Com_exportieren")->isEnabled());
        QCOMPARE(QDir(ausgabe).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("alle.pdf")});
        QVERIFY(alt.open(QIODevice::ReadOnly));
        QCOMPARE(alt.readAll(), QByteArray("alt"));
        QCOMPARE(t.app.seams.messages->shown.size(), 0); // cancelled: nothing to say
    }

    // ------------------------------------------------------------ the Legebild beside the preview

    void legebildNebenDerVorschau()
    {
        Journal t;
        t.schreiben(
            QStringLiteral("legung_Mit_01.03.2021 - 09:00.rtf"),
            legungMit(QStringLiteral("Mit Bild\n") + QStringLiteral("Text\n").repeated(200), farbbild(Qt::red)));
        t.schreiben(QStringLiteral("legung_Ohne_02.03.2021 - 09:00.rtf"), legungMit(QStringLiteral("Ohne Bild")));
        t.oeffnen();
        t.main->showMaximized();
        auto* bild = t.teil<QLabel>("vorschauBild");
        t.waehlen(QStringLiteral("Ohne"));
        QVERIFY(!bild->isVisible());
        t.waehlen(QStringLiteral("Mit"));
        // The picture lies after 200 lines of text, far below what the preview shows; above it, it is in sight.
        QTRY_VERIFY(bild->isVisible());
        const QImage gezeigt = bild->pixmap().toImage();
        QVERIFY(!gezeigt.isNull());
        QCOMPARE(QColor(gezeigt.pixel(gezeigt.width() / 2, gezeigt.height() / 2)), QColor(Qt::red));
        QCOMPARE(gezeigt.width(), 2 * gezeigt.height()); // not stretched
        // The statistics take the whole side; back with the preview, the picture is back.
        t.teil<QPushButton>("Com_statistik")->click();
        QVERIFY(!bild->isVisible());
        t.teil<QPushButton>("Com_statistik")->click();
        QVERIFY(bild->isVisible());
        t.waehlen(QStringLiteral("Ohne"));
        QVERIFY(!bild->isVisible());
    }
};

QTEST_MAIN(TstJournalAlltag)
#include "tst_journal_alltag.moc"
