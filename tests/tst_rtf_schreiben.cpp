// The RTF writer: what we write reads back the same, through a file and a text edit too, and
// the bytes it writes stay 7-bit ASCII with the header every reader expects.
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"
#include "support/Rtf.h"
#include "support/TextFormat.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

// Checks the RTF writer in two ways: by writing a document, reading it into a second one and
// comparing the two, and by looking at the written bytes themselves. Qt Test runs each slot once
// for every row of the slot of the same name ending in _data, and newRow() values must follow the
// order of the addColumn() calls. The round trips alone could not notice a mistake that writer and
// reader share; the byte checks in writerOutput() pin down the form that other programs read. No
// state passes between rows, as the documents are local to each run.
class TstRtfSchreiben : public QObject {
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
    void roundTripThroughFileAndTextEdit();

    void writerOutput_data();
    void writerOutput();
};

// ---- round trip: what we write reads back the same -----------------------------------------

void TstRtfSchreiben::roundTripCharFormat_data()
{
    QTest::addColumn<QTextCharFormat>("format");
    // Starts each row from an empty format, so properties() later lists just what the setter
    // stored, and the test compares nothing else.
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
    // RTF counts font sizes in half points, so 10.5 is the whole number 21; rounding to full
    // points would show here.
    add("size 10.5", [](QTextCharFormat& f) { f.setFontPointSize(10.5); });
    add("size 36", [](QTextCharFormat& f) { f.setFontPointSize(36); });
    add("font family", [](QTextCharFormat& f) { f.setFontFamilies({QStringLiteral("DejaVu Serif")}); });
    // A semicolon ends an entry of the font table, so one inside the name must not cut it short,
    // and the ü has to be written in ASCII.
    add("font family with umlaut and semicolon",
        [](QTextCharFormat& f) { f.setFontFamilies({QStringLiteral("Schrift; Müller")}); });
    // Three different channel values, so that swapped channels would show.
    add("colour", [](QTextCharFormat& f) { f.setForeground(QColor(0x12, 0x34, 0x56)); });
    add("background", [](QTextCharFormat& f) { f.setBackground(QColor(0xFF, 0xEE, 0x00)); });
    add("all capitals", [](QTextCharFormat& f) { f.setFontCapitalization(QFont::AllUppercase); });
    add("small capitals", [](QTextCharFormat& f) { f.setFontCapitalization(QFont::SmallCaps); });
    // The quotes are the hard part: a field instruction puts its address in quotes. They come back
    // as %22, which the test allows for.
    add("link", [](QTextCharFormat& f) {
        f.setAnchor(true);
        f.setAnchorHref(QStringLiteral("https://example.org/a?b=1&c=\"2\""));
    });
    // A leading # names a place within the document instead of an address.
    add("link to an anchor", [](QTextCharFormat& f) {
        f.setAnchor(true);
        f.setAnchorHref(QStringLiteral("#kapitel-2"));
    });
}

void TstRtfSchreiben::roundTripCharFormat()
{
    QFETCH(QTextCharFormat, format);
    QTextDocument in;
    QTextCursor c(&in);
    c.insertText(QStringLiteral("vorher "));
    c.insertText(QStringLiteral("1 Wort"), format); // a digit right after the formatting words
    // The empty format is passed explicitly; without it the cursor would go on with the format of
    // the text before.
    c.insertText(QStringLiteral(" nachher"), QTextCharFormat());

    QTextDocument out;
    roundTrip(in, out);
    QCOMPARE(out.toPlainText(), in.toPlainText());
    // "vorher " fills positions 0 to 6 and "1 Wort" 7 to 12, so 9 is the W, inside the formatted
    // run.
    const QTextCharFormat got = formatAt(out, 9);
    const QMap<int, QVariant> props = format.properties();
    // Only the properties the row has set are compared. Others may be added on the way, such as an
    // explicit font size.
    for (auto it = props.begin(); it != props.end(); ++it) {
        QVariant want = it.value();
        // A quote in the address returns percent-encoded: b=1&c="2" reads back as b=1&c=%222%22.
        if (it.key() == QTextFormat::AnchorHref)
            want = QString(want.toString()).replace(u'"', QStringLiteral("%22"));
        QCOMPARE(got.property(it.key()), want);
    }
    // The formatting ends where it ended.
    const QTextCharFormat after = formatAt(out, in.characterCount() - 3);
    // A property that is not set reads as an invalid QVariant and so differs too. A new row needs
    // values unlike the defaults, or this check fails although nothing leaked. The message gives
    // the property's key in hex.
    for (auto it = props.begin(); it != props.end(); ++it)
        QVERIFY2(after.property(it.key()) != it.value(), qPrintable(QString::number(it.key(), 16)));
}

