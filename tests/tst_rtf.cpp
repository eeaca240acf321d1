// The RTF reader and writer: what we write comes back the same, what WordPad, Word and
// LibreOffice write comes in with its text and formatting, and no input can break the reader.
#include "rtf/RtfFields.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfTableGrid.h"
#include "rtf/RtfWriter.h"
#include "support/TestApp.h"
#include "support/TextFormat.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

namespace {

QString fixture(const QString& name) { return QStringLiteral(VELMORA_FIXTURES "/rtf/") + name; }

// An unreadable file gives an empty array. No test passes by that unnoticed: mustRead() fails on
// empty bytes, and the other callers check for emptiness or for the RTF header.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Blocks come in document order, those inside table cells included, so a table shows as one entry
// per cell paragraph with no trace of its rows. Where the structure matters the tests use
// shapeOf() instead. A picture is one U+FFFC character.
QStringList blockTexts(const QTextDocument& doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

// The text as it is stored: unlike toPlainText() it keeps line breaks (U+2028) and
// no-break spaces apart from paragraph ends and blanks.
QString rawText(const QTextDocument& doc) { return blockTexts(doc).join(u'\n'); }

// Reads bytes that must load, failing the test otherwise.
void mustRead(const QByteArray& rtfBytes, QTextDocument& doc)
{
    // QVERIFY2 leaves only this helper when it fails: the test is marked as failed, but the caller
    // goes on with whatever doc holds. That is why callers that need a table check the pointer
    // from firstTable() themselves.
    const rtf::ReadResult r = rtf::read(rtfBytes, doc);
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY(r.error.isEmpty());
}

// The document's structure in one line: paragraphs apart by "/", a table as
// "[cell|cell;cell|cell]" with rows apart by ";", a merged cell with "^rows x columns".
QString shapeOf(const QTextFrame& frame);

// Calls itself for a table inside a cell, so nesting shows as brackets within brackets. Qt keeps a
// paragraph on both sides of a table, so a cell that holds nothing but a nested table still shows
// an empty paragraph before and after it: "[/[Z]/]".
QString shapeOfTable(const QTextTable& t)
{
    QStringList rows;
    for (int r = 0; r < t.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < t.columns(); ++c) {
            const QTextTableCell cell = t.cellAt(r, c);
            // For a place covered by a merged cell cellAt() returns the merged cell itself, whose
            // row and column are those of its top left corner. Skipping these places lists each
            // cell once: with A three rows high the lower rows show only their second cell, as in
            // "[A^3x1|B;C;D]".
            if (cell.row() != r || cell.column() != c)
                continue;
            QStringList parts;
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                if (const auto* inner = qobject_cast<const QTextTable*>(it.currentFrame()))
                    parts << shapeOfTable(*inner);
                else
                    parts << it.currentBlock().text();
            }
            QString text = parts.join(u'/');
            if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                text += QStringLiteral("^%1x%2").arg(cell.rowSpan()).arg(cell.columnSpan());
            cells << text;
        }
        rows << cells.join(u'|');
    }
    return u'[' + rows.join(u';') + u']';
}

// The same walk for the top level. A document that starts or ends with a table still has an empty
// paragraph there, which is why many expected shapes begin with "/[" or end with "]/".
QString shapeOf(const QTextFrame& frame)
{
    QStringList parts;
    for (auto it = frame.begin(); !it.atEnd(); ++it) {
        if (const auto* t = qobject_cast<const QTextTable*>(it.currentFrame()))
            parts << shapeOfTable(*t);
        else
            parts << it.currentBlock().text();
    }
    return parts.join(u'/');
}

QString shapeOf(const QTextDocument& doc) { return shapeOf(*doc.rootFrame()); }

// Looks only at the direct children of the root frame, so a table inside a cell is not found.
// Gives null when there is none.
QTextTable* firstTable(const QTextDocument& doc)
{
    for (QTextFrame* f : doc.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f))
            return t;
    return nullptr;
}

// LibreOffice converts a file into another format; tests that need it must not pass
// unnoticed in CI, where the set-up installs it.
QString convertWithLibreOffice(const QString& file, const QString& format, const QString& outDir)
{
    // An empty result stands for no soffice on the path or a conversion that took longer than
    // three minutes. A returned path is built from names alone; whether the file exists shows when
    // the caller reads it or asks for it.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return {};
    QProcess lo;
    // A profile of its own inside outDir keeps the run apart from the user's settings and from a
    // LibreOffice that is already open, which would otherwise take over the call.
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=")
                           + QUrl::fromLocalFile(outDir + QStringLiteral("/profil")).toString(),
                       QStringLiteral("--headless"), QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"),
                       outDir, file});
    if (!lo.waitForFinished(180000))
        return {};
    // LibreOffice names its result after the source, with the part of the format before the first
    // colon as suffix: "legung.rtf" to "odt" gives "legung.odt", and "html:XHTML Writer File:UTF8"
    // gives ".html".
    const QString base = QFileInfo(file).completeBaseName();
    return outDir + u'/' + base + u'.' + format.section(u':', 0, 0);
}

QByteArray roundTrip(const QTextDocument& in, QTextDocument& out)
{
    // This shows that writer and reader agree with each other. What each does by itself is pinned
    // elsewhere: by writerOutput(), by the reader's tests on small pieces and by the tests with
    // LibreOffice.
    const QByteArray bytes = rtf::write(in);
    mustRead(bytes, out);
    return bytes;
}

} // namespace

// The class has no member variables, so each slot builds its documents from nothing and the order
// of the slots does not matter. Slots ending in _data fill the table for the slot of the same
// name, which QTest then calls once per row; a slot renamed without its partner would lose its
// rows.
class TstRtf : public QObject {
    Q_OBJECT

private slots:
    void roundTripCharFormat_data();
    void roundTripCharFormat();
    void roundTripBlockFormat_data();
    void roundTripBlockFormat();
    void roundTripText_data();
    void roundTripText();
    void roundTripParagraphCount_data();
    void roundTripParagraphCount();
    void roundTripMixedRunsKeepTheirBoundaries();
    void roundTripImage();
    void roundTripThroughFileAndTextEdit();

    void writerOutput_data();
    void writerOutput();

    void readText_data();
    void readText();
    void readCharFormat_data();
    void readCharFormat();
    void readBlockFormat_data();
    void readBlockFormat();
    void readLink_data();
    void readLink();
    void readImage_data();
    void readImage();
    void readFailure_data();
    void readFailure();
    void readReplacesEarlierContent();

    void hostileInput_data();
    void hostileInput();
    void everyCutOfAFileLoads();

    void foreignFile_data();
    void foreignFile();

    void readTable_data();
    void readTable();
    void readTableFormats();
    void tableFromLibreOffice();
    void tableRoundTrip();
    void tableWithEnormousColumns();
    void libreOfficeReadsOurTable();
    void footnotes_data();
    void footnotes();
    void footnotesFromLibreOffice();
    void symbolFonts_data();
    void symbolFonts();
    void wordListSymbolsFootnoteAndMergedRow();
    void byteOrderMarkBeforeTheHeader();

    void propertiesRoundTrip_data();
    void propertiesRoundTrip();
    void propertiesAsWordWritesThem();
    void readProperties_data();
    void readProperties();
    void libreOfficeKeepsOurProperties();

    void tableGrid_data();
    void tableGrid();
    void hyperlinkTarget_data();
    void hyperlinkTarget();

    void pictures_data();
    void pictures();
    void picturesWithinTheDocumentsBudget();
    void picturesRoundTripPixelForPixel();
    void libreOfficeKeepsOurPictures();
};

// ---- round trip: what we write reads back the same -----------------------------------------

void TstRtf::roundTripCharFormat_data()
{
    QTest::addColumn<QTextCharFormat>("format");
    // Each row's format starts empty and gets only what the setter puts in, so properties() lists
    // just the settings under test and the test can compare them one by one without knowing which
    // they are.
    const auto add = [](const char* name, auto setter) {
        QTextCharFormat f;
        setter(f);
        QTest::newRow(name) << f;
    };
    add("bold", [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
    add("italic", [](QTextCharFormat& f) { f.setFontItalic(true); });
    add("underline", [](QTextCharFormat& f) { f.setUnderlineStyle(QTextCharFormat::SingleUnderline); });
    add("underline dotted", [](QTextCharFormat& f) { f.setUnderlineStyle(QTextCharFormat::DotLine); });
    add("underline dashed", [](QTextCharFormat& f) { f.setUnderlineStyle(QTextCharFormat::DashUnderline); });
    add("underline wave", [](QTextCharFormat& f) { f.setUnderlineStyle(QTextCharFormat::WaveUnderline); });
    add("strike", [](QTextCharFormat& f) { f.setFontStrikeOut(true); });
    add("superscript", [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); });
    add("subscript", [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); });
    add("size 10.5", [](QTextCharFormat& f) { f.setFontPointSize(10.5); });
    add("size 36", [](QTextCharFormat& f) { f.setFontPointSize(36); });
    add("font family", [](QTextCharFormat& f) { f.setFontFamilies({QStringLiteral("DejaVu Serif")}); });
    // A semicolon ends an entry of the RTF font table and ü is outside ASCII, so the name needs
    // escaping on both counts to come back whole.
    add("font family with umlaut and semicolon",
        [](QTextCharFormat& f) { f.setFontFamilies({QStringLiteral("Schrift; Müller")}); });
    add("colour", [](QTextCharFormat& f) { f.setForeground(QColor(0x12, 0x34, 0x56)); });
    add("background", [](QTextCharFormat& f) { f.setBackground(QColor(0xFF, 0xEE, 0x00)); });
    add("all capitals", [](QTextCharFormat& f) { f.setFontCapitalization(QFont::AllUppercase); });
    add("small capitals", [](QTextCharFormat& f) { f.setFontCapitalization(QFont::SmallCaps); });
    add("link", [](QTextCharFormat& f) {
        f.setAnchor(true);
        // The quotes are there on purpose: the target goes into the file between quotes, so bare
        // ones inside would end it early. The test expects them back as %22.
        f.setAnchorHref(QStringLiteral("https://example.org/a?b=1&c=\"2\""));
    });
    add("link to an anchor", [](QTextCharFormat& f) {
        f.setAnchor(true);
        f.setAnchorHref(QStringLiteral("#kapitel-2"));
    });
}

void TstRtf::roundTripCharFormat()
{
    QFETCH(QTextCharFormat, format);
    QTextDocument in;
    QTextCursor c(&in);
    c.insertText(QStringLiteral("vorher "));
    c.insertText(QStringLiteral("1 Wort"), format); // a digit right after the formatting words
    c.insertText(QStringLiteral(" nachher"), QTextCharFormat());

    QTextDocument out;
    roundTrip(in, out);
    QCOMPARE(out.toPlainText(), in.toPlainText());
    // "vorher " takes 0 to 6 and "1 Wort" 7 to 12, so 9 is the W, well inside the formatted run.
    const QTextCharFormat got = formatAt(out, 9);
    const QMap<int, QVariant> props = format.properties();
    for (auto it = props.begin(); it != props.end(); ++it) {
        QVariant want = it.value();
        if (it.key() == QTextFormat::AnchorHref)
            want = QString(want.toString()).replace(u'"', QStringLiteral("%22"));
        QCOMPARE(got.property(it.key()), want);
    }
    // The formatting ends where it ended.
    const QTextCharFormat after = formatAt(out, in.characterCount() - 3);
    // characterCount() is 22 with the final paragraph mark, so the place looked at is 19, the e of
    // "nachher". The values have to differ rather than be absent, since the reader sets some
    // properties, such as the font size, on text that was given none.
    for (auto it = props.begin(); it != props.end(); ++it)
        QVERIFY2(after.property(it.key()) != it.value(), qPrintable(QString::number(it.key(), 16)));
}

void TstRtf::roundTripBlockFormat_data()
{
    QTest::addColumn<QTextBlockFormat>("format");
    const auto add = [](const char* name, auto setter) {
        QTextBlockFormat f;
        setter(f);
        QTest::newRow(name) << f;
    };
    add("centred", [](QTextBlockFormat& f) { f.setAlignment(Qt::AlignHCenter); });
    add("right", [](QTextBlockFormat& f) { f.setAlignment(Qt::AlignRight); });
    add("justified", [](QTextBlockFormat& f) { f.setAlignment(Qt::AlignJustify); });
    // Margins are in pixels here and in twips in the file, 15 to the pixel: 40 pixels are 600
    // twips and 24 are 360, so both divide back without a remainder.
    add("left indent", [](QTextBlockFormat& f) { f.setLeftMargin(40); });
    add("right indent", [](QTextBlockFormat& f) { f.setRightMargin(24); });
    add("hanging first line", [](QTextBlockFormat& f) { f.setTextIndent(-20); });
    add("first line", [](QTextBlockFormat& f) { f.setTextIndent(30); });
    add("space before", [](QTextBlockFormat& f) { f.setTopMargin(12); });
    add("space after", [](QTextBlockFormat& f) { f.setBottomMargin(8); });
    // The three line heights differ in type as well as in value: a percentage, an exact height and
    // a minimum. RTF has one number for them and tells them apart by its sign and by \slmult.
    add("line height 150 %", [](QTextBlockFormat& f) { f.setLineHeight(150, QTextBlockFormat::ProportionalHeight); });
    add("line height fixed", [](QTextBlockFormat& f) { f.setLineHeight(20, QTextBlockFormat::FixedHeight); });
    add("line height at least", [](QTextBlockFormat& f) { f.setLineHeight(18, QTextBlockFormat::MinimumHeight); });
    add("keep lines together", [](QTextBlockFormat& f) { f.setNonBreakableLines(true); });
    add("page break before", [](QTextBlockFormat& f) { f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore); });
}

