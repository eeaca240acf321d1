// What LibreOffice makes of the files we write: our tables, properties and pictures survive a
// conversion by soffice. Skipped, loudly, where LibreOffice is missing (failed in CI).
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"
#include "support/Rtf.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

// Sends documents built or read here through rtf::write() into a temporary file, has soffice
// convert that file, and checks what comes out. The table test looks at XHTML, the property test
// goes on through ODT back to RTF and our own reader, and the picture test counts elements in flat
// ODF. The tests share no state: each has its own folder, which QTemporaryDir removes at the end,
// so results must be read before the function returns.
class TstRtfLibreOffice : public QObject {
    Q_OBJECT

private slots:
    void libreOfficeReadsOurTable();
    void libreOfficeKeepsOurProperties();
    void libreOfficeKeepsOurPictures();
};

// ---- our tables ------------------------------------------------------------------------------

void TstRtfLibreOffice::libreOfficeReadsOurTable()
{
    VELMORA_BRAUCHT_PROGRAMM("soffice", "libreoffice-writer-nogui");
    QTextDocument doc;
    mustRead(readFile(fixture(QStringLiteral("libreoffice-tabelle.rtf"))), doc);
    QTemporaryDir dir;
    QFile out(dir.filePath(QStringLiteral("unsere.rtf")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(rtf::write(doc));
    // soffice is another process: closing flushes the buffered bytes, without which it could read
    // a cut file.
    out.close();
    const QString htmlPath =
        convertWithLibreOffice(out.fileName(), QStringLiteral("html:XHTML Writer File:UTF8"), dir.path());
    const QString html = QString::fromUtf8(readFile(htmlPath));
    // An empty result means the conversion failed; the checks below would only report missing
    // tags.
    QVERIFY2(!html.isEmpty(), "LibreOffice converted nothing");
    // The same table: three rows, one cell two columns wide, one two rows high, a table inside a cell.
    QCOMPARE(html.count(QStringLiteral("<table")), 2);
    // Three outer rows and the single row of the inner table make 4. The class [ >] accepts a tr
    // tag with or without attributes but no longer tag name.
    QCOMPARE(html.count(QRegularExpression(QStringLiteral("<tr[ >]"))), 4);
    // The group (<[^>]*>)* steps over paragraph or span tags between the cell and its text.
    QVERIFY(html.contains(QRegularExpression(QStringLiteral("<td colspan=\"2\"[^>]*>(<[^>]*>)*Breit"))));
    QVERIFY(html.contains(QRegularExpression(QStringLiteral("<td rowspan=\"2\"[^>]*>(<[^>]*>)*Hoch"))));
    QVERIFY(html.contains(QRegularExpression(QStringLiteral("Links(<[^>]*>|\\s)*<table"))));
    // and every cell's text in reading order
    const QString text = QString(html)
                             .remove(QRegularExpression(QStringLiteral("<[^>]*>")))
                             .remove(QRegularExpression(QStringLiteral("[\\s\u00A0]")));
    QVERIFY2(text.contains(QStringLiteral("VorderTabelleEinsZweiDreiBreitHochLinksInnen1Innen2MitteNachderTabelle")),
             qPrintable(text.right(200)));
}

// ---- our document properties -----------------------------------------------------------------

void TstRtfLibreOffice::libreOfficeKeepsOurProperties()
{
    // Our file into LibreOffice's own format and back into RTF: the properties stay.
    VELMORA_BRAUCHT_PROGRAMM("soffice", "libreoffice-writer-nogui");
    // Listed in name order, since the comparison below is sensitive to order. The values hold
    // separators, letters within Windows-1252 and one, Ω, outside it.
    const rtf::DocumentProperties props{
        {QStringLiteral("Velmora-Legemuster"), QStringLiteral("3")},
        {QStringLiteral("Velmora-Positionen"), QStringLiteral("1:18:offen;2:5:verdeckt")},
        {QStringLiteral("Zeuge"), QStringLiteral("Jürgen – Ω")}};
    QTextDocument doc;
    QTextCursor(&doc).insertText(QStringLiteral("Die Karten liegen."));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile out(dir.filePath(QStringLiteral("legung.rtf")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(rtf::write(doc, props));
    out.close();
    const QString odt = convertWithLibreOffice(out.fileName(), QStringLiteral("odt"), dir.path());
    QVERIFY2(QFileInfo::exists(odt), "LibreOffice made no ODT");
    // soffice names its output after the input, so legung.odt becomes legung.rtf again. In the
    // same folder that is the name of our source file, and the test could end up reading its own
    // output.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("zurueck")));
    const QString back = convertWithLibreOffice(odt, QStringLiteral("rtf"), dir.filePath(QStringLiteral("zurueck")));
    const QByteArray bytes = readFile(back);
    QVERIFY2(!bytes.isEmpty(), "LibreOffice wrote no RTF");
    QCOMPARE(rtf::readProperties(bytes), props); // LibreOffice orders them by name: these are
    QTextDocument again;
    mustRead(bytes, again);
    QCOMPARE(again.toPlainText().trimmed(), QStringLiteral("Die Karten liegen."));
}

// ---- our pictures ----------------------------------------------------------------------------

void TstRtfLibreOffice::libreOfficeKeepsOurPictures()
{
    VELMORA_BRAUCHT_PROGRAMM("soffice", "libreoffice-writer-nogui");
    // Two shapes and two storage forms: one resource is a QImage, the other comes from encoded()
    // as JPEG.
    QImage a(30, 20, QImage::Format_RGB32);
    a.fill(Qt::darkGreen);
    QImage b(10, 40, QImage::Format_RGB32);
    b.fill(Qt::magenta);
    QTextDocument doc;
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("a")), a);
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("b")), encoded(b, "JPEG"));
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("Legebild: "));
    c.insertImage(QStringLiteral("a"));
    c.insertBlock();
    c.insertImage(QStringLiteral("b"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile out(dir.filePath(QStringLiteral("bilder.rtf")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(rtf::write(doc));
    out.close();
    // Flat ODF is one XML file with its pictures inline, so they can be counted without unpacking
    // an archive.
    const QString fodt = convertWithLibreOffice(out.fileName(), QStringLiteral("fodt"), dir.path());
    const QString xml = QString::fromUtf8(readFile(fodt));
    QVERIFY2(!xml.isEmpty(), "LibreOffice converted nothing");
    QCOMPARE(xml.count(QStringLiteral("<draw:image")), 2);
    // One data element for each image shows that the pictures are embedded, not linked. Size and
    // colours are not compared.
    QCOMPARE(xml.count(QStringLiteral("<office:binary-data>")), 2);
}

QTEST_MAIN(TstRtfLibreOffice)
#include "tst_rtf_libreoffice.moc"
