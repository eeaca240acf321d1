// The text-only pass of the RTF reader, which the journal runs over whole folders: for every
// file it must give what the full reader's document gives, the same text, first block,
// properties and verdict on whether the bytes are RTF, however the file is made.
#include "rtf/RtfPlainText.h"
#include "rtf/RtfWriter.h"
#include "support/Rtf.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

// Checks one reader against the other: each row's bytes go through rtf::read into a QTextDocument
// and through rtf::readPlainText, and the two results are compared part by part. The rows
// therefore carry no expected text. The separate test for a saved reading does the opposite,
// making its bytes with rtf::write and comparing with literal values.
class TstRtfKlartext : public QObject {
    Q_OBJECT

private slots:
    void sameAsTheFullReader_data();
    void sameAsTheFullReader();
    void aReadingWithItsLegebild();
};

namespace {

// A small PNG in hex, as our writer puts it into a document.
QByteArray pngHex(int w, int h)
{
    QImage bild(w, h, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels; without the fill the PNG bytes could differ from
    // run to run.
    bild.fill(QColor(30, 90, 160));
    QByteArray png;
    QBuffer puffer(&png);
    puffer.open(QIODevice::WriteOnly);
    bild.save(&puffer, "PNG");
    return png.toHex();
}

} // namespace

void TstRtfKlartext::sameAsTheFullReader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // 1: the text needs the full read, 0: the text-only pass finishes, -1: either
    QTest::addColumn<int>("durchDokument");

    // Every file the RTF tests and the fuzzers start from.
    const QString fixtures = QStringLiteral(VELMORA_FIXTURES);
    // The corpus lies two levels above the fixtures folder, so moving either folder breaks this
    // path.
    for (const QString& ordner : {fixtures, fixtures + QStringLiteral("/../../fuzz/corpus")}) {
        QDirIterator it(ordner, QDir::Files, QDirIterator::Subdirectories);
        QStringList dateien;
        while (it.hasNext())
            dateien << it.next();
        // A missing or empty folder would add no rows and go unnoticed, so it has to fail here.
        QVERIFY2(!dateien.isEmpty(), qPrintable(ordner));
        // QDirIterator promises no order; sorting keeps the rows in the same order on each
        // machine.
        dateien.sort();
        for (const QString& datei : std::as_const(dateien))
            QTest::newRow(qPrintable(QDir(ordner).relativeFilePath(datei))) << readFile(datei) << -1;
    }

    // What the files above may not show on their own.
    const QByteArray png = pngHex(6, 4);
    // Leaves the outermost group open; the closing brace is added behind each body in the loop
    // below.
    const QByteArray kopf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}";
    const struct {
        const char* name;
        QByteArray body;
        // A row that leaves this out expects the text-only pass to finish alone. Tables and PNG or
        // JPEG pictures without a size set it.
        bool durchDokument = false;
    } faelle[] = {
        {"empty", ""},
        {"paragraphs", "Eins\\par\\par Zwei\\line Drei\\par"},
        {"umlauts and unicode", "Gr\\'f6\\'dfe \\u8364? \\uc2\\u8212 xx\\uc1 \\u-10179?\\u-8704? \\u-10179? x"},
        {"no-break space and tabs", "a\\~b\\tab c\\emdash d\\bullet"},
        {"frame marks in the text", "a\\u-560?b\\u-559?c\\par d"},
        {"hidden text", "sichtbar {\\v versteckt\\par } weiter {\\v\\pict\\pngblip\\picwgoal300\\pichgoal200 "
                            + pngHex(2, 2) + "}\\par"},
        {"skipped destinations", "{\\*\\unbekannt weg}da{\\*\\bkmkstart x}{\\info{\\title T}}\\par"},
        {"field result", "{\\field{\\*\\fldinst HYPERLINK \"https://example.org\"}{\\fldrslt Link}} danach"},
        {"footnote", "Text{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} Die Fu\\'dfnote.}\\par Mehr\\par"},
        {"list text", "{\\listtext\\f1\\u-3913?\\tab}Punkt\\par"},
        {"picture with a size", "Vor{\\pict\\pngblip\\picw6\\pich4\\picwgoal90\\pichgoal60\n" + png + "}nach\\par"},
        {"damaged picture with a size", "{\\pict\\pngblip\\picwgoal300\\pichgoal300 0011223344}x\\par"},
        {"picture without a size", "a{\\pict\\pngblip " + png + "}b\\par", true},
        {"damaged picture without a size", "a{\\pict\\jpegblip ffd8ff00}b\\par", true},
        {"metafile", "a{\\pict\\wmetafile8\\picw2540\\pich2540 0102}b{\\pict\\wmetafile8 01}c\\par"},
        {"picture as bin", "a{\\pict\\pngblip\\picwgoal90\\pichgoal60\\bin4 \x01\x02\x03\x04}b\\par"},
        {"floating picture", "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright1500\\shpbottom900"
                             "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picwgoal900\\pichgoal600 "
                                 + png + "}}}}{\\shprslt ersatz}}danach\\par"},
        {"table", "Vor\\par\\trowd\\cellx1000\\cellx2000\\intbl A\\cell B\\cell\\row\\pard Nach\\par", true},
        {"cut short", "Anfang {\\b fett"},
        {"binary", "Text\x01 mehr"},
    };
    // In the "cut short" row the added brace closes only the bold group, so the outer group is
    // still open when the bytes end.
    for (const auto& fall : faelle)
        QTest::newRow(fall.name) << kopf + fall.body + "}" << int(fall.durchDokument);
    // The last three rows vary the start of the file and so do without kopf.
    QTest::newRow("no rtf") << QByteArray("Dies ist kein RTF.") << 0;
    QTest::newRow("bad header") << QByteArray("{\\rtfx1 Text}") << 0;
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{\\rtf1 Mit Marke\\par}") << 0;
}