void TstRtf::roundTripBlockFormat()
{
    QFETCH(QTextBlockFormat, format);
    QTextDocument in;
    QTextCursor c(&in);
    c.insertText(QStringLiteral("erster Absatz"));
    c.insertBlock(format);
    c.insertText(QStringLiteral("zweiter Absatz"));
    // insertBlock() without a format would copy that of the second paragraph; the empty one makes
    // the third a true neighbour to check for leaks.
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("dritter Absatz"));

    QTextDocument out;
    roundTrip(in, out);
    QCOMPARE(blockTexts(out), blockTexts(in));
    const QTextBlockFormat got = out.findBlockByNumber(1).blockFormat();
    const QMap<int, QVariant> props = format.properties();
    for (auto it = props.begin(); it != props.end(); ++it)
        QCOMPARE(got.property(it.key()), it.value());
    // Paragraph formatting does not leak into the neighbours.
    for (int n : {0, 2}) {
        const QTextBlockFormat other = out.findBlockByNumber(n).blockFormat();
        for (auto it = props.begin(); it != props.end(); ++it)
            QVERIFY(other.property(it.key()) != it.value());
    }
}

void TstRtf::roundTripText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QStringLiteral("Der Turm, 16 (XVI).");
    QTest::newRow("umlauts") << QStringLiteral("Äpfel, Öl, Übermut, Straße");
    QTest::newRow("windows-1252 upper half") << QStringLiteral("€ „Zitat“ – … ‰ ™ Œ ž");
    QTest::newRow("cyrillic and greek") << QStringLiteral("Башня Πύργος");
    QTest::newRow("cjk") << QStringLiteral("塔 タワー 탑");
    QTest::newRow("non-BMP") << QStringLiteral("Sterne 🌟 und 𝔗𝔞𝔯𝔬𝔱");
    // Text that looks like RTF: each brace and backslash must be escaped, or the reader would take
    // this for a header, a paragraph end and character codes.
    QTest::newRow("rtf syntax characters") << QStringLiteral("{\\rtf1 \\par} ; \\'41 \\u65?");
    QTest::newRow("tab") << QStringLiteral("Spalte\tSpalte");
    // A line break inside a paragraph is U+2028 and must stay one. rawText() keeps it distinct
    // from a new paragraph, and the test also asks for a single block.
    QTest::newRow("line break") << QStringLiteral("Zeile 1") + QChar::LineSeparator + QStringLiteral("Zeile 2");
    QTest::newRow("special spaces and hyphens") << QStringLiteral("a\u00A0b\u00ADc\u2011d\u2003e");
    QTest::newRow("leading and double blanks") << QStringLiteral("  zwei  Leerzeichen ");
    QTest::newRow("question marks after unicode") << QStringLiteral("Ω? Ω?? 1");
}

void TstRtf::roundTripText()
{
    QFETCH(QString, text);
    QTextDocument in;
    QTextCursor(&in).insertText(text);
    QTextDocument out;
    roundTrip(in, out);
    QCOMPARE(rawText(out), text);
    QCOMPARE(out.blockCount(), 1);
}

void TstRtf::roundTripParagraphCount_data()
{
    QTest::addColumn<QStringList>("paragraphs");
    QTest::newRow("one") << QStringList{"A"};
    QTest::newRow("three") << QStringList{"A", "B", "C"};
    // The \par that ends the last paragraph opens no further one, so "A" followed by an empty
    // paragraph needs two \par to be told from "A" alone.
    QTest::newRow("empty last") << QStringList{"A", ""};
    QTest::newRow("empty first") << QStringList{"", "A"};
    QTest::newRow("empty middle") << QStringList{"A", "", "", "B"};
    QTest::newRow("only empty ones") << QStringList{"", "", ""};
}

void TstRtf::roundTripParagraphCount()
{
    QFETCH(QStringList, paragraphs);
    QTextDocument in;
    QTextCursor c(&in);
    for (int i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            c.insertBlock();
        c.insertText(paragraphs[i]);
    }
    QTextDocument out;
    roundTrip(in, out);
    QCOMPARE(blockTexts(out), paragraphs);
}

void TstRtf::roundTripMixedRunsKeepTheirBoundaries()
{
    QTextDocument in;
    QTextCursor c(&in);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat big;
    big.setFontPointSize(20);
    big.setForeground(Qt::red);
    QTextCharFormat both = bold;
    both.merge(big);
    c.insertText(QStringLiteral("fett"), bold);
    c.insertText(QStringLiteral("groß"), big);
    c.insertText(QStringLiteral("beides"), both);
    c.insertBlock();
    c.insertText(QStringLiteral("normal"), QTextCharFormat());

    QTextDocument out;
    roundTrip(in, out);
    QCOMPARE(out.toPlainText(), QStringLiteral("fettgroßbeides\nnormal"));
    // The places follow from the lengths: "fett" is 0 to 3, "groß" 4 to 7, "beides" 8 to 13, the
    // paragraph end 14, and "normal" starts at 15.
    QCOMPARE(formatAt(out, 0).fontWeight(), int(QFont::Bold));
    // No size given: the document's default size, written out and read back explicitly.
    QCOMPARE(formatAt(out, 0).fontPointSize(), in.defaultFont().pointSizeF());
    QCOMPARE(formatAt(out, 4).fontWeight(), int(QFont::Normal));
    QCOMPARE(formatAt(out, 4).fontPointSize(), 20.0);
    QCOMPARE(formatAt(out, 8).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(out, 8).foreground().color(), QColor(Qt::red));
    QCOMPARE(formatAt(out, 15).fontWeight(), int(QFont::Normal));
    // Text without a colour must come back with no brush, not with black, so that it can follow
    // the colours of the widget that shows it.
    QCOMPARE(formatAt(out, 15).foreground().style(), Qt::NoBrush);
}

void TstRtf::roundTripImage()
{
    QImage img(7, 5, QImage::Format_ARGB32);
    img.fill(QColor(10, 200, 30));
    // One half transparent red pixel in an otherwise plain picture brings out lost transparency as
    // well as shifted rows or swapped channels.
    img.setPixelColor(3, 2, QColor(250, 0, 0, 128));
    QTextDocument in;
    in.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("karte.png")), img);
    QTextCursor c(&in);
    c.insertText(QStringLiteral("Bild: "));
    QTextImageFormat f;
    f.setName(QStringLiteral("karte.png"));
    f.setWidth(14);
    f.setHeight(10);
    c.insertImage(f);
    c.insertText(QStringLiteral(" Ende"));

    QTextDocument out;
    roundTrip(in, out);
    QCOMPARE(out.toPlainText(), in.toPlainText());
    const QTextCharFormat got = formatAt(out, 6);
    QVERIFY(got.isImageFormat());
    const QTextImageFormat gotImage = got.toImageFormat();
    QCOMPARE(gotImage.width(), 14.0);
    QCOMPARE(gotImage.height(), 10.0);
    // The reader may give the picture a name of its own, so the image is looked up under the name
    // in the format that came back and not as karte.png.
    const QImage back = out.resource(QTextDocument::ImageResource, QUrl(gotImage.name())).value<QImage>();
    QCOMPARE(back.convertToFormat(QImage::Format_ARGB32), img);
}

