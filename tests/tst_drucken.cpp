// Printing a reading: what lands on the page, and that the editor keeps its text.
#include "app/MDIForm1.h"
#include "catalogue/Drucken.h"
#include "catalogue/Praesets.h"
#include "editor/Form_editor.h"
#include "support/Editor.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "support/Werkzeug.h"
#include "ui/RichTextBox.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using testsupport::editorknopf;
using testsupport::editortext;
using testsupport::steuerelement;
using testsupport::thema;
using testsupport::werkzeug;

namespace {

// One word as pdftotext saw it. The tests compare its text and the edges of its box, so a shift on
// the page shows as well as a changed letter.
struct Wort {
    QString text;
    QRectF box; // points, from the top left of the page
};

struct Seite {
    QSizeF groesse;
    QList<Wort> woerter;
};

// Runs pdftotext in its bounding-box mode and reads the markup with one expression of two
// alternatives. A page tag fills captures 1 and 2 and opens a new entry, a word fills captures 3
// to 7 and goes to the page opened last. Pages and words keep the order of the tool's output,
// which the callers rely on.
QList<Seite> seiten(const QString& pdf)
{
    const QString html = werkzeug(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QList<Seite> out;
    static const QRegularExpression zeile(
        QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" )re"
                       R"re(xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = zeile.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // An empty first capture means that the word alternative matched. Words in front of the
        // first page tag would have no page to go to and are dropped by the branch below.
        if (!m.captured(1).isEmpty()) {
            out.append({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
        } else if (!out.isEmpty()) {
            const double x0 = m.captured(3).toDouble(), y0 = m.captured(4).toDouble();
            // The rectangle is built from two corners, because the tool gives xMax and yMax and
            // not a width and a height.
            out.last().woerter.append(
                {m.captured(7), QRectF(QPointF(x0, y0), QPointF(m.captured(5).toDouble(), m.captured(6).toDouble()))});
        }
    }
    return out;
}

QString pdfText(const QString& pdf) { return werkzeug(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}); }

// The font names the PDF uses, without their subset prefix.
QStringList pdfSchriften(const QString& pdf)
{
    QStringList out;
    const QStringList zeilen = werkzeug(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'));
    // pdffonts prints a line of column titles and a line of dashes first, so the fonts start at
    // the third line.
    for (const QString& z : zeilen.mid(2)) {
        const QString name = z.section(QLatin1Char(' '), 0, 0);
        // A subset font reads like "ABCDEF+LiberationSans". Without a plus sign indexOf() gives
        // -1, the start becomes 0 and the whole name is kept.
        if (!name.isEmpty())
            out << name.mid(name.indexOf(QLatin1Char('+')) + 1);
    }
    // A font may be listed more than once, for example as several subsets; the tests ask which
    // fonts occur, not how often.
    out.removeDuplicates();
    return out;
}

// The printable area a PDF printer of that page gets, in points.
QRectF druckbereich(const QPageSize& seite, QPageLayout::Orientation lage)
{
    // Nothing is painted on this printer. It is asked for its page layout alone, so the expected
    // area comes from the same default margins as a print that leaves them unchanged.
    QPrinter p(QPrinter::HighResolution);
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setPageSize(seite);
    p.setPageOrientation(lage);
    return p.pageLayout().paintRect(QPageLayout::Point);
}

// A point is 1/72 inch and an inch 25.4 mm, so a width of 144 points reads "50.8 mm". It serves as
// the text of a failed check.
QString mm(const QRectF& r) { return QStringLiteral("%1 mm").arg(r.width() * 25.4 / 72.0); }

// Text, look and layout of every paragraph and character, and where the caret is.
QStringList zustand(const RichTextBox* box)
{
    // The state becomes a flat list of strings: one entry for a paragraph, one for each run inside
    // it, the selection last. Two such lists can be compared in one go, and a failure points to
    // the first entry that differs.
    QStringList out;
    for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next()) {
        out << QStringLiteral("¶ %1 %2 %3")
                   .arg(int(b.blockFormat().alignment()))
                   .arg(b.blockFormat().leftMargin())
                   .arg(b.blockFormat().rightMargin());
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            // A fragment is a run of characters sharing one format, so one entry per run covers
            // the look of every character in it.
            const QTextCharFormat f = it.fragment().charFormat();
            out << it.fragment().text() + QStringLiteral(" | ") + f.font().toString() + f.foreground().color().name();
        }
    }
    out << QStringLiteral("sel %1 %2").arg(box->selStart()).arg(box->selLength());
    return out;
}

Form_editor* oeffnen(MDIForm1& main)
{
    steuerelement<QAction>(&main, "editor")->trigger();
    return main.fensterEditor();
}

// Gives the editor something to lose: a preset text, a heading that departs from it in weight,
// family, size and colour, and a selection. The heading's format is merged after the preset so
// that it lies on top of it.
void reichenTextSchreiben(MDIForm1& main, Form_editor* e)
{
    editortext(e)->setText(
        QStringLiteral("Tarotlegung: Der Turm\r\nPosition 1 – Vergangenheit: Ein plötzlicher Umbruch, der lange "
                       "vorbereitet war und nun alles Alte hinwegfegt, damit Neues wachsen kann; die Karte mahnt zur "
                       "Ehrlichkeit mit sich selbst.\r\nEnde"));
    Module1::editortext_formatieren(*editortext(main.fensterEditor()));
    QTextCursor c(editortext(e)->document());
    c.setPosition(0);
    // Positions 0 to 21 span "Tarotlegung: Der Turm", which is the whole first paragraph without
    // its break.
    c.setPosition(21, QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    f.setFontFamilies({QStringLiteral("Courier New")});
    f.setFontPointSize(20);
    f.setForeground(QColor(200, 0, 0));
    c.mergeCharFormat(f);
    // The selection lies in the second paragraph, away from both ends, so a print that moved the
    // caret would change the last entry of zustand().
    editortext(e)->setSelStart(30);
    editortext(e)->setSelLength(12);
}

} // namespace

class TestDrucken : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The printouts are read back with poppler's tools.
        VELMORA_BRAUCHT_PROGRAMM("pdftotext", "poppler-utils");
        VELMORA_BRAUCHT_PROGRAMM("pdffonts", "poppler-utils");
    }