void TstRtfSchreiben::roundTripBlockFormat_data()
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
    add("left indent", [](QTextBlockFormat& f) { f.setLeftMargin(40); });
    add("right indent", [](QTextBlockFormat& f) { f.setRightMargin(24); });
    // Negative: the first line starts left of the others, so the sign has to survive.
    add("hanging first line", [](QTextBlockFormat& f) { f.setTextIndent(-20); });
    add("first line", [](QTextBlockFormat& f) { f.setTextIndent(30); });
    add("space before", [](QTextBlockFormat& f) { f.setTopMargin(12); });
    add("space after", [](QTextBlockFormat& f) { f.setBottomMargin(8); });
    // Line height is stored as two properties, the value and its type, and both are compared. The
    // three rows cover one type each.
    add("line height 150 %", [](QTextBlockFormat& f) { f.setLineHeight(150, QTextBlockFormat::ProportionalHeight); });
    add("line height fixed", [](QTextBlockFormat& f) { f.setLineHeight(20, QTextBlockFormat::FixedHeight); });
    add("line height at least", [](QTextBlockFormat& f) { f.setLineHeight(18, QTextBlockFormat::MinimumHeight); });
    add("keep lines together", [](QTextBlockFormat& f) { f.setNonBreakableLines(true); });
    add("page break before", [](QTextBlockFormat& f) { f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore); });
}

void TstRtfSchreiben::roundTripBlockFormat()
{
    QFETCH(QTextBlockFormat, format);
    QTextDocument in;
    QTextCursor c(&in);
    c.insertText(QStringLiteral("erster Absatz"));
    // The format under test sits on the middle paragraph, so that a leak in either direction can
    // be seen.
    c.insertBlock(format);
    c.insertText(QStringLiteral("zweiter Absatz"));
    // insertBlock() without an argument would copy the format of the current paragraph and carry
    // it into the third one.
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("dritter Absatz"));

    QTextDocument out;
    roundTrip(in, out);
    QCOMPARE(blockTexts(out), blockTexts(in));
    // Blocks count from 0, so 1 is the second paragraph.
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

void TstRtfSchreiben::roundTripText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QStringLiteral("Der Turm, 16 (XVI).");
    QTest::newRow("umlauts") << QStringLiteral("Äpfel, Öl, Übermut, Straße");
    // These characters lie at 0x80 to 0x9F in Windows-1252 but elsewhere in Unicode: the euro sign
    // is 0x80 there and U+20AC here.
    QTest::newRow("windows-1252 upper half") << QStringLiteral("€ „Zitat“ – … ‰ ™ Œ ž");
    QTest::newRow("cyrillic and greek") << QStringLiteral("Башня Πύργος");
    QTest::newRow("cjk") << QStringLiteral("塔 タワー 탑");
    // Each of these symbols is two UTF-16 units, and RTF writes a number for each unit; the reader
    // has to join them again.
    QTest::newRow("non-BMP") << QStringLiteral("Sterne 🌟 und 𝔗𝔞𝔯𝔬𝔱");
    // Text that looks like RTF must come back as text: each backslash and brace has to be escaped.
    QTest::newRow("rtf syntax characters") << QStringLiteral("{\\rtf1 \\par} ; \\'41 \\u65?");
    QTest::newRow("tab") << QStringLiteral("Spalte\tSpalte");
    // A line separator breaks the line within the paragraph, so it must not turn into a second
    // block.
    QTest::newRow("line break") << QStringLiteral("Zeile 1") + QChar::LineSeparator + QStringLiteral("Zeile 2");
    QTest::newRow("special spaces and hyphens") << QStringLiteral("a\u00A0b\u00ADc\u2011d\u2003e");
    // One blank after a control word belongs to that word and is swallowed, so the leading blanks
    // here could lose one.
    QTest::newRow("leading and double blanks") << QStringLiteral("  zwei  Leerzeichen ");
    QTest::newRow("question marks after unicode") << QStringLiteral("Ω? Ω?? 1");
}

void TstRtfSchreiben::roundTripText()
{
    QFETCH(QString, text);
    QTextDocument in;
    QTextCursor(&in).insertText(text);
    QTextDocument out;
    roundTrip(in, out);
    // rawText() instead of toPlainText(), which turns no-break spaces into blanks and line
    // separators into newlines and would hide their loss.
    QCOMPARE(rawText(out), text);
    QCOMPARE(out.blockCount(), 1);
}

void TstRtfSchreiben::roundTripParagraphCount_data()
{
    QTest::addColumn<QStringList>("paragraphs");
    QTest::newRow("one") << QStringList{"A"};
    QTest::newRow("three") << QStringList{"A", "B", "C"};
    // Two paragraphs need two \par. Dropping the last one as a mere end mark would lose the empty
    // paragraph.
    QTest::newRow("empty last") << QStringList{"A", ""};
    QTest::newRow("empty first") << QStringList{"", "A"};
    QTest::newRow("empty middle") << QStringList{"A", "", "", "B"};
    QTest::newRow("only empty ones") << QStringList{"", "", ""};
}