void TstRtf::roundTripThroughFileAndTextEdit()
{
    // The way the program uses it: a text edit's document to a file and back into an edit.
    QTextEdit editor;
    editor.setHtml(QStringLiteral("<p align=center><b>Die Sonne</b></p><p>Freude, <i>Erfolg</i>, "
                                  "<span style='color:#aa5500'>Wärme</span> €</p>"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("deutung.rtf"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(rtf::write(*editor.document()));
    }
    const QByteArray bytes = readFile(path);
    QVERIFY(rtf::looksLikeRtf(bytes));

    auto* doc = new QTextDocument;
    mustRead(bytes, *doc);
    QTextEdit view;
    view.setDocument(doc);
    // setDocument() does not take the document over. As a child of the view it is deleted together
    // with it.
    doc->setParent(&view);
    QCOMPARE(view.toPlainText(), editor.toPlainText());
    QCOMPARE(view.document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(formatAt(*view.document(), 0).fontWeight(), int(QFont::Bold));
    // "Die Sonne" and its paragraph end fill 0 to 9 and "Freude, " 10 to 17, so "Erfolg" starts at
    // 18. After it and ", " comes "Wärme" at 26, and 27 is its ä.
    QVERIFY(formatAt(*view.document(), 18).fontItalic());
    QCOMPARE(formatAt(*view.document(), 27).foreground().color(), QColor(0xaa, 0x55, 0x00));
}

// ---- what the writer writes ----------------------------------------------------------------

void TstRtf::writerOutput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("windows-1252 as hex") << QStringLiteral("ü€") << QByteArray("\\'fc\\'80");
    QTest::newRow("other characters as \\u with one fallback") << QStringLiteral("Я") << QByteArray("\\u1071?");
    QTest::newRow("above 32767 negative") << QStringLiteral("\uFB01") << QByteArray("\\u-1279?");
    QTest::newRow("non-BMP as surrogate pair") << QStringLiteral("😀") << QByteArray("\\u-10179?\\u-8704?");
    // The blank ends the control word and is not part of the text; without it \tab and b would run
    // together into the unknown word \tabb.
    QTest::newRow("tab") << QStringLiteral("a\tb") << QByteArray("a\\tab b");
    QTest::newRow("line") << QStringLiteral("a\u2028b") << QByteArray("a\\line b");
    QTest::newRow("escapes") << QStringLiteral("{\\}") << QByteArray("\\{\\\\\\}");
}

void TstRtf::writerOutput()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QTextDocument doc;
    QTextCursor(&doc).insertText(text);
    const QByteArray out = rtf::write(doc);
    QVERIFY2(out.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"), out.left(40).constData());
    QVERIFY(out.contains("{\\fonttbl"));
    QVERIFY(out.contains("{\\colortbl ;"));
    QVERIFY(out.contains("\\viewkind4\\uc1"));
    QVERIFY(out.endsWith('}'));
    for (char ch : out)
        QVERIFY2(static_cast<unsigned char>(ch) < 0x80, "the writer must stay in 7-bit ASCII");
    QVERIFY2(out.contains(expected), out.constData());
    QCOMPARE(out.count("\\par\n"), 1); // one paragraph: one \\par, not two
}

// ---- reader on small pieces ---------------------------------------------------------------

void TstRtf::readText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    // \par ends a paragraph instead of starting one. At the very end there is nothing left to
    // separate, so this row and the next give the same two paragraphs.
    QTest::newRow("final par adds no paragraph") << QByteArray("{\\rtf1 A\\par B\\par}") << "A\nB";
    QTest::newRow("no final par") << QByteArray("{\\rtf1 A\\par B}") << "A\nB";
    QTest::newRow("empty paragraph kept") << QByteArray("{\\rtf1 A\\par\\par B\\par}") << "A\n\nB";
    QTest::newRow("line is not a paragraph") << QByteArray("{\\rtf1 A\\line B}") << "A\u2028B";
    QTest::newRow("page and sect end paragraphs") << QByteArray("{\\rtf1 A\\page B\\sect C}") << "A\nB\nC";
    QTest::newRow("escaped newline is a paragraph") << QByteArray("{\\rtf1 A\\\nB}") << "A\nB";
    QTest::newRow("line ends ignored") << QByteArray("{\\rtf1 A\r\nB\nC}") << "ABC";
    QTest::newRow("missing final brace") << QByteArray("{\\rtf1 A\\par B") << "A\nB";
    // The length is given because of the zero byte. Reading stops at the brace that closes the
    // document, so what follows does not matter here, while a zero byte inside the text is a
    // failure in readFailure().
    QTest::newRow("junk after the end") << QByteArray("{\\rtf1 A}\0junk}}{", 17) << "A";
    QTest::newRow("unknown words skipped") << QByteArray("{\\rtf1 A\\foo B\\bar12 C}") << "ABC";
    // \* marks a group that a reader leaves out when it does not know the word after it, together
    // with the groups inside it.
    QTest::newRow("unknown starred group skipped") << QByteArray("{\\rtf1 A{\\*\\foo X{Y}}B}") << "AB";
    QTest::newRow("known destinations skipped")
        << QByteArray("{\\rtf1{\\info{\\title T}}{\\header H}{\\*\\bkmkstart m}A}") << "A";
    // The blank ends \bin3 and the next three braces are data. Only the fourth closes the skipped
    // group; a reader counting braces there would close the document early and lose the B.
    QTest::newRow("bin skipped in skipped group") << QByteArray("{\\rtf1 A{\\*\\foo\\bin3 }}}}B}") << "AB";
    QTest::newRow("bin skipped in text") << QByteArray("{\\rtf1 A\\bin2 xyB}") << "AB";
    QTest::newRow("control symbols") << QByteArray("{\\rtf1 \\{\\}\\\\\\~\\-\\_}") << "{}\\\u00A0\u00AD\u2011";
    QTest::newRow("named characters") << QByteArray(
        "{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\tab x}")
                                      << "\u2014\u2013\u2022\u2018\u2019\u201C\u201D\tx";
    QTest::newRow("hex in ansi") << QByteArray("{\\rtf1\\ansi \\'e4\\'80\\'9f}") << "ä€Ÿ";
    QTest::newRow("ansicpg 1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0}") << "Пр";
    // The header word picks the table for the upper half of the bytes: ä is 8a for \mac and 84 for
    // both \pc and \pca. It is d5 that shows \pca, being ı there and a box-drawing character in
    // \pc.
    QTest::newRow("mac") << QByteArray("{\\rtf1\\mac \\'8a\\'a5}") << "ä•";
    QTest::newRow("pc") << QByteArray("{\\rtf1\\pc \\'84\\'db}") << "ä█";
    QTest::newRow("pca") << QByteArray("{\\rtf1\\pca \\'84\\'d5}") << "äı";
    QTest::newRow("8-bit bytes in text") << QByteArray("{\\rtf1\\ansi Gr\xfc\xdf"
                                                       "e}")
                                         << "Grüße";
    // The font's charset wins over the document's code page.
    const auto withFont = [](int charset, const char* body) {
        // The body is set in \f1 while the document says Windows-1252, so the result shows which
        // of the two tables was used. For example c0 is À in Windows-1252 and the Cyrillic А under
        // charset 204.
        return QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset")
               + QByteArray::number(charset) + " X;}}\\f1 " + body + "}";
    };
    QTest::newRow("fcharset 0") << withFont(0, "\\'e4") << "ä";
    QTest::newRow("fcharset 1 uses the document's") << withFont(1, "\\'e4") << "ä";
    QTest::newRow("fcharset 2 Symbol") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0 \\'61\\'b7}")
                                       << "α•";
    // For a symbol font without a table of its own the code moves into the private use area, f000
    // plus the byte: 4a becomes U+F04A.
    QTest::newRow("fcharset 2 other symbol font") << withFont(2, "\\'4a") << "\uF04A";
    QTest::newRow("fcharset 77") << withFont(77, "\\'8a") << "ä";
    // 82 a0 is one character in two bytes and b1 is one in a single byte, so the decoder has to
    // decide at each byte whether a second one belongs to it.
    QTest::newRow("fcharset 128") << withFont(128, "\\'82\\'a0\\'b1") << "あｱ";
    QTest::newRow("fcharset 129") << withFont(129, "\\'c7\\'d1") << "한";
    QTest::newRow("fcharset 134") << withFont(134, "\\'d6\\'d0") << "中";
    QTest::newRow("fcharset 136") << withFont(136, "\\'a4\\'a4") << "中";
    QTest::newRow("fcharset 161") << withFont(161, "\\'e1") << "α";
    QTest::newRow("fcharset 162") << withFont(162, "\\'fd") << "ı";
    QTest::newRow("fcharset 177") << withFont(177, "\\'e0") << "א";
    QTest::newRow("fcharset 178") << withFont(178, "\\'c7") << "ا";
    QTest::newRow("fcharset 186") << withFont(186, "\\'e0") << "ą";
    QTest::newRow("fcharset 204") << withFont(204, "\\'c0") << "А";
    QTest::newRow("fcharset 222") << withFont(222, "\\'a1") << "ก";
    QTest::newRow("fcharset 238") << withFont(238, "\\'b9") << "ą";
    QTest::newRow("font back to default") << withFont(204, "\\'c0\\f0\\'c0") << "АÀ";
    // Line ends in the file count for nothing, so the lead byte 82 has to wait across one for its
    // second half.
    QTest::newRow("double-byte pair split by nothing but hex") << withFont(128, "\\'82\r\n\\'a0") << "あ";
    QTest::newRow("unicode with fallback") << QByteArray("{\\rtf1 \\u8364?x}") << "€x";
    QTest::newRow("unicode negative") << QByteArray("{\\rtf1 \\u-1279?}") << "\uFB01";
    QTest::newRow("unicode fallback hex counts one") << QByteArray("{\\rtf1 \\u8364\\'80x}") << "€x";
    QTest::newRow("uc2 skips two") << QByteArray("{\\rtf1\\uc2 \\u39764\\'96\\'82x}") << "魔x";
    QTest::newRow("uc0 skips none") << QByteArray("{\\rtf1\\uc0 \\u8364 x}") << "€x";
    // Inside the group three characters are skipped, so of "abcd" the d is left. After it the
    // count is back to one, so of "cd" again only the d is left: AdBd.
    QTest::newRow("uc scoped to its group") << QByteArray("{\\rtf1 {\\uc3 \\u65 abcd}\\u66 cd}") << "AdBd";
    // A brace ends the fallback even when fewer characters than announced were skipped, so b and c
    // stay text.
    QTest::newRow("skipping stops at a brace") << QByteArray("{\\rtf1\\uc5 \\u65{b}c}") << "Abc";
    QTest::newRow("surrogate pair") << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << "😀";
    QTest::newRow("lone high surrogate") << QByteArray("{\\rtf1 \\u-10179?x}") << "\uFFFDx";
    QTest::newRow("lone low surrogate") << QByteArray("{\\rtf1 x\\u-8704?}") << "x\uFFFD";
    // The second high half cannot complete the first: the first becomes U+FFFD and the second
    // stays open for the low half that follows.
    QTest::newRow("two high surrogates") << QByteArray("{\\rtf1 \\u55357?\\u55357?\\u56832?}") << "\uFFFD😀";
    QTest::newRow("unicode out of range") << QByteArray("{\\rtf1 \\u99999?\\u-99999?}") << "\uFFFD\uFFFD";
    QTest::newRow("upr shows the unicode part")
        << QByteArray("{\\rtf1 {\\upr{ansi}{\\*\\ud{\\u915?amma}}}}") << "Γamma";
    QTest::newRow("hidden text not shown") << QByteArray("{\\rtf1 a{\\v versteckt}b\\v c\\v0 d}") << "abd";
    QTest::newRow("field result shown") << QByteArray("{\\rtf1 S. {\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}}")
                                        << "S. 3";
    // The text that a list shows is stored ready made in \pntext or \listtext and is kept. \pn
    // describes the same numbering for programs that make it themselves; showing it too would
    // double it.
    QTest::newRow("list text shown, pn skipped")
        << QByteArray("{\\rtf1{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody{\\pntxta .}}A\\par{\\listtext 2.\\tab}B}")
        << "1.\tA\n2.\tB";
    QTest::newRow("tab after a list's bullet kept")
        << QByteArray("{\\rtf1{\\listtext\\tab \\u8226 \\tab}First item}") << "\t•\tFirst item";
    QTest::newRow("control characters from hex dropped") << QByteArray("{\\rtf1 a\\'0a\\'0d\\'00b}") << "ab";
    QTest::newRow("style sheet text not shown") << QByteArray(
        "{\\rtf1{\\stylesheet{\\s1\\b Heading;}}{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}A}")
                                                << "A";
}

void TstRtf::readText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument doc;
    mustRead(rtf, doc);
    QCOMPARE(rawText(doc), text);
}

void TstRtf::readCharFormat_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("value");

    const QByteArray head = "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
                            "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
    // pos counts characters of the shown text, not of the markup, and row() adds the closing
    // brace. An invalid QVariant as value asks that the property is not set at all, which is
    // stricter than asking for a plain value.
    const auto row = [&](const char* name, const char* body, int pos, int prop, QVariant v) {
        QTest::newRow(name) << head + body + "}" << pos << prop << v;
    };
    const QVariant bold = int(QFont::Bold);
    row("default size 12", "x", 0, QTextFormat::FontPointSize, 12.0);
    row("default font from deff", "x", 0, QTextFormat::FontFamilies, QStringList{"Times New Roman"});
    row("font", "\\f0 x", 0, QTextFormat::FontFamilies, QStringList{"Arial"});
    row("size", "\\fs19 x", 0, QTextFormat::FontPointSize, 9.5);
    row("bold", "\\b x", 0, QTextFormat::FontWeight, bold);
    row("bold off with 0", "\\b x\\b0 y", 1, QTextFormat::FontWeight, QVariant());
    row("bold ends with group", "{\\b x}y", 1, QTextFormat::FontWeight, QVariant());
    row("italic", "\\i x", 0, QTextFormat::FontItalic, true);
    row("underline", "\\ul x", 0, QTextFormat::TextUnderlineStyle, int(QTextCharFormat::SingleUnderline));
    row("ulnone", "\\ul x\\ulnone y", 1, QTextFormat::TextUnderlineStyle, QVariant());
    row("dotted underline", "\\uld x", 0, QTextFormat::TextUnderlineStyle, int(QTextCharFormat::DotLine));
    row("word underline", "\\ulw x", 0, QTextFormat::TextUnderlineStyle, int(QTextCharFormat::SingleUnderline));
    row("strike", "\\strike x", 0, QTextFormat::FontStrikeOut, true);
    row("super", "\\super x", 0, QTextFormat::TextVerticalAlignment, int(QTextCharFormat::AlignSuperScript));
    row("sub", "\\sub x", 0, QTextFormat::TextVerticalAlignment, int(QTextCharFormat::AlignSubScript));
    row("nosupersub", "\\sub x\\nosupersub y", 1, QTextFormat::TextVerticalAlignment, QVariant());
    row("raised", "\\up6 x", 0, QTextFormat::TextVerticalAlignment, int(QTextCharFormat::AlignSuperScript));
    row("colour", "\\cf2 x", 0, QTextFormat::ForegroundBrush, QBrush(QColor(0, 0, 255)));
    row("auto colour", "\\cf2 x\\cf0 y", 1, QTextFormat::ForegroundBrush, QVariant());
    row("cb", "\\cb1 x", 0, QTextFormat::BackgroundBrush, QBrush(QColor(255, 0, 0)));
    row("chcbpat", "\\chcbpat2 x", 0, QTextFormat::BackgroundBrush, QBrush(QColor(0, 0, 255)));
    row("highlight", "\\highlight1 x", 0, QTextFormat::BackgroundBrush, QBrush(QColor(255, 0, 0)));
    row("caps", "\\caps x", 0, QTextFormat::FontCapitalization, int(QFont::AllUppercase));
    row("plain resets", "\\b\\i\\fs40\\f0 x\\plain y", 1, QTextFormat::FontPointSize, 12.0);
    row("plain resets bold", "\\b x\\plain y", 1, QTextFormat::FontWeight, QVariant());
    row("character style", "{\\stylesheet{\\*\\cs5\\i\\cf1 Betont;}}{\\cs5 x}", 0, QTextFormat::FontItalic, true);
    // \s3 is based on 2 and that on 0. The size is set only in style 2, so finding 18 points
    // (\fs36) on text in \s3 shows that the chain is followed.
    row("paragraph style character part",
        "{\\stylesheet{\\s0 Normal;}{\\s2\\sbasedon0\\fs36 Titel;}{\\s3\\sbasedon2\\b Unter;}}\\s3 x", 0,
        QTextFormat::FontPointSize, 18.0);
    row("style based on another", "{\\stylesheet{\\s2\\fs36 Titel;}{\\s3\\sbasedon2\\b Unter;}}\\s3 x", 0,
        QTextFormat::FontWeight, bold);
    // The two styles name each other as their base. Following the chain must come to an end, and
    // the italics that style 3 sets itself must survive it.
    row("style loop ends", "{\\stylesheet{\\s2\\sbasedon3\\b A;}{\\s3\\sbasedon2\\i B;}}\\s3 x", 0,
        QTextFormat::FontItalic, true);
    // This table has no empty first entry, so index 0 is a real colour and \cf0 does not mean the
    // automatic one. The row also shows that a later colour table replaces the one in head.
    row("explicit colour table first entry", "{\\colortbl\\red0\\green128\\blue0;}\\cf0 x", 0,
        QTextFormat::ForegroundBrush, QBrush(QColor(0, 128, 0)));
}

void TstRtf::readCharFormat()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, pos);
    QFETCH(int, property);
    QFETCH(QVariant, value);
    QTextDocument doc;
    mustRead(rtf, doc);
    QCOMPARE(formatAt(doc, pos).property(property), value);
}

void TstRtf::readBlockFormat_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("value");
    const auto row = [](const char* name, const char* rtf, int block, int prop, QVariant v) {
        QTest::newRow(name) << QByteArray(rtf) << block << prop << v;
    };
    // 15 twips make a pixel: 600 become 40, and in the rows below 300 become 20 and 240 become 16.
    row("left indent in pixels", "{\\rtf1\\li600 x}", 0, QTextFormat::BlockLeftMargin, 40.0);
    row("right indent", "{\\rtf1\\ri300 x}", 0, QTextFormat::BlockRightMargin, 20.0);
    row("first line", "{\\rtf1\\fi-300 x}", 0, QTextFormat::TextIndent, -20.0);
    row("space before", "{\\rtf1\\sb240 x}", 0, QTextFormat::BlockTopMargin, 16.0);
    row("space after", "{\\rtf1\\sa120 x}", 0, QTextFormat::BlockBottomMargin, 8.0);
    row("centre", "{\\rtf1\\qc x}", 0, QTextFormat::BlockAlignment, int(Qt::AlignHCenter));
    row("right", "{\\rtf1\\qr x}", 0, QTextFormat::BlockAlignment, int(Qt::AlignRight));
    row("justify", "{\\rtf1\\qj x}", 0, QTextFormat::BlockAlignment, int(Qt::AlignJustify));
    row("left", "{\\rtf1\\qc\\ql x}", 0, QTextFormat::BlockAlignment, QVariant());
    // With \slmult1 the value is in 240ths of a line, so 360 are 150 percent.
    row("multiple line spacing", "{\\rtf1\\sl360\\slmult1 x}", 0, QTextFormat::LineHeight, 150.0);
    // A negative value asks for exactly that height, a positive one without \slmult, as in the
    // next row, for at least that height.
    row("exact line spacing", "{\\rtf1\\sl-300\\slmult0 x}", 0, QTextFormat::LineHeightType,
        int(QTextBlockFormat::FixedHeight));
    row("at-least line spacing", "{\\rtf1\\sl300 x}", 0, QTextFormat::LineHeightType,
        int(QTextBlockFormat::MinimumHeight));
    row("keep", "{\\rtf1\\keep x}", 0, QTextFormat::BlockNonBreakableLines, true);
    // \qr comes after the text and still counts, because a paragraph takes the settings in force
    // at its end. The reader therefore cannot fix the format when the first letter arrives.
    row("properties at the paragraph end count", "{\\rtf1 x\\qr\\par}", 0, QTextFormat::BlockAlignment,
        int(Qt::AlignRight));
    // \pard is what ends the settings. The row after this one leaves it out, and the centring goes
    // on into the next paragraph.
    row("pard resets", "{\\rtf1\\qc\\li600 x\\par\\pard y}", 1, QTextFormat::BlockLeftMargin, QVariant());
    row("properties carry without pard", "{\\rtf1\\qc x\\par y}", 1, QTextFormat::BlockAlignment,
        int(Qt::AlignHCenter));
    row("page break starts the next page", "{\\rtf1 x\\page y}", 1, QTextFormat::PageBreakPolicy,
        int(QTextFormat::PageBreak_AlwaysBefore));
    row("paragraph style", "{\\rtf1{\\stylesheet{\\s1\\qc\\sa240 Titel;}}\\pard\\s1 x}", 0,
        QTextFormat::BlockBottomMargin, 16.0);
}