    // Checks both sides of one print: the editor's text, formats, selection and undo state must be
    // as before, while the page shows the same words in one plain font, indented and one line
    // down.
    void printsPlainArialBetweenEmptyLinesAndKeepsTheEditor()
    {
        TestApp app;
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        reichenTextSchreiben(main, e);
        const QStringList vorher = zustand(editortext(e));
        // zustand() doesn't see the undo history, so a print that edited the text and put it back
        // could go unnoticed without this value.
        const bool undo = editortext(e)->document()->isUndoAvailable();
        const QString pdf = app.path(QStringLiteral("legung.pdf"));
        // The path is the answer the printer dialog will give. It has to be queued before the
        // click that asks for it.
        app.seams.printers->pdfFiles.push_back(pdf);

        QTest::mouseClick(editorknopf(e, "Com_drucken"), Qt::LeftButton);

        QVERIFY(app.seams.messages->shown.isEmpty());
        QCOMPARE(zustand(editortext(e)), vorher);
        QCOMPARE(editortext(e)->document()->isUndoAvailable(), undo);

        // Folding line breaks and runs of blanks into single blanks makes the comparison
        // independent of where the printed lines wrap.
        const QString text = pdfText(pdf).simplified();
        QVERIFY2(text.startsWith(QStringLiteral("Tarotlegung: Der Turm Position 1 – Vergangenheit: Ein plötzlicher")),
                 qPrintable(text));
        QVERIFY(text.endsWith(QStringLiteral("Ehrlichkeit mit sich selbst. Ende")));
        // A bold run would add a name such as LiberationSans-Bold and Courier New another family.
        // The check expects a system that replaces Arial with Liberation Sans.
        QCOMPARE(pdfSchriften(pdf), QStringList{"LiberationSans"}); // Arial, neither bold nor Courier

        const QList<Seite> s = seiten(pdf);
        QCOMPARE(s.size(), 1);
        const QRectF bereich = druckbereich(QPageSize(QPageSize::A4), QPageLayout::Portrait);
        // The indent is 2 twips per millimetre of printable width, and 20 twips are a point. A
        // width of 500 points is 176.4 mm, which makes 352.8 twips or about 17.6 points.
        const double einzug = 2 * (bereich.width() * 25.4 / 72.0) / 20.0; // twips to points
        // The minima start far beyond any page and the maximum at 0, so the first word replaces
        // all three.
        double links = 1e9, rechts = 0, oben = 1e9;
        for (const Wort& w : s.first().woerter) {
            links = qMin(links, w.box.left());
            rechts = qMax(rechts, w.box.right());
            oben = qMin(oben, w.box.top());
            // A word left at the heading's 20 points would have a box about twice as high and fall
            // outside these bounds.
            QVERIFY2(w.box.height() > 10 && w.box.height() < 12.5, qPrintable(w.text)); // 10 pt for every word
        }
        QVERIFY2(qAbs(links - (bereich.left() + einzug)) < 1.5, qPrintable(QString::number(links)));
        const double rand = bereich.right() - einzug;
        // The upper bound keeps the text out of the right indent. The lower one shows that the
        // long paragraph really uses the width: a line stops short by less than the word that no
        // longer fits, for which 60 points are allowed.
        QVERIFY2(rechts <= rand + 0.5 && rechts > rand - 60, qPrintable(QString::number(rechts)));
        // An empty line of Arial 10 above the first line.
        QVERIFY2(oben - bereich.top() > 9 && oben - bereich.top() < 15, qPrintable(QString::number(oben)));
    }