void TstRtfKlartext::sameAsTheFullReader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, durchDokument);
    QTextDocument doc;
    const rtf::ReadResult voll = rtf::read(bytes, doc);
    const rtf::PlainText text = rtf::readPlainText(bytes);
    QCOMPARE(text.isRtf, voll.ok);
    // Refused bytes leave nothing further to compare, so for them the 0 in the throughDocument
    // column is not looked at.
    if (!voll.ok)
        return;
    // toPlainText() turns no-break spaces into blanks and line separators into newlines, and the
    // text-only pass has to do the same.
    QCOMPARE(text.text, doc.toPlainText());
    // A block's own text() is not converted: a\~b keeps its U+00A0 here but has a blank in the
    // comparison above.
    QCOMPARE(text.firstBlock, doc.firstBlock().text());
    QCOMPARE(text.properties, voll.properties);
    // The guard matters because bool(-1) would be true and demand the full read.
    if (durchDokument >= 0)
        QCOMPARE(text.throughDocument, bool(durchDokument));
}

// A reading as the editor saves it: its Legebild in front, its text and spread after.
void TstRtfKlartext::aReadingWithItsLegebild()
{
    QImage legebild(400, 300, QImage::Format_RGB32);
    legebild.fill(QColor(20, 60, 30));
    QTextDocument in;
    // insertImage() below stores only the name; the pixels are found through this resource, so
    // both names must match.
    in.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("legebild.png")), legebild);
    QTextCursor c(&in);
    // The newline starts a new block, which leaves the title alone in the first one.
    c.insertText(QStringLiteral("Keltisches Kreuz\n"));
    QTextImageFormat bild;
    bild.setName(QStringLiteral("legebild.png"));
    c.insertImage(bild);
    c.insertText(QStringLiteral("\nDer Turm steht für Umbruch. Größe und Mut."));
    const QByteArray bytes = rtf::write(in, {{QStringLiteral("Velmora-Legemuster"), QStringLiteral("3")}});

    const rtf::PlainText text = rtf::readPlainText(bytes);
    QVERIFY(text.isRtf);
    // Depends on how rtf::write puts out pictures: the rows above show that a PNG without a size
    // needs the full read.
    QVERIFY(!text.throughDocument);
    QCOMPARE(text.firstBlock, QStringLiteral("Keltisches Kreuz"));
    // The picture counts as one character, U+FFFC, in a block of its own.
    QCOMPARE(text.text, QStringLiteral("Keltisches Kreuz\n\uFFFC\nDer Turm steht für Umbruch. Größe und Mut."));
    QCOMPARE(rtf::propertyValue(text.properties, u"Velmora-Legemuster"), QStringLiteral("3"));
}

QTEST_MAIN(TstRtfKlartext)
#include "tst_rtf_klartext.moc"