void TstRtf::readBlockFormat()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, block);
    QFETCH(int, property);
    QFETCH(QVariant, value);
    QTextDocument doc;
    mustRead(rtf, doc);
    QCOMPARE(doc.findBlockByNumber(block).blockFormat().property(property), value);
}

void TstRtf::readLink_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("href");
    // The instruction sits in a group of its own inside \fldinst with another control word before
    // it, so its text has to be gathered across groups.
    QTest::newRow("word") << QByteArray(
        "{\\rtf1 {\\field{\\*\\fldinst {\\rtlch HYPERLINK \"https://a.de/x\" }}{\\fldrslt {\\ul Link}}}}")
                          << "https://a.de/x";
    // In the file the backslash is doubled, which leaves \o in the instruction. The string after
    // \o is the tip shown on hovering, so the first quoted string is not the target here.
    QTest::newRow("switches") << QByteArray(
        "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \\\\o \"Tipp\" \"http://b\"}{\\fldrslt Link}}}")
                              << "http://b";
    QTest::newRow("anchor") << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \\\\l \"teil2\"}{\\fldrslt Link}}}")
                            << "#teil2";
    QTest::newRow("unquoted") << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK http://c/d }{\\fldrslt Link}}}")
                              << "http://c/d";
    // \plain resets the character format, but the link belongs to the field around it and has to
    // stay.
    QTest::newRow("plain inside the result keeps the link")
        << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://e\"}{\\fldrslt \\plain Link}}}") << "http://e";
}

void TstRtf::readLink()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, href);
    QTextDocument doc;
    mustRead(rtf, doc);
    QCOMPARE(doc.toPlainText(), QStringLiteral("Link"));
    const QTextCharFormat f = formatAt(doc, 1);
    QVERIFY(f.isAnchor());
    QCOMPARE(f.anchorHref(), href);
}

void TstRtf::readImage_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QSizeF>("size");
    QImage img(4, 2, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray png;
    {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
    }
    QByteArray jpeg;
    {
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "JPEG");
    }
    // The goal size is in twips, 900 by 450 being 60 by 30 pixels, and wins over the 4 by 2 pixels
    // of the picture itself.
    QTest::newRow("png hex with goal size")
        << "{\\rtf1 {\\pict\\pngblip\\picw4\\pich2\\picwgoal900\\pichgoal450 " + png.toHex() + "}}" << QSizeF(60, 30);
    QTest::newRow("jpeg, natural size") << "{\\rtf1 {\\pict\\jpegblip " + jpeg.toHex() + "}}" << QSizeF(4, 2);
    QTest::newRow("scaled") << "{\\rtf1 {\\pict\\pngblip\\picscalex50\\picscaley200\\picwgoal900\\pichgoal450 "
                                   + png.toHex() + "}}"
                            << QSizeF(30, 60);
    // \bin is followed by exactly as many raw bytes as it says. They may contain braces and
    // backslashes, so the count is the only way to find their end.
    QTest::newRow("binary data") << "{\\rtf1 {\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " + png + "}}"
                                 << QSizeF(4, 2);
    // The picture is offered twice, once for readers that know \shppict and once as a metafile for
    // those that do not. Taking both would show it twice, while the test expects a single
    // character.
    QTest::newRow("shppict used, nonshppict skipped")
        << "{\\rtf1 {\\*\\shppict{\\pict{\\*\\blipuid 00ff}\\pngblip " + png.toHex()
               + "}}{\\nonshppict{\\pict\\wmetafile8 0102}}}"
        << QSizeF(4, 2);
}

void TstRtf::readImage()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QSizeF, size);
    QTextDocument doc;
    mustRead(rtf, doc);
    QCOMPARE(doc.toPlainText(), QString(QChar::ObjectReplacementCharacter));
    const QTextCharFormat f = formatAt(doc, 0);
    QVERIFY(f.isImageFormat());
    QCOMPARE(QSizeF(f.toImageFormat().width(), f.toImageFormat().height()), size);
    const QImage img = doc.resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name())).value<QImage>();
    QCOMPARE(img.size(), QSize(4, 2));
}

void TstRtf::readFailure_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // looksLikeRtf() judges only the first bytes, so the last four rows pass it and fail in
    // read(). The first can choose between plain and rich text, but only the second finds damage.
    QTest::addColumn<bool>("looksLikeRtf");
    QTest::newRow("plain text") << QByteArray("Hallo Welt") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("byte order mark before plain text") << QByteArray("\xEF\xBB\xBFrtf1 x}") << false;
    QTest::newRow("blank first") << QByteArray(" {\\rtf1 x}") << false;
    QTest::newRow("upper case") << QByteArray("{\\RTF1 x}") << false;
    QTest::newRow("broken header word") << QByteArray("{\\rtfx x}") << true;
    QTest::newRow("broken header number") << QByteArray("{\\rtf1x x}") << true;
    // 12 bytes end after "cd", without the closing brace. That is not what fails, as a missing
    // brace loads in readText(); the zero byte is.
    QTest::newRow("NUL in the text") << QByteArray("{\\rtf1 ab\0cd}", 12) << true;
    QTest::newRow("binary junk") << QByteArray("{\\rtf1 \x01\x02\x03\x04\xff\xfe}") << true;
}

void TstRtf::readFailure()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, looksLikeRtf);
    QCOMPARE(rtf::looksLikeRtf(bytes), looksLikeRtf);
    QTextDocument doc;
    // Old content first, to see that a failed read leaves the document empty and not as it was.
    // Whoever must keep the old text has to save it before calling read().
    QTextCursor(&doc).insertText(QStringLiteral("alter Inhalt"));
    const rtf::ReadResult r = rtf::read(bytes, doc);
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    QVERIFY(doc.isEmpty());
}

void TstRtf::readReplacesEarlierContent()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("alt"));
    c.insertBlock();
    c.insertText(QStringLiteral("alt"));
    mustRead("{\\rtf1 neu}", doc);
    QCOMPARE(doc.toPlainText(), QStringLiteral("neu"));
    QVERIFY(doc.isUndoAvailable() == false);
}

// ---- nothing breaks it --------------------------------------------------------------------

void TstRtf::hostileInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const int deep = 100000;
    // Each opening brace saves the current formatting for its closing one, so depth costs memory,
    // and a reader that called itself per group would run out of stack.
    QTest::newRow("groups nested 100,000 deep")
        << "{\\rtf1 " + QByteArray(deep, '{') + "x" + QByteArray(deep, '}') + "y}"
        << "xy";
    QTest::newRow("100,000 open braces, never closed") << "{\\rtf1 a" + QByteArray(deep, '{') + "b"
                                                       << "ab";
    QTest::newRow("more closing than opening") << "{\\rtf1 a}" + QByteArray(1000, '}') << "a";
    // The announced length is far beyond the data, so all the rest counts as binary and the reader
    // must not step past the end of the bytes.
    QTest::newRow("bin longer than the file") << QByteArray("{\\rtf1 a\\bin999999999 bc}") << "a";
    QTest::newRow("bin negative") << QByteArray("{\\rtf1 a\\bin-5 b}") << "ab";
    QTest::newRow("30-digit numbers") << QByteArray(
        "{\\rtf1\\fs999999999999999999999999999999 \\li-999999999999999999999999999999 "
        "\\uc999999999999999999999999999999 a\\u999999999999999999999999999999 b}")
                                      << "a\uFFFD";
    QTest::newRow("100-letter control word") << "{\\rtf1 a\\" + QByteArray(100, 'q') + "123 b}"
                                             << "ab";
    QTest::newRow("backslash at the end") << QByteArray("{\\rtf1 a\\") << "a";
    QTest::newRow("hex cut") << QByteArray("{\\rtf1 a\\'4") << "a";
    QTest::newRow("hex invalid") << QByteArray("{\\rtf1 a\\'zz}") << "azz";
    // A file may give a font any number, so these two ends of the int range rule out using it as
    // an index into a list of fonts.
    QTest::newRow("huge font number") << QByteArray(
        "{\\rtf1{\\fonttbl{\\f2147483647 A;}}\\f2147483647 x\\f-2147483648 y}")
                                      << "xy";
    QTest::newRow("colour index beyond the table") << QByteArray("{\\rtf1\\cf99999\\cb-3 x}") << "x";
    QTest::newRow("picture with broken data") << QByteArray("{\\rtf1 {\\pict\\pngblip 89504e47zz}x}") << "x";
    QTest::newRow("cut inside a picture") << QByteArray("{\\rtf1 a{\\pict\\pngblip 8950") << "a";
    QTest::newRow("field without result") << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"") << "";
    QTest::newRow("fldrslt outside a field") << QByteArray("{\\rtf1 {\\fldrslt a}{\\fldinst b}c}") << "ac";
    // 100 MB that is one skipped group: time and memory must follow the bytes, not explode.
    QTest::newRow("100 MB") << "{\\rtf1 a{\\*\\foo " + QByteArray(100 * 1024 * 1024, 'x') + "}b{\\v "
                                   + QByteArray(1024 * 1024, 'y') + "}}"
                            << "ab";
}

void TstRtf::hostileInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QTextDocument doc;
    mustRead(bytes, doc);
    QCOMPARE(rawText(doc), text);
    QTextDocument again;
    mustRead(rtf::write(doc), again);
    QCOMPARE(rawText(again), text);
}

void TstRtf::everyCutOfAFileLoads()
{
    const QByteArray whole = readFile(fixture(QStringLiteral("word-magier.rtf")));
    QVERIFY(!whole.isEmpty());
    const QString full = [&] {
        QTextDocument d;
        rtf::read(whole, d);
        return d.toPlainText();
    }();
    // Starts at 5 bytes, the length of "{\rtf", and goes on in steps of 7, so the cuts can fall
    // into control words, hex pairs, groups and the picture without reading the file once per
    // byte.
    for (qsizetype n = 5; n <= whole.size(); n += 7) {
        QTextDocument doc;
        const rtf::ReadResult r = rtf::read(whole.left(n), doc);
        QVERIFY2(r.ok, qPrintable(QStringLiteral("cut at %1: %2").arg(n).arg(r.error)));
        // What was read is the beginning of the whole text, at most missing its last paragraph's tail;
        // a table cut inside a row may end in an empty cell more than the whole file has.
        const auto letters = [](const QString& t) { return t.simplified().remove(u' ').size(); };
        const QString got = doc.toPlainText();
        QVERIFY2(letters(got) <= letters(full), qPrintable(QString::number(n)));
    }
}

// ---- whole files from other programs ------------------------------------------------------

void TstRtf::foreignFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<QString>("boldWord");
    QTest::addColumn<QString>("italicWord");
    QTest::addColumn<QString>("link");

    QTest::newRow("WordPad") << "wordpad-narr.rtf"
                             << QStringList{"Der Narr",
                                            "Ein junger Mann steht am Abgrund, unbekümmert und frei.",
                                            "Rote Schrift, hinterlegt.",
                                            "•\tAufbruch",
                                            "•\tNeubeginn",
                                            "Привет こん",
                                            "durchgestrichen hoch tief"}
                             << "Der Narr"
                             << "Abgrund" << QString();
    QTest::newRow("Word") << "word-magier.rtf"
                          << QStringList{"Der Magier",
                                         "Der Magier steht für Willenskraft und Geschick – mehr unter example.org.",
                                         "•\tKelch und Stab",
                                         "•\tSchwert und Münze",
                                         "魔術師 € 5",
                                         "Karte",
                                         "Element",
                                         "Magier",
                                         "Luft",
                                         "Feuer",
                                         QString(QChar::ObjectReplacementCharacter)}
                          << "Willenskraft"
                          << "Geschick"
                          << "https://example.org/magier";
    QTest::newRow("LibreOffice") << "libreoffice-legende.rtf"
                                 << QStringList{"Die Hohepriesterin",
                                                "Die Karte zeigt eine sitzende Frau zwischen zwei Säulen, die Boas "
                                                "und Jakin heißen.",
                                                "Zentriert mit Einzug – Ü€ “Zitat”",
                                                "Rot und gelb hinterlegt, H2O und x2.",
                                                "Блок по ширине: Привет, Ελληνικά, 日本語.",
                                                "Mehr unter der Kartenseite.",
                                                "•\tErster Punkt",
                                                "•\tZweiter Punkt",
                                                "Eins",
                                                "Zwei",
                                                "Drei",
                                                "Vier",
                                                "Ende."}
                                 << "sitzende Frau"
                                 << "Säulen"
                                 << "https://example.org/karten";
}