    // The pages differ in width so that a constant indent can't pass. With equal margins A5 is 62
    // mm narrower than A4, which moves the indent by 6.2 points, far more than the tolerance of
    // 1.5.
    void indentsFollowThePrintableWidth_data()
    {
        QTest::addColumn<QPageSize>("page");
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::newRow("A4") << QPageSize(QPageSize::A4) << QPageLayout::Portrait;
        QTest::newRow("A5") << QPageSize(QPageSize::A5) << QPageLayout::Portrait;
        QTest::newRow("Letter") << QPageSize(QPageSize::Letter) << QPageLayout::Portrait;
        QTest::newRow("A3 quer") << QPageSize(QPageSize::A3) << QPageLayout::Landscape;
    }

    // Calls the print function directly with a printer of its own, since the page size and the
    // orientation have to be chosen here.
    void indentsFollowThePrintableWidth()
    {
        QFETCH(QPageSize, page);
        QFETCH(QPageLayout::Orientation, orientation);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("seite.pdf"));
        QPrinter drucker(QPrinter::HighResolution);
        drucker.setOutputFormat(QPrinter::PdfFormat);
        drucker.setOutputFileName(pdf);
        drucker.setPageSize(page);
        drucker.setPageOrientation(orientation);
        // Read after the size and the orientation are set, because the printable area follows from
        // both.
        const QRectF bereich = drucker.pageLayout().paintRect(QPageLayout::Point);

        QVERIFY(legung::textDrucken(drucker, QStringLiteral("Links\r\n%1Rechts").arg(QString(400, QLatin1Char(' ')))));