void TstRtfSchreiben::roundTripParagraphCount()
{
    QFETCH(QStringList, paragraphs);
    QTextDocument in;
    QTextCursor c(&in);
    for (int i = 0; i < paragraphs.size(); ++i) {
        // A new document already has one block, so n paragraphs take n - 1 insertions. One for
        // each would put an empty paragraph in front.
        if (i > 0)
            c.insertBlock();
        c.insertText(paragraphs[i]);
    }
    QTextDocument out;
    roundTrip(in, out);
    QCOMPARE(blockTexts(out), paragraphs);
}

// Neighbouring runs that share some properties and differ in others: each must start and stop at
// its own character.
void TstRtfSchreiben::roundTripMixedRunsKeepTheirBoundaries()
{
    QTextDocument in;
    QTextCursor c(&in);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat big;
    big.setFontPointSize(20);
    big.setForeground(Qt::red);
    // merge() lays the properties of big over those of bold, so this run has weight, size and
    // colour together.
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
    // Positions in the result: "fett" 0 to 3, "groß" 4 to 7, "beides" 8 to 13, the paragraph break
    // 14, "normal" from 15. Each probe takes the first character of a run, where a late switch
    // would show.
    QCOMPARE(formatAt(out, 0).fontWeight(), int(QFont::Bold));
    // No size given: the document's default size, written out and read back explicitly.
    QCOMPARE(formatAt(out, 0).fontPointSize(), in.defaultFont().pointSizeF());
    QCOMPARE(formatAt(out, 4).fontWeight(), int(QFont::Normal));
    QCOMPARE(formatAt(out, 4).fontPointSize(), 20.0);
    QCOMPARE(formatAt(out, 8).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(out, 8).foreground().color(), QColor(Qt::red));
    QCOMPARE(formatAt(out, 15).fontWeight(), int(QFont::Normal));
    // No brush at all, not merely another colour: the red has not crossed the paragraph break.
    QCOMPARE(formatAt(out, 15).foreground().style(), Qt::NoBrush);
}

void TstRtfSchreiben::roundTripThroughFileAndTextEdit()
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
    // setDocument() does not take ownership; as a child of the view the document is deleted with
    // it.
    doc->setParent(&view);
    QCOMPARE(view.toPlainText(), editor.toPlainText());
    // The mask leaves only the horizontal part, as alignment flags may carry other bits.
    QCOMPARE(view.document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(formatAt(*view.document(), 0).fontWeight(), int(QFont::Bold));
    // "Die Sonne" is 0 to 8, the break 9 and "Freude, " 10 to 17, so 18 is the E of "Erfolg". By
    // the same count 27 is the ä of "Wärme".
    QVERIFY(formatAt(*view.document(), 18).fontItalic());
    QCOMPARE(formatAt(*view.document(), 27).foreground().color(), QColor(0xaa, 0x55, 0x00));
}

// ---- what the writer writes ----------------------------------------------------------------

void TstRtfSchreiben::writerOutput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("windows-1252 as hex") << QStringLiteral("ü€") << QByteArray("\\'fc\\'80");
    QTest::newRow("other characters as \\u with one fallback") << QStringLiteral("Я") << QByteArray("\\u1071?");
    QTest::newRow("above 32767 negative") << QStringLiteral("\uFB01") << QByteArray("\\u-1279?");
    // The surrogates D83D and DE00 are 55357 and 56832; less 65536 they are -10179 and -8704. Each
    // has its own fallback.
    QTest::newRow("non-BMP as surrogate pair") << QStringLiteral("😀") << QByteArray("\\u-10179?\\u-8704?");
    // The blank ends the control word. Without it the reader would see the unknown word \tabb and
    // lose both the tab and the b.
    QTest::newRow("tab") << QStringLiteral("a\tb") << QByteArray("a\\tab b");
    QTest::newRow("line") << QStringLiteral("a\u2028b") << QByteArray("a\\line b");
    QTest::newRow("escapes") << QStringLiteral("{\\}") << QByteArray("\\{\\\\\\}");
}

void TstRtfSchreiben::writerOutput()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QTextDocument doc;
    QTextCursor(&doc).insertText(text);
    const QByteArray out = rtf::write(doc);
    // The code page stands in the header because it decides what the \'xx bytes mean.
    QVERIFY2(out.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"), out.left(40).constData());
    QVERIFY(out.contains("{\\fonttbl"));
    // The first entry is empty and stands for the automatic colour, so real colours count from 1.
    QVERIFY(out.contains("{\\colortbl ;"));
    QVERIFY(out.contains("\\viewkind4\\uc1"));
    QVERIFY(out.endsWith('}'));
    // The cast matters where char is signed: a byte of 0x80 or more would be negative there and
    // pass the comparison.
    for (char ch : out)
        QVERIFY2(static_cast<unsigned char>(ch) < 0x80, "the writer must stay in 7-bit ASCII");
    QVERIFY2(out.contains(expected), out.constData());
    // The newline belongs to the pattern, so \pard is not counted.
    QCOMPARE(out.count("\\par\n"), 1); // one paragraph: one \\par, not two
}

// With Qt Widgets linked this starts a QApplication, which the QTextEdit test needs.
QTEST_MAIN(TstRtfSchreiben)
#include "tst_rtf_schreiben.moc"