void TstRtf::foreignFile()
{
    QFETCH(QString, file);
    QFETCH(QStringList, paragraphs);
    QFETCH(QString, boldWord);
    QFETCH(QString, italicWord);
    QFETCH(QString, link);
    const QByteArray bytes = readFile(fixture(file));
    QVERIFY(rtf::looksLikeRtf(bytes));
    QTextDocument doc;
    mustRead(bytes, doc);
    QCOMPARE(blockTexts(doc), paragraphs);

    const QString text = doc.toPlainText();
    const int b = int(text.indexOf(boldWord));
    QVERIFY(b >= 0);
    QCOMPARE(formatAt(doc, b).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(doc, b + int(boldWord.size())).fontWeight(), int(QFont::Normal));
    const int i = int(text.indexOf(italicWord));
    QVERIFY(i >= 0);
    QVERIFY(formatAt(doc, i).fontItalic());
    if (!link.isEmpty()) {
        bool found = false;
        // The link's text is not in the data, so all runs are searched for the target. One hit is
        // enough, as a link may be split into several runs.
        for (QTextBlock blk = doc.begin(); blk.isValid(); blk = blk.next())
            for (auto it = blk.begin(); !it.atEnd(); ++it)
                found = found || it.fragment().charFormat().anchorHref() == link;
        QVERIFY(found);
    }

    // And what we make of it survives our own writer unchanged.
    QTextDocument again;
    roundTrip(doc, again);
    QCOMPARE(blockTexts(again), paragraphs);
}

// ---- tables --------------------------------------------------------------------------------

void TstRtf::readTable_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("shape");
    // \trowd begins a row definition and each \cellx gives the right edge of a cell in twips, so
    // this is a row of two equal columns.
    const QByteArray row = "\\trowd\\cellx1000\\cellx2000";
    QTest::newRow("two rows") << "{\\rtf1 Vor\\par" + row + "\\pard\\intbl A\\cell B\\cell\\row" + row
                                     + "\\pard\\intbl\\cell D\\cell\\row\\pard E\\par}"
                              << "Vor/[A|B;|D]/E";
    QTest::newRow("table first") << "{\\rtf1" + row + "\\pard\\intbl A\\cell B\\cell\\row\\pard E}"
                                 << "/[A|B]/E";
    QTest::newRow("cell with two paragraphs")
        << QByteArray("{\\rtf1\\pard\\intbl A\\par B\\cell C\\cell\\row}") << "/[A/B|C]/";
    // Word 2007 and later write the row's definition after its cells.
    QTest::newRow("definition after the cells")
        << QByteArray("{\\rtf1\\pard\\intbl A\\cell B\\cell{\\trowd\\cellx1000\\cellx3000\\row}\\pard C}")
        << "/[A|B]/C";
    // The cells of a nested row end with \nestcell and its definition follows them in
    // \nesttableprops. \nonesttables holds a paragraph end for readers that cannot nest and is
    // skipped. The empty paragraph after the nested table, before the |, is where the outer cell
    // goes on.
    QTest::newRow("nested") << QByteArray(
        "{\\rtf1\\pard\\intbl A\\par\\pard\\intbl\\itap2 X\\nestcell Y\\nestcell"
        "{\\*\\nesttableprops\\trowd\\cellx500\\cellx900\\nestrow}{\\nonesttables\\par}"
        "\\pard\\intbl\\itap1\\cell B\\cell\\row}")
                            << "/[A/[X|Y]/|B]/";
    QTest::newRow("two levels nested") << QByteArray(
        "{\\rtf1\\pard\\intbl\\itap3 Z\\nestcell{\\*\\nesttableprops\\trowd\\cellx300\\nestrow}"
        "\\pard\\intbl\\itap2\\nestcell{\\*\\nesttableprops\\trowd\\cellx600\\nestrow}"
        "\\pard\\intbl\\itap1\\cell\\row}")
                                       << "/[/[/[Z]/]/]/";
    QTest::newRow("merged across by clmgf and clmrg")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row"
                      "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\pard\\intbl C\\cell\\cell\\row}")
        << "/[A|B;C^1x2]/";
    // No merge word here: D reaches to 2000, which is the right edge of the second column above,
    // so it covers two columns.
    QTest::newRow("merged across by a wide cell")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl A\\cell B\\cell C\\cell\\row"
                      "\\trowd\\cellx2000\\cellx3000\\pard\\intbl D\\cell E\\cell\\row}")
        << "/[A|B|C;D^1x2|E]/";
    QTest::newRow("merged down") << QByteArray(
        "{\\rtf1\\trowd\\clvmgf\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row"
        "\\trowd\\clvmrg\\cellx1000\\cellx2000\\pard\\intbl\\cell C\\cell\\row"
        "\\trowd\\clvmrg\\cellx1000\\cellx2000\\pard\\intbl\\cell D\\cell\\row}")
                                 << "/[A^3x1|B;C;D]/";
    // The edges of both rows together give columns ending at 1000, 2000 and 3000. B runs from 1000
    // to 3000 and C from 0 to 2000, so each covers two, though neither row has three cells.
    QTest::newRow("rows of different widths")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx3000\\pard\\intbl A\\cell B\\cell\\row"
                      "\\trowd\\cellx2000\\cellx3000\\pard\\intbl C\\cell D\\cell\\row}")
        << "/[A|B^1x2;C^1x2|D]/";
    // Malformed tables: whatever the structure, no text is lost and words stay apart.
    QTest::newRow("cut before the row ends")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell B") << "/[A|B]/";
    QTest::newRow("cell without intbl") << QByteArray("{\\rtf1 A\\cell B\\cell\\row\\pard C}") << "/[A|B]/C";
    // A row definition makes what follows table text until \pard says otherwise.
    QTest::newRow("row without cells") << QByteArray("{\\rtf1 A\\par\\trowd\\cellx1000\\row B\\pard\\par C}")
                                       << "A/[B]//C";
    QTest::newRow("nested cell without nesting")
        << QByteArray("{\\rtf1\\pard\\intbl A\\nestcell B\\cell\\row}") << "/[/[A]/B]/";
    QTest::newRow("row ended inside a nested table")
        << QByteArray("{\\rtf1\\pard\\intbl A\\cell\\pard\\intbl\\itap2 X\\nestcell\\row\\pard C}") << "/[A|/[X]/]/C";
    QTest::newRow("more cells than defined")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\pard\\intbl A\\cell B\\cell C\\cell\\row}") << "/[A|B|C]/";
    // A cell mark inside hidden text ends no cell; if it did, A and B would part.
    QTest::newRow("hidden cell mark") << QByteArray("{\\rtf1\\pard\\intbl A{\\v\\cell}B\\cell\\row}") << "/[AB]/";
    // A row takes at most 64 cells. What comes after goes into the last one with a blank between,
    // so no text is lost.
    QTest::newRow("65 cells: the last ones share a cell") <<
        [] {
            QByteArray b = "{\\rtf1\\pard\\intbl ";
            for (int i = 1; i <= 65; ++i)
                b += QByteArray::number(i) + "\\cell ";
            return b + "\\row}";
        }() <<
        [] {
            QStringList cells;
            for (int i = 1; i <= 63; ++i)
                cells << QString::number(i);
            return QStringLiteral("/[") + cells.join(u'|') + QStringLiteral("|64 65]/");
        }();
    // A table ends after 1000 rows and the rest goes into a new one. Between the two stands an
    // empty paragraph, hence the // in the expected shape.
    QTest::newRow("1002 rows go on in a second table after 1000") <<
        [] {
            QByteArray b = "{\\rtf1\\trowd\\cellx1000";
            for (int i = 1; i <= 1002; ++i)
                b += "\\pard\\intbl " + QByteArray::number(i) + "\\cell\\row";
            return b + "}";
        }() <<
        [] {
            QStringList first;
            for (int i = 1; i <= 1000; ++i)
                first << QString::number(i);
            return QStringLiteral("/[") + first.join(u';') + QStringLiteral("]//[1001;1002]/");
        }();
}

void TstRtf::readTable()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, shape);
    QTextDocument doc;
    mustRead(rtf, doc);
    QCOMPARE(shapeOf(doc), shape);
    // and the writer writes the same table back
    QTextDocument again;
    // Since the second shape must equal the first, the rows with malformed input also show that
    // the reader left a regular table behind, which the writer can express.
    roundTrip(doc, again);
    QCOMPARE(shapeOf(again), shape);
}

void TstRtf::readTableFormats()
{
    QTextDocument doc;
    // The row starts at -100, so the first column runs from there to 1400 and is 1500 twips wide,
    // 100 pixels; the second runs from 1400 to 4400 and has 200. Taking the first edge as the
    // width would give 93.3.
    mustRead(
        "{\\rtf1{\\colortbl;\\red255\\green255\\blue0;}\\trowd\\trleft-100\\clcbpat1\\cellx1400\\clvertalc\\cellx4400"
        "\\pard\\intbl\\qc{\\b Fett}\\cell Mitte\\cell\\row}",
        doc);
    QTextTable* t = firstTable(doc);
    QVERIFY(t);
    const QList<QTextLength> widths = t->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 2);
    QCOMPARE(widths[0].type(), QTextLength::FixedLength);
    QCOMPARE(widths[0].rawValue(), 1500.0 / 15);
    QCOMPARE(widths[1].rawValue(), 3000.0 / 15);
    const QTextTableCell first = t->cellAt(0, 0);
    QCOMPARE(first.format().background().color(), QColor(255, 255, 0));
    QCOMPARE(t->cellAt(0, 1).format().verticalAlignment(), QTextCharFormat::AlignMiddle);
    QCOMPARE(first.firstCursorPosition().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // charFormat() describes the character before the cursor, so it has to move behind the first
    // letter; at the start of the cell it would not speak for the text.
    QTextCursor c = first.firstCursorPosition();
    c.movePosition(QTextCursor::Right);
    QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));

    // The writer keeps widths and cell formats.
    QTextDocument again;
    roundTrip(doc, again);
    QTextTable* t2 = firstTable(again);
    QVERIFY(t2);
    QCOMPARE(t2->format().columnWidthConstraints(), widths);
    QCOMPARE(t2->cellAt(0, 0).format().background().color(), QColor(255, 255, 0));
    QCOMPARE(t2->cellAt(0, 1).format().verticalAlignment(), QTextCharFormat::AlignMiddle);
}

void TstRtf::tableFromLibreOffice()
{
    // libreoffice-tabelle.rtf: LibreOffice's own RTF of libreoffice-tabelle.html.
    QTextDocument doc;
    mustRead(readFile(fixture(QStringLiteral("libreoffice-tabelle.rtf"))), doc);
    // Three rows with each kind of cell: one two columns wide, one two rows high and one with a
    // table inside. The last row lists only two cells because "Hoch" reaches down into it.
    QCOMPARE(shapeOf(doc),
             QStringLiteral("Vor der Tabelle/[Eins|Zwei|Drei;Breit^1x2|Hoch^2x1;Links/[Innen1|Innen2]/|Mitte]/"
                            "Nach der Tabelle/•\tErster Punkt/•\tZweiter Punkt/ 1.\tEins/ 2.\tZwei"));
    QTextTable* t = firstTable(doc);
    QVERIFY(t);
    QTextCursor c = t->cellAt(0, 1).firstCursorPosition();
    c.movePosition(QTextCursor::Right);
    QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold)); // <b>Zwei</b>
}

void TstRtf::tableRoundTrip()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("Legung"));
    QTextTableFormat tf;
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::FixedLength, 80),
                                  QTextLength(QTextLength::FixedLength, 60)});
    QTextTable* t = c.insertTable(3, 3, tf);
    const char* texts[3][3] = {{"Position", "Karte", "Deutung"}, {"1", "Turm", "Umbruch"}, {"2", "Stern", ""}};
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            t->cellAt(r, col).firstCursorPosition().insertText(QString::fromUtf8(texts[r][col]));
    t->mergeCells(1, 2, 2, 1); // "Umbruch" over two rows
    // Both cells hold text, and Qt puts a blank between the two when it merges them, hence "2
    // Stern" in the shape.
    t->mergeCells(2, 0, 1, 2); // "2" and "Stern" side by side
    // A block is added first, so the cell holds "Position", an empty paragraph, the table and the
    // paragraph after it: "Position//[|innen]/".
    QTextCursor inner = t->cellAt(0, 0).lastCursorPosition();
    inner.insertBlock();
    inner.insertTable(1, 2)->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("innen"));
    const QString shape = shapeOf(doc);
    // The shape is checked before the round trip as well, so a failure in building the table is
    // not mistaken for one of writer or reader.
    QCOMPARE(shape, QStringLiteral("Legung/[Position//[|innen]/|Karte|Deutung;1|Turm|Umbruch^2x1;2 Stern^1x2]/"));

    QTextDocument again;
    roundTrip(doc, again);
    QCOMPARE(shapeOf(again), shape);
    QTextTable* t2 = firstTable(again);
    QVERIFY(t2);
    QCOMPARE(t2->format().columnWidthConstraints(), tf.columnWidthConstraints());
}