        const QList<Seite> s = seiten(pdf);
        QCOMPARE(s.size(), 1);
        const double einzug = 2 * (bereich.width() * 25.4 / 72.0) / 20.0;
        // With exactly two words on the page, first() and last() below are the words of the two
        // paragraphs.
        QCOMPARE(s.first().woerter.size(), 2);
        const Wort& l = s.first().woerter.first();
        QCOMPARE(l.text, QStringLiteral("Links"));
        QVERIFY2(qAbs(l.box.left() - (bereich.left() + einzug)) < 1.5, qPrintable(mm(bereich)));
        // Blanks fill the line, so "Rechts" wraps to the next and starts at the indent too.
        const Wort& r = s.first().woerter.last();
        QVERIFY2(qAbs(r.box.left() - (bereich.left() + einzug)) < 1.5, qPrintable(QString::number(r.box.left())));
    }

    void longReadingsGoOnOnFurtherPages()
    {
        TestApp app;
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        QStringList zeilen;
        // Each line carries its own number, so one that is lost, doubled or out of order shows in
        // the comparison at the end.
        for (int i = 1; i <= 150; ++i)
            zeilen << QStringLiteral("Zeile %1").arg(i);
        editortext(e)->setText(zeilen.join(QStringLiteral("\r\n")));
        const QString pdf = app.path(QStringLiteral("lang.pdf"));
        app.seams.printers->pdfFiles.push_back(pdf);

        editorknopf(e, "Com_drucken")->click();

        const QList<Seite> s = seiten(pdf);
        // 150 lines of 10 point type need well over 1600 points, about twice the height of an A4
        // page. The exact number of pages is left open.
        QVERIFY(s.size() >= 2);
        QStringList gedruckt;
        for (const Seite& seite : s) {
            // A printed line is two words, "Zeile" and its number, so the words are joined in
            // pairs. A word missing at a page's end would shift the pairs after it and fail the
            // comparison.
            for (int i = 0; i + 1 < seite.woerter.size(); i += 2)
                gedruckt << seite.woerter[i].text + QLatin1Char(' ') + seite.woerter[i + 1].text;
        }
        QCOMPARE(gedruckt, zeilen); // every line once, in order, none cut at a page's end
    }

    void emptyEditorPrintsOnlyEmptyLines()
    {
        TestApp app;
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        editortext(e)->setText(QString());
        const QString pdf = app.path(QStringLiteral("leer.pdf"));
        app.seams.printers->pdfFiles.push_back(pdf);

        editorknopf(e, "Com_drucken")->click();

        // Shows that an empty text is still printed and not skipped; the page is then found
        // without a word on it.
        QVERIFY(QFileInfo::exists(pdf));
        const QList<Seite> s = seiten(pdf);
        QCOMPARE(s.size(), 1);
        QVERIFY(s.first().woerter.isEmpty());
        QCOMPARE(editortext(e)->text(), QString());
    }

    // Had the first print left its indents, empty lines or font in the editor, the second would
    // start from them and its boxes would lie elsewhere.
    void printingTwiceGivesTheSamePage()
    {
        TestApp app;
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        reichenTextSchreiben(main, e);
        const QStringList vorher = zustand(editortext(e));
        app.seams.printers->pdfFiles = {app.path(QStringLiteral("1.pdf")), app.path(QStringLiteral("2.pdf"))};

        editorknopf(e, "Com_drucken")->click();
        editorknopf(e, "Com_drucken")->click();

        QCOMPARE(app.seams.printers->opened, 2);
        const QList<Seite> erste = seiten(app.path(QStringLiteral("1.pdf")));
        const QList<Seite> zweite = seiten(app.path(QStringLiteral("2.pdf")));
        QCOMPARE(erste.size(), 1);
        QCOMPARE(zweite.size(), 1);
        // The sizes are compared first because the loop uses one index for both lists.
        QCOMPARE(zweite.first().woerter.size(), erste.first().woerter.size());
        for (int i = 0; i < erste.first().woerter.size(); ++i) {
            QCOMPARE(zweite.first().woerter[i].text, erste.first().woerter[i].text);
            QCOMPARE(zweite.first().woerter[i].box, erste.first().woerter[i].box);
        }
        QCOMPARE(zustand(editortext(e)), vorher);
    }

    void cancelIsSilent()
    {
        TestApp app;
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        reichenTextSchreiben(main, e);
        const QStringList vorher = zustand(editortext(e));
        app.seams.printers->pdfFiles.push_back(QString()); // cancel

        editorknopf(e, "Com_drucken")->click();

        // The dialog did open, so the silence checked next comes from the cancel and not from a
        // click that did nothing.
        QCOMPARE(app.seams.printers->opened, 1);
        QVERIFY(app.seams.messages->shown.isEmpty());
        QCOMPARE(zustand(editortext(e)), vorher);
    }

    // The counterpart to cancelling: here the dialog gives a path and the print itself fails,
    // which must lead to exactly one message and leave the text alone.
    void printerFailureIsReportedAndTheEditorKept()
    {
        TestApp app;
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        reichenTextSchreiben(main, e);
        const QStringList vorher = zustand(editortext(e));
        // A printer that cannot take the job: its output goes nowhere that exists.
        const QString pdf = app.path(QStringLiteral("gibt/es/nicht/x.pdf"));
        app.seams.printers->pdfFiles.push_back(pdf);

        editorknopf(e, "Com_drucken")->click();

        QCOMPARE(app.seams.messages->shown.size(), 1);
        const ShownMessage& m = app.seams.messages->shown.first();
        QCOMPARE(m.icon, ui::MessageBoxes::Icon::Critical);
        QCOMPARE(m.title, QStringLiteral("velmora"));
        QVERIFY2(m.text.startsWith(QStringLiteral("Der Drucker")), qPrintable(m.text));
        QVERIFY2(m.details.contains(QDir::toNativeSeparators(pdf)), qPrintable(m.details)); // where it failed
        QVERIFY(!QFileInfo::exists(pdf));
        QCOMPARE(zustand(editortext(e)), vorher);
    }

    // The PDF file the dialog offers: in the documents folder (else home), named after the
    // theme, the date and the time; never inside the program's folder, even after a load.
    void offersAPdfInTheDocumentsFolder_data()
    {
        QTest::addColumn<QString>("dokumente"); // the documents folder in user-dirs.dirs; empty: none
        QTest::addColumn<bool>("vorhanden");    // whether that folder exists
        QTest::addColumn<QString>("erwartet");  // relative to home
        // In the expected name "&" and "?" have each become a blank, so "Beruf & Liebe?" ends up
        // with three blanks in the middle and one at the end. The time is written 14.05, without a
        // colon.
        QTest::newRow("Dokumente") << "Dokumente" << true << "Dokumente/legung_Beruf   Liebe _09.01.2020 - 14.05.pdf";
        QTest::newRow("Ordner fehlt") << "Dokumente" << false << "legung_Beruf   Liebe _09.01.2020 - 14.05.pdf";
        QTest::newRow("nicht eingerichtet") << "" << false << "legung_Beruf   Liebe _09.01.2020 - 14.05.pdf";
    }

    void offersAPdfInTheDocumentsFolder()
    {
        QFETCH(QString, dokumente);
        QFETCH(bool, vorhanden);
        QFETCH(QString, erwartet);
        // Both folders are declared before the application, so they are removed after it is gone.
        QTemporaryDir home;
        QTemporaryDir konfiguration;
        const QByteArray altHome = qgetenv("HOME");
        const QByteArray altKonfiguration = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(konfiguration.path()));
        // Restores the environment on every way out, including the early return of a failed check,
        // so later tests see the real home. An unset variable comes back as a null array and must
        // be unset again, not set to an empty value.
        const auto zurueck = qScopeGuard([&] {
            qputenv("HOME", altHome);
            if (altKonfiguration.isNull())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", altKonfiguration);
        });
        if (!dokumente.isEmpty()) {
            QFile f(konfiguration.filePath(QStringLiteral("user-dirs.dirs")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // This is the entry QStandardPaths looks up for the documents folder. "Dokumente"
            // gives XDG_DOCUMENTS_DIR="$HOME/Dokumente", with $HOME pointing to the temporary home
            // set above.
            f.write("XDG_DOCUMENTS_DIR=\"$HOME/" + dokumente.toUtf8() + "\"\n");
        }
        if (vorhanden)
            QVERIFY(QDir(home.path()).mkpath(dokumente));
        TestApp app;
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        thema(e)->setText(QStringLiteral("Beruf & Liebe?"));
        editorknopf(e, "Com_laden")->click(); // makes the program's folder the current one, and is cancelled
        app.seams.printers->pdfFiles.push_back(QString()); // cancel

        editorknopf(e, "Com_drucken")->click();

        // The name is recorded when it is offered, so it can be checked although the dialog is
        // cancelled.
        QCOMPARE(app.seams.printers->offeredPdfFiles, QStringList{home.path() + QLatin1Char('/') + erwartet});
    }

    void tooltipAdvisesASavedReading()
    {
        TestApp app;
        Form_editor* e = oeffnen(app.start());
        QCOMPARE(editorknopf(e, "Com_drucken")->toolTip(), QStringLiteral("Tip: gespeicherte Legung ausdrucken ;-)"));
    }
};

QTEST_MAIN(TestDrucken)
#include "tst_drucken.moc"