// A file may give its columns any width; the edges written for them must still be
// numbers that RTF can hold, rising from column to column.
void TstRtf::tableWithEnormousColumns()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextTableFormat tf;
    // 100 pixels are 1500 twips. 1.4e8 pixels are 2.1e9 twips, which alone still fits below
    // 2147483647, but two of them in a row do not, and 1e300 fits into no integer. So both the
    // single width and the running sum have to be limited.
    tf.setColumnWidthConstraints(
        {QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::FixedLength, 1.4e8),
         QTextLength(QTextLength::FixedLength, 1.4e8), QTextLength(QTextLength::FixedLength, 1e300)});
    QTextTable* t = c.insertTable(1, 4, tf);
    for (int col = 0; col < 4; ++col)
        t->cellAt(0, col).firstCursorPosition().insertText(QString::number(col));

    const QByteArray rtf = rtf::write(doc);
    // 64 bits to read the numbers back, so that a value beyond 32 bits is seen as it stands; the
    // pattern allows a minus sign to catch an edge that wrapped round.
    QList<qint64> edges;
    static const QRegularExpression cellx(QStringLiteral("\\\\cellx(-?\\d+)"));
    for (const QRegularExpressionMatch& m : cellx.globalMatch(QString::fromLatin1(rtf)))
        edges << m.captured(1).toLongLong();
    QCOMPARE(edges.size(), 4);
    QCOMPARE(edges.front(), 1500);
    // Equal edges are allowed, since more than one column may end at the limit.
    for (int i = 1; i < edges.size(); ++i)
        QVERIFY2(edges[i] >= edges[i - 1] && edges[i] <= INT32_MAX, rtf.constData());
    QTextDocument again;
    QVERIFY(rtf::read(rtf, again).ok);
    // The columns that ran into the limit must not lose their cells.
    QCOMPARE(again.blockCount(), doc.blockCount());
}

void TstRtf::libreOfficeReadsOurTable()
{
    VELMORA_BRAUCHT_PROGRAMM("soffice", "libreoffice-writer-nogui");
    QTextDocument doc;
    mustRead(readFile(fixture(QStringLiteral("libreoffice-tabelle.rtf"))), doc);
    QTemporaryDir dir;
    QFile out(dir.filePath(QStringLiteral("unsere.rtf")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(rtf::write(doc));
    out.close();
    // Goes through XHTML because colspan, rowspan and nesting can be read from its text with
    // simple patterns.
    const QString htmlPath =
        convertWithLibreOffice(out.fileName(), QStringLiteral("html:XHTML Writer File:UTF8"), dir.path());
    const QString html = QString::fromUtf8(readFile(htmlPath));
    QVERIFY2(!html.isEmpty(), "LibreOffice converted nothing");
    // The same table: three rows, one cell two columns wide, one two rows high, a table inside a cell.
    QCOMPARE(html.count(QStringLiteral("<table")), 2);
    QCOMPARE(html.count(QRegularExpression(QStringLiteral("<tr[ >]"))), 4);
    // LibreOffice puts paragraphs and spans of its own between the cell and its text, which the
    // repeated group lets pass.
    QVERIFY(html.contains(QRegularExpression(QStringLiteral("<td colspan=\"2\"[^>]*>(<[^>]*>)*Breit"))));
    QVERIFY(html.contains(QRegularExpression(QStringLiteral("<td rowspan=\"2\"[^>]*>(<[^>]*>)*Hoch"))));
    QVERIFY(html.contains(QRegularExpression(QStringLiteral("Links(<[^>]*>|\\s)*<table"))));
    // and every cell's text in reading order
    const QString text = QString(html)
                             .remove(QRegularExpression(QStringLiteral("<[^>]*>")))
                             .remove(QRegularExpression(QStringLiteral("[\\s\u00A0]")));
    // Tags, white space and no-break spaces were taken out first, so only the order of the words
    // counts.
    QVERIFY2(text.contains(QStringLiteral("VorderTabelleEinsZweiDreiBreitHochLinksInnen1Innen2MitteNachderTabelle")),
             qPrintable(text.right(200)));
}

// ---- footnotes ------------------------------------------------------------------------------

void TstRtf::footnotes_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    // \chftn stands for the running number, in the text as well as in the note, and both must show
    // the same one. The notes come at the end of the document after a line of underscores.
    QTest::newRow("Word: mark in the note") << QByteArray(
        "{\\rtf1 Stern{\\super\\chftn}{\\footnote\\pard\\plain\\fs20{\\super\\chftn} Hoffnung.} leuchtet.\\par}")
                                            << "Stern1 leuchtet./__________/1 Hoffnung.";
    // When the note has no \chftn of its own, the number and a blank are put before it, since
    // nothing else would show which note belongs to which mark.
    QTest::newRow("no mark in the note: numbered anyway")
        << QByteArray("{\\rtf1 A{\\chftn}{\\*\\footnote Eins}B{\\chftn}{\\*\\footnote Zwei}}")
        << "A1B2/__________/1 Eins/2 Zwei";
    QTest::newRow("note of two paragraphs")
        << QByteArray("{\\rtf1 A\\chftn{\\footnote\\chftn\\tab X\\par Y}}") << "A1/__________/1\tX/Y";
    QTest::newRow("cut inside the note") << QByteArray("{\\rtf1 A\\chftn{\\footnote Rest") << "A1/__________/1 Rest";
    QTest::newRow("hidden note stays hidden") << QByteArray("{\\rtf1 A{\\v\\chftn{\\footnote geheim}}B}") << "AB";
    // The inner note is left out with its text, and X and Z close up.
    QTest::newRow("note inside a note is not shown twice")
        << QByteArray("{\\rtf1 A\\chftn{\\footnote X{\\footnote Y}Z}}") << "A1/__________/1 XZ";
}

void TstRtf::footnotes()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument doc;
    mustRead(rtf, doc);
    QCOMPARE(shapeOf(doc), text);
}

void TstRtf::footnotesFromLibreOffice()
{
    // libreoffice-fussnoten.rtf: LibreOffice's own RTF of libreoffice-fussnoten.fodt.
    QTextDocument doc;
    mustRead(readFile(fixture(QStringLiteral("libreoffice-fussnoten.rtf"))), doc);
    QCOMPARE(blockTexts(doc),
             (QStringList{QStringLiteral("Vorher1 und weiter2."), QStringLiteral(" •\tSymbolpunkt"),
                          QStringLiteral(" o\tKreis"), QStringLiteral(" ▪\tQuadrat"), QStringLiteral("Ende x"),
                          QStringLiteral("__________"), QStringLiteral("1\tDie erste Fußnote."),
                          QStringLiteral("2\tZweite Notiz.")}));
    const QString plain = doc.toPlainText();
    const int mark = int(plain.indexOf(QStringLiteral("Vorher1"))) + 6;
    QCOMPARE(formatAt(doc, mark).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    const double body = formatAt(doc, 0).fontPointSize();
    const int note = int(plain.indexOf(QStringLiteral("Die erste")));
    QVERIFY2(formatAt(doc, note).fontPointSize() < body,
             qPrintable(QStringLiteral("%1 < %2").arg(formatAt(doc, note).fontPointSize()).arg(body)));
}

// ---- symbol fonts ---------------------------------------------------------------------------

void TstRtf::symbolFonts_data()
{
    QTest::addColumn<QByteArray>("font"); // the font table entry of \f1
    QTest::addColumn<QByteArray>("text"); // written in \f1
    QTest::addColumn<QString>("shown");
    QTest::newRow("Symbol bullet") << QByteArray("\\fcharset2 Symbol") << QByteArray("\\'b7") << "•";
    // The name alone is enough to know the font: going by \fcharset0, or by no charset at all in
    // the next row, b7 would be a middle dot.
    QTest::newRow("Symbol declared as ANSI") << QByteArray("\\fcharset0 Symbol") << QByteArray("\\'b7") << "•";
    QTest::newRow("Symbol without charset") << QByteArray("\\fnil Symbol") << QByteArray("\\'b7") << "•";
    QTest::newRow("Symbol Greek and math")
        << QByteArray("\\fcharset2 Symbol") << QByteArray("abgW\\'a5\\'b9\\'d6\\'ce") << "αβγΩ∞≠√∈";
    // -3913 is 61623, or f0b7: the private use form of the byte b7.
    QTest::newRow("Symbol as Unicode private use")
        << QByteArray("\\fcharset2 Symbol") << QByteArray("\\u-3913?") << "•";
    QTest::newRow("Wingdings small square") << QByteArray("\\fcharset2 Wingdings") << QByteArray("\\'a7") << "▪";
    QTest::newRow("Wingdings declared as ANSI") << QByteArray("\\fcharset0 Wingdings") << QByteArray("\\'a7") << "▪";
    QTest::newRow("Wingdings l, arrow, check, diamond")
        << QByteArray("\\fcharset2 Wingdings") << QByteArray("l\\'d8\\'fcv\\'71") << "●➢✓❖❑";
    QTest::newRow("Wingdings numbers") << QByteArray("\\fcharset2 Wingdings") << QByteArray("\\'81\\'8c") << "①❶";
    QTest::newRow("Courier New o is an o") << QByteArray("\\fcharset0 Courier New") << QByteArray("o") << "o";
    // LibreOffice drops the font and writes the symbol font's code as Unicode private use.
    QTest::newRow("private use in a text font: Symbol's bullet")
        << QByteArray("\\fcharset0 Arial") << QByteArray("{\\listtext\\u61623?}") << "•";
    // 61607 is f0a7. The font is Arial, so only the place, a \listtext group, tells that a symbol
    // is meant; the same kind of code in body text is left alone in the next row.
    QTest::newRow("private use in a text font: Wingdings' square")
        << QByteArray("\\fcharset0 Arial") << QByteArray("{\\listtext\\u61607?}") << "▪";
    QTest::newRow("private use in body text stays")
        << QByteArray("\\fcharset0 Arial") << QByteArray("\\u61623?") << "\uF0B7";
    // Marlett has no table, so 61 stays a code in the private use area: U+F061.
    QTest::newRow("other symbol font stays private")
        << QByteArray("\\fcharset2 Marlett") << QByteArray("\\'61") << "\uF061";
}

void TstRtf::symbolFonts()
{
    QFETCH(QByteArray, font);
    QFETCH(QByteArray, text);
    QFETCH(QString, shown);
    QTextDocument doc;
    // The x after the group is set in \f0 again and shows that the symbol font does not reach
    // beyond its group.
    mustRead("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1" + font + ";}}{\\f1 " + text + "}x}", doc);
    QCOMPARE(doc.toPlainText(), shown + u'x');
    // What is shown comes back the same through our writer.
    QTextDocument again;
    roundTrip(doc, again);
    QCOMPARE(again.toPlainText(), shown + u'x');
}

void TstRtf::wordListSymbolsFootnoteAndMergedRow()
{
    // Written by hand the way Word writes: list text in Symbol, Courier New and Wingdings,
    // a footnote, hidden text, and a table whose definitions follow the cells.
    QTextDocument doc;
    mustRead(readFile(fixture(QStringLiteral("word-liste-fussnote.rtf"))), doc);
    QCOMPARE(shapeOf(doc), QStringLiteral("Die Karte zeigt den Stern1./•\tHoffnung/o\tHeilung/▪\tInspiration/➢\tWeg/"
                                          "[Position|Karte;Zukunft^1x2]/Ende./__________/1 Nach alter Überlieferung."));
    QTextTable* t = firstTable(doc);
    QVERIFY(t);
    QCOMPARE(t->cellAt(0, 0).format().background().color(), QColor(255, 255, 0));
}

void TstRtf::byteOrderMarkBeforeTheHeader()
{
    // The mark does not make the file UTF-8: \'e4 is still read through the document's code page.
    const QByteArray bytes = "\xEF\xBB\xBF{\\rtf1\\ansi {\\b Fett} \\'e4}";
    QVERIFY(rtf::looksLikeRtf(bytes));
    QTextDocument doc;
    mustRead(bytes, doc);
    QCOMPARE(doc.toPlainText(), QStringLiteral("Fett ä"));
    QCOMPARE(formatAt(doc, 0).fontWeight(), int(QFont::Bold));
}

// ---- custom document properties -------------------------------------------------------------

void TstRtf::propertiesRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("written"); // how the value goes into the file
    // \proptype3 marks a whole number and \proptype30 text. A value that would not survive as a
    // 32-bit number stays text: 007 would come back as 7, and 4294967296 is one more than 32 bits
    // can hold.
    QTest::newRow("whole number") << QStringLiteral("3") << QByteArray("\\proptype3{\\staticval 3}");
    QTest::newRow("negative number") << QStringLiteral("-12") << QByteArray("\\proptype3{\\staticval -12}");
    QTest::newRow("leading zero stays text") << QStringLiteral("007") << QByteArray("\\proptype30{\\staticval 007}");
    QTest::newRow("beyond 32 bits stays text")
        << QStringLiteral("4294967296") << QByteArray("\\proptype30{\\staticval 4294967296}");
    QTest::newRow("list of positions") << QStringLiteral("1:18:offen;2:5:verdeckt")
                                       << QByteArray("\\proptype30{\\staticval 1:18:offen;2:5:verdeckt}");
    QTest::newRow("umlauts as hex") << QStringLiteral("Größe") << QByteArray("{\\staticval Gr\\'f6\\'dfe}");
    QTest::newRow("other characters as \\u")
        << QStringLiteral("Ω und 😀") << QByteArray("{\\staticval \\u937? und \\u-10179?\\u-8704?}");
    QTest::newRow("braces and backslash") << QStringLiteral("{a\\b}") << QByteArray("{\\staticval \\{a\\\\b\\}}");
    QTest::newRow("line break and tab") << QStringLiteral("a\nb\tc") << QByteArray("{\\staticval a\\u10?b\\u9?c}");
    QTest::newRow("empty") << QString() << QByteArray("\\proptype30{\\staticval }");
}

void TstRtf::propertiesRoundTrip()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, written);
    QTextDocument in;
    QTextCursor(&in).insertText(QStringLiteral("Die Karten liegen."));
    // The value under test stands between two fixed ones, so a badly closed group would also spoil
    // the one after it.
    const rtf::DocumentProperties props{{QStringLiteral("Velmora-Legemuster"), QStringLiteral("3")},
                                        {QStringLiteral("Wert ä"), value},
                                        {QStringLiteral("Velmora-Positionen"), QStringLiteral("1:18:offen")}};
    const QByteArray bytes = rtf::write(in, props);
    QVERIFY2(bytes.contains(written), bytes.constData());
    for (char ch : bytes)
        QVERIFY2(static_cast<unsigned char>(ch) < 0x80, "the writer must stay in 7-bit ASCII");

    QTextDocument out;
    const rtf::ReadResult r = rtf::read(bytes, out);
    QVERIFY(r.ok);
    QCOMPARE(r.properties, props);
    // readProperties() gets the list from the bytes alone, read() along with the text. Both must
    // agree, so that a caller can look at the properties without building a document.
    QCOMPARE(rtf::readProperties(bytes), props);
    QCOMPARE(rtf::propertyValue(r.properties, u"Wert ä"), value);
    QVERIFY(rtf::propertyValue(r.properties, u"Fehlt").isNull());
    QCOMPARE(rawText(out), QStringLiteral("Die Karten liegen.")); // none of it shows in the text
}

void TstRtf::propertiesAsWordWritesThem()
{
    QTextDocument doc;
    const QByteArray bytes =
        rtf::write(doc, {{QStringLiteral("Velmora-Legemuster"), QStringLiteral("3")},
                         {QStringLiteral("Velmora-Positionen"), QStringLiteral("1:18:offen;2:5:verdeckt")}});
    QVERIFY2(bytes.contains("{\\*\\userprops {\\propname Velmora-Legemuster}\\proptype3{\\staticval 3}"
                            "{\\propname Velmora-Positionen}\\proptype30{\\staticval 1:18:offen;2:5:verdeckt}}"),
             bytes.constData());
    // in the header, before the body's first paragraph
    QVERIFY(bytes.indexOf("\\userprops") < bytes.indexOf("\\viewkind4"));
    QVERIFY(!rtf::write(doc, {}).contains("userprops"));
    // A property without a name is dropped, and with none left the group itself must go as well.
    QVERIFY(!rtf::write(doc, {{QString(), QStringLiteral("ohne Namen")}}).contains("userprops"));
}

void TstRtf::readProperties_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected"); // name=value, in the file's order
    QTest::newRow("LibreOffice") << readFile(fixture(QStringLiteral("libreoffice-eigenschaften.rtf")))
                                 << QStringList{QStringLiteral("Fragesteller=Jürgen Größe – „Ω“"),
                                                QStringLiteral("Velmora-Legemuster=3"),
                                                QStringLiteral("Velmora-Positionen=1:18:offen;2:5:verdeckt")};
    // \linkval, the bookmark that a property may be tied to, is passed over. The yes/no value and
    // the date come as the text that stands in the file.
    QTest::newRow("Word: link, number, yes/no, date")
        << QByteArray(
               "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Calibri;}}{\\info{\\title T}}"
               "{\\*\\userprops {\\propname Quelle}\\proptype30{\\staticval Kapitel}{\\linkval _Ref1}"
               "{\\propname Anzahl}\\proptype3{\\staticval 42}{\\propname Fertig}\\proptype11{\\staticval 1}"
               "{\\propname Am}\\proptype64{\\staticval 2026-12-13T10:00:00Z}}\\paperw11906\\pard\\plain Text\\par}")
        << QStringList{QStringLiteral("Quelle=Kapitel"), QStringLiteral("Anzahl=42"), QStringLiteral("Fertig=1"),
                       QStringLiteral("Am=2026-12-13T10:00:00Z")};
    QTest::newRow("code page of the document and two fallback bytes")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251\\uc2{\\*\\userprops{\\propname \\'c8\\'ec\\'ff}\\proptype30"
                      "{\\staticval \\u1071\\'3f\\'3f!}}\\pard x}")
        << QStringList{QStringLiteral("Имя=Я!")};
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{\\rtf1{\\*\\userprops{\\propname A}\\proptype3"
                                                   "{\\staticval 1}}\\pard x}")
                                     << QStringList{QStringLiteral("A=1")};
    QTest::newRow("a name without a value is left out")
        << QByteArray("{\\rtf1{\\*\\userprops{\\propname A}{\\propname B}{\\staticval 2}}}")
        << QStringList{QStringLiteral("B=2")};
    QTest::newRow("cut inside the group keeps what is complete")
        << QByteArray("{\\rtf1{\\*\\userprops{\\propname A}\\proptype3{\\staticval 1}{\\propname B}{\\staticval zw")
        << QStringList{QStringLiteral("A=1"), QStringLiteral("B=zw")};
    QTest::newRow("only the first group") << QByteArray("{\\rtf1{\\*\\userprops{\\propname A}{\\staticval 1}}"
                                                        "{\\*\\userprops{\\propname B}{\\staticval 2}}}")
                                          << QStringList{QStringLiteral("A=1")};
    QTest::newRow("a group in the body is text's business, not a property")
        << QByteArray("{\\rtf1\\pard Text{\\*\\userprops{\\propname A}{\\staticval 1}}}") << QStringList{};
    // The three braces after \bin3 are data. Counted as groups they would put the scan at the
    // wrong depth, and it would miss the properties behind them.
    QTest::newRow("binary data does not end the scan")
        << QByteArray("{\\rtf1{\\*\\blipuid\\bin3 {{{}{\\*\\userprops{\\propname A}{\\staticval 1}}}")
        << QStringList{QStringLiteral("A=1")};
    QTest::newRow("no RTF") << QByteArray("{\\*\\userprops{\\propname A}{\\staticval 1}}") << QStringList{};
    QTest::newRow("none") << readFile(fixture(QStringLiteral("word-magier.rtf"))) << QStringList{};
}

void TstRtf::readProperties()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    // Meant for the rows that read a fixture: a missing file gives no bytes, and the row that
    // expects no properties would pass without having tested anything.
    QVERIFY(!bytes.isEmpty());
    QStringList got;
    for (const rtf::DocumentProperty& p : rtf::readProperties(bytes))
        got << p.name + u'=' + p.value;
    QCOMPARE(got, expected);
    if (rtf::looksLikeRtf(bytes)) {
        QTextDocument doc;
        const rtf::ReadResult r = rtf::read(bytes, doc);
        QVERIFY(r.ok);
        QCOMPARE(r.properties, rtf::readProperties(bytes));
    }
}

void TstRtf::libreOfficeKeepsOurProperties()
{
    // Our file into LibreOffice's own format and back into RTF: the properties stay.
    VELMORA_BRAUCHT_PROGRAMM("soffice", "libreoffice-writer-nogui");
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
    // A folder of its own for the way back: the result is called legung.rtf again and would land
    // on the file that was written at first.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("zurueck")));
    const QString back = convertWithLibreOffice(odt, QStringLiteral("rtf"), dir.filePath(QStringLiteral("zurueck")));
    const QByteArray bytes = readFile(back);
    QVERIFY2(!bytes.isEmpty(), "LibreOffice wrote no RTF");
    QCOMPARE(rtf::readProperties(bytes), props); // LibreOffice orders them by name: these are
    QTextDocument again;
    mustRead(bytes, again);
    QCOMPARE(again.toPlainText().trimmed(), QStringLiteral("Die Karten liegen."));
}

// ---- the pure parts of the reader ----------------------------------------------------------

namespace {

// Rows as "1000 2000h 3000m / 1000V 3000": right edges in twips, rows apart by "/".
// h first cell of a horizontal merge, m merged into the cell before, V first of a vertical
// merge, v merged into the cell above; "#n" says the row holds n cells as read.
std::vector<rtf::detail::RowRecord> rowsFrom(const QString& text)
{
    std::vector<rtf::detail::RowRecord> rows;
    if (text.trimmed().isEmpty())
        return rows;
    for (const QString& row : text.split(u'/')) {
        rtf::detail::RowRecord rec;
        // -1 stands for "no #n given"; the count is then the number of cells described.
        rec.count = -1;
        for (QString cell : row.split(u' ', Qt::SkipEmptyParts)) {
            if (cell.startsWith(u'#')) {
                rec.count = cell.mid(1).toInt();
                continue;
            }
            rtf::detail::CellDef d;
            // Letters are taken off the end until a digit is left, so a cell may carry several
            // marks, such as "1000hV", in either order.
            for (; !cell.isEmpty() && !cell.back().isDigit(); cell.chop(1)) {
                switch (cell.back().unicode()) {
                case 'h': d.hmerge = 1; break;
                case 'm': d.hmerge = 2; break;
                case 'V': d.vmerge = 1; break;
                case 'v': d.vmerge = 2; break;
                default: break;
                }
            }
            d.right = cell.toInt();
            rec.def.cells.push_back(d);
        }
        if (rec.count < 0)
            rec.count = int(rec.def.cells.size());
        rows.push_back(rec);
    }
    return rows;
}

// The spans as "0 1-2 / 0x2 1": columns first-last, "xN" for N rows high; spans merged
// into the one above are left out.
QString spansOf(const rtf::detail::TableGrid& g)
{
    QStringList rows;
    for (const auto& row : g.spans) {
        QStringList cells;
        for (const rtf::detail::Span& sp : row) {
            // Left out, so a row under a cell that reaches down lists only its other cells: "0x3 1
            // / 1 / 1".
            if (sp.absorbed)
                continue;
            QString c = QString::number(sp.first);
            if (sp.last != sp.first)
                c += u'-' + QString::number(sp.last);
            if (sp.rows > 1)
                c += u'x' + QString::number(sp.rows);
            cells << c;
        }
        rows << cells.join(u' ');
    }
    return rows.join(QStringLiteral(" / "));
}

} // namespace

void TstRtf::tableGrid_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("spans");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("inPlace");
    // inPlace is expected wherever each row has exactly one cell per column, whether merged by
    // marks or not. It is false as soon as a row has fewer cells than the grid has columns, be it
    // through a wide cell or through merged ones that were not read.
    QTest::newRow("rows alike") << "1000 2000 3000 / 1000 2000 3000"
                                << "0 1 2 / 0 1 2" << 3 << true;
    QTest::newRow("a wide cell below") << "1000 2000 3000 / 1000 3000"
                                       << "0 1 2 / 0 1-2" << 3 << false;
    // Edges that lie close together count as one, here 1000 with 1010 and 2000 with 2020.
    // Otherwise each row would add thin columns of its own.
    QTest::newRow("edges a little apart are one") << "1000 2000 / 1010 2020"
                                                  << "0 1 / 0 1" << 2 << true;
    // The grid has edges at 1000, 2000 and 3000. The upper row's second cell passes over 2000 and
    // the lower row's first over 1000.
    QTest::newRow("edges of both rows interleave") << "1000 3000 / 2000 3000"
                                                   << "0 1-2 / 0-1 2" << 3 << false;
    QTest::newRow("merged across") << "1000h 2000m 3000"
                                   << "0-1 2" << 3 << true;
    QTest::newRow("merged down") << "1000V 2000 / 1000v 2000 / 1000v 2000"
                                 << "0x3 1 / 1 / 1" << 2 << true;
    // The v cell below is narrower than the cell above. A merged cell has to be a rectangle, so
    // the mark is not followed and both rows keep their own cells.
    QTest::newRow("merged down, not below a wider cell") << "2000V / 1000v 2000"
                                                         << "0-1 / 0 1" << 2 << false;
    // #3 announces three cells where only one edge is given. Each missing one is 1440 twips wide:
    // 1000, 2440, 3880, which are just the edges of the second row.
    QTest::newRow("cells without a definition are an inch") << "1000 #3 / 1000 2440 3880"
                                                            << "0 1 2 / 0 1 2" << 3 << true;
    // The second row describes three cells, two of them merged into the first, but only one was
    // read. It covers all three columns.
    QTest::newRow("merged cells without their own \\cell") << "1000 2000 3000 / 1000 2000m 3000m #1"
                                                           << "0 1 2 / 0-2" << 3 << false;
    // The second edge lies left of the first; both cells must still get a column.
    QTest::newRow("edges going back") << "2000 1000"
                                      << "0 1" << 2 << true;
    QTest::newRow("no rows") << ""
                             << "" << 0 << true;
}

void TstRtf::tableGrid()
{
    QFETCH(QString, rows);
    QFETCH(QString, spans);
    QFETCH(int, columns);
    QFETCH(bool, inPlace);
    const std::vector<rtf::detail::RowRecord> records = rowsFrom(rows);
    const rtf::detail::TableGrid g = rtf::detail::layoutGrid(records);
    QCOMPARE(spansOf(g), spans);
    QCOMPARE(g.columnCount, columns);
    QCOMPARE(g.inPlace, inPlace);
    // None of the rows here sets a left edge of its own, so it is 0. Without rows it is not asked
    // for.
    if (!records.empty())
        QCOMPARE(g.left, 0);
}

void TstRtf::hyperlinkTarget_data()
{
    // Here the instruction has its escapes already removed, so switches start with a single
    // backslash; readLink() tests the same with the file's escapes.
    QTest::addColumn<QString>("instruction");
    QTest::addColumn<QString>("target");
    QTest::newRow("quoted") << R"(HYPERLINK "https://example.org/a b")"
                            << "https://example.org/a b";
    QTest::newRow("bare, blanks around") << "  HYPERLINK   https://example.org/x  "
                                         << "https://example.org/x";
    QTest::newRow("any case") << R"(hyperlink "datei.rtf")"
                              << "datei.rtf";
    QTest::newRow("anchor in the document") << R"(HYPERLINK \l "Anker")"
                                            << "#Anker";
    QTest::newRow("file and anchor") << R"(HYPERLINK "datei.rtf" \l "Teil")"
                                     << "datei.rtf#Teil";
    // \o takes the string after it as its argument and \m in the next row takes none. Mixing the
    // two up would give the tip as the target or lose the target.
    QTest::newRow("switch with an argument") << R"(HYPERLINK \o "Tipp" "https://x.org")"
                                             << "https://x.org";
    QTest::newRow("switch without one") << R"(HYPERLINK \m "https://x.org")"
                                        << "https://x.org";
    // Only the closing quote is missing, so the rest of the instruction is the target.
    QTest::newRow("quote not closed") << R"(HYPERLINK "https://x.org)"
                                      << "https://x.org";
    QTest::newRow("another field") << "PAGEREF _Toc1 \\h"
                                   << "";
    QTest::newRow("no target") << "HYPERLINK"
                               << "";
}

void TstRtf::hyperlinkTarget()
{
    QFETCH(QString, instruction);
    QFETCH(QString, target);
    QCOMPARE(rtf::detail::hyperlinkTarget(instruction), target);
}

// ---- pictures as Word and LibreOffice write them ---------------------------------------------

namespace {

QByteArray encoded(const QImage& img, const char* format)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, format);
    return bytes;
}

// One colour all over, so that the pixel at the top left is enough for picturesOf() to tell which
// of several pictures was taken.
QByteArray filled(QColor color, const char* format = "PNG")
{
    QImage img(4, 2, QImage::Format_RGB32);
    img.fill(color);
    return encoded(img, format);
}

// What each picture of the document shows: "rgb(w x h)" for a picture with its colour
// at the top left, "grau(w x h)" for the grey box that stands for one; sizes in pixels.
QStringList picturesOf(const QTextDocument& doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat cf = it.fragment().charFormat();
            if (!cf.isImageFormat())
                continue;
            const QTextImageFormat f = cf.toImageFormat();
            const QImage img = doc.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
            const QString size = QStringLiteral("(%1x%2)").arg(f.width()).arg(f.height());
            // The alternative text marks the grey box, as the pictures shown for themselves have
            // none here. The colour would not do, since a real picture may be grey as well.
            if (!f.stringProperty(QTextFormat::ImageAltText).isEmpty())
                out << QStringLiteral("grau") + size;
            else
                out << img.pixelColor(0, 0).name() + size;
        }
    }
    return out;
}

} // namespace

void TstRtf::pictures_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("pictures");
    const QByteArray blue = filled(Qt::blue).toHex();
    const QByteArray red = filled(Qt::red).toHex();
    QTest::newRow("Word: shppict with a WMF in nonshppict")
        << "{\\rtf1 {\\*\\shppict{\\pict\\pngblip\\picwgoal900\\pichgoal450 " + blue
               + "}}{\\nonshppict{\\pict\\wmetafile8\\picw1270\\pich635 0102}}}"
        << QStringList{"#0000ff(60x30)"};
    QTest::newRow("a bare PNG without sizes")
        << "{\\rtf1 {\\pict\\pngblip " + blue + "}}" << QStringList{"#0000ff(4x2)"};
    // The metafile is not drawn. The box gets the goal size, 1500 by 750 twips or 100 by 50
    // pixels, so the text around it keeps its layout.
    QTest::newRow("a WMF alone: grey box of its goal")
        << QByteArray("{\\rtf1 {\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1500\\pichgoal750 0100090000}}")
        << QStringList{"grau(100x50)"};
    // 2540 hundredths of a millimetre are an inch, which is 96 pixels. \picw and \pich count that
    // way for metafiles, while for a PNG they are pixels.
    QTest::newRow("an EMF with its size in hundredths of a millimetre")
        << QByteArray("{\\rtf1 {\\pict\\emfblip\\picw2540\\pich1270 01000000}}") << QStringList{"grau(96x48)"};
    // Three pictures stand in the source and one may show. pib is the picture itself, fillBlip
    // only a fill, and \shprslt a fallback for readers without drawing objects, which is dropped
    // once pib was found. Red in the result would mean that one of the others got through.
    QTest::newRow("LibreOffice: floating picture once, from pib")
        << "{\\rtf1 A{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright900\\shpbottom450{\\sp{\\sn shapeType}{\\sv 75}}"
           "{\\sp{\\sn fillBlip}{\\sv {\\pict\\pngblip "
               + red + "}}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picwgoal900\\pichgoal450 " + blue
               + "}}}}{\\shprslt{\\*\\shppict{\\pict\\pngblip " + red + "}}}}B}"
        << QStringList{"#0000ff(60x30)"};
    // Sizes need not be whole pixels: 60.4 pixels are 906 twips.
    QTest::newRow("LibreOffice's anchored picture, the size of its frame")
        << readFile(fixture(QStringLiteral("libreoffice-schwebend.rtf"))) << QStringList{"#c81e1e(60.4x40.2)"};
    QTest::newRow("a drawing object without pib: its fallback")
        << "{\\rtf1 {\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 1}}}{\\shprslt{\\pict\\pngblip " + red + "}}}}"
        << QStringList{"#ff0000(4x2)"};
    // What was found for the first object must not count for the second, which has no pib and
    // needs its fallback.
    QTest::newRow("two objects, each once") << "{\\rtf1 {\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv {\\pict\\pngblip "
                                                   + blue + "}}}}{\\shprslt{\\pict\\pngblip " + red
                                                   + "}}}{\\shp{\\*\\shpinst}{\\shprslt{\\pict\\pngblip " + red + "}}}}"
                                            << QStringList{"#0000ff(4x2)", "#ff0000(4x2)"};
    // Characters that are no hex digits are passed over, and the single 7 at the end makes no
    // byte.
    QTest::newRow("odd and non-hex digits")
        << "{\\rtf1 {\\pict\\pngblip zz " + blue + "x 7}}" << QStringList{"#0000ff(4x2)"};
    // 60 hex digits are the first 30 bytes of the PNG, too few to decode. The size is known from
    // the goal, 300 by 150 twips, so a box can stand in; the next row has no size and shows
    // nothing.
    QTest::newRow("cut picture with a goal: grey box")
        << "{\\rtf1 {\\pict\\pngblip\\picwgoal300\\pichgoal150 " + blue.left(60) + "}}" << QStringList{"grau(20x10)"};
    QTest::newRow("cut picture without a size: nothing")
        << "{\\rtf1 {\\pict\\pngblip " + blue.left(60) + "}}" << QStringList{};
    // Only the closing braces are missing. The picture's data is complete, so it is shown.
    QTest::newRow("file ends inside the picture") << "{\\rtf1 {\\pict\\pngblip " + blue << QStringList{"#0000ff(4x2)"};
    QTest::newRow("goal of zero: the picture's own size")
        << "{\\rtf1 {\\pict\\pngblip\\picwgoal0\\pichgoal0 " + blue + "}}" << QStringList{"#0000ff(4x2)"};
    QTest::newRow("WMF without any size: nothing") << QByteArray("{\\rtf1 {\\pict\\wmetafile8 0100}}") << QStringList{};
    QTest::newRow("unknown kind: nothing") << QByteArray("{\\rtf1 {\\pict 0100}}") << QStringList{};
}

void TstRtf::pictures()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, pictures);
    QTextDocument doc;
    mustRead(rtf, doc);
    QCOMPARE(picturesOf(doc), pictures);
    // a grey box says what it stands for
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                QVERIFY(
                    !doc.resource(QTextDocument::ImageResource, QUrl(it.fragment().charFormat().toImageFormat().name()))
                         .value<QImage>()
                         .isNull());
}

void TstRtf::picturesWithinTheDocumentsBudget()
{
    // A picture of 72 million pixels (288 MB decoded) is a grey box of its size; of pictures
    // of 64 MB each, the first four are shown, the fifth is beyond the document's 256 MB.
    QImage huge(9000, 8000, QImage::Format_Mono);
    huge.fill(0);
    // One bit per pixel keeps the test's own pictures small. What counts is the size after
    // decoding at 4 bytes per pixel: 4096 x 4096 x 4 is 64 MB, so four of them fill the 256 MB
    // exactly.
    QImage large(4096, 4096, QImage::Format_Mono);
    large.fill(1);
    const QByteArray hugeHex = encoded(huge, "PNG").toHex();
    const QByteArray largeHex = encoded(large, "PNG").toHex();
    QByteArray rtf = "{\\rtf1 {\\pict\\pngblip " + hugeHex + "}";
    for (int i = 0; i < 5; ++i)
        rtf += "{\\pict\\pngblip\\picwgoal1500\\pichgoal1500 " + largeHex + "}";
    rtf += "}";
    QTextDocument doc;
    mustRead(rtf, doc);
    const QStringList got = picturesOf(doc);
    QCOMPARE(got.size(), 6);
    // The refused picture uses up none of the budget, or fewer than four of the others would fit.
    // It has no goal size in the RTF, so the box takes its size from the picture's own data.
    QCOMPARE(got.first(), QStringLiteral("grau(9000x8000)"));
    QCOMPARE(got.mid(1, 4), QStringList(4, got.at(1)));
    QVERIFY(!got.at(1).startsWith(u"grau"));
    QCOMPARE(got.last(), QStringLiteral("grau(100x100)"));
}

void TstRtf::picturesRoundTripPixelForPixel()
{
    // PNG and JPEG pictures, as images and as the bytes a file gave, come back with the same pixels.
    QImage photo(64, 48, QImage::Format_RGB32);
    // The factors keep red and green within 255 (63 * 4 = 252, 47 * 5 = 235) and make neighbouring
    // pixels differ, so a shift or a swapped channel changes the hash.
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixelColor(x, y, QColor(x * 4, y * 5, (x * y) % 256));
    QImage alpha(5, 7, QImage::Format_ARGB32);
    alpha.fill(QColor(10, 200, 30, 90));
    alpha.setPixelColor(2, 3, QColor(250, 0, 0, 255));
    const QByteArray jpeg = encoded(photo, "JPEG");
    const QByteArray png = encoded(photo, "PNG");
    // Hashes row by row and only the pixels of each, since a scan line may have padding at its
    // end. Converting to ARGB32 first makes images of different inner formats comparable.
    const auto hashOf = [](const QImage& img) {
        const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (int y = 0; y < argb.height(); ++y)
            h.addData(QByteArrayView(reinterpret_cast<const char*>(argb.constScanLine(y)), argb.width() * 4));
        return h.result().toHex();
    };
    QTextDocument in;
    // Two resources are raw file bytes and one is an image, as the writer has to cope with both
    // kinds in a document.
    in.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("foto.jpg")), jpeg);
    in.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("foto.png")), png);
    in.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("alpha")), alpha);
    QTextCursor c(&in);
    const QStringList names{QStringLiteral("foto.jpg"), QStringLiteral("foto.png"), QStringLiteral("alpha")};
    for (const QString& name : names) {
        c.insertText(name + u' ');
        c.insertImage(name);
    }
    const QByteArray bytes = rtf::write(in);
    // The JPEG must go out as the JPEG it was; decoded and encoded anew it would lose detail.
    QCOMPARE(bytes.count("\\jpegblip"), 1);
    QCOMPARE(bytes.count("\\pngblip"), 2);
    QVERIFY2(bytes.contains(jpeg.toHex().left(64)), "JPEG bytes go into the file as they are");

    QTextDocument out;
    mustRead(bytes, out);
    QStringList got;
    for (QTextBlock b = out.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                got << hashOf(
                    out.resource(QTextDocument::ImageResource, QUrl(it.fragment().charFormat().toImageFormat().name()))
                        .value<QImage>());
    // JPEG is lossy, so what comes back is compared with the decoded JPEG and not with the photo
    // it was made from. The PNG has to match the photo itself.
    QImage fromJpeg;
    QVERIFY(fromJpeg.loadFromData(jpeg, "JPEG"));
    QCOMPARE(got, (QStringList{hashOf(fromJpeg), hashOf(photo), hashOf(alpha)}));
}

void TstRtf::libreOfficeKeepsOurPictures()
{
    VELMORA_BRAUCHT_PROGRAMM("soffice", "libreoffice-writer-nogui");
    QImage a(30, 20, QImage::Format_RGB32);
    a.fill(Qt::darkGreen);
    QImage b(10, 40, QImage::Format_RGB32);
    b.fill(Qt::magenta);
    QTextDocument doc;
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("a")), a);
    // One picture as an image and one as JPEG bytes, to cover both ways through the writer.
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
    // The flat format is a single XML file with the pictures inside as text, so they can be
    // counted without unpacking anything.
    const QString fodt = convertWithLibreOffice(out.fileName(), QStringLiteral("fodt"), dir.path());
    const QString xml = QString::fromUtf8(readFile(fodt));
    QVERIFY2(!xml.isEmpty(), "LibreOffice converted nothing");
    QCOMPARE(xml.count(QStringLiteral("<draw:image")), 2);
    QCOMPARE(xml.count(QStringLiteral("<office:binary-data>")), 2);
}

// The moc output has to follow the class, as its slots are declared in this .cpp.
QTEST_MAIN(TstRtf)
#include "tst_rtf.moc"
