// The RTF reader: small pieces, whole files that WordPad, Word and LibreOffice wrote, footnotes,
// symbol fonts and links; and no input can break it.
#include "rtf/RtfFields.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"
#include "support/Rtf.h"
#include "support/TextFormat.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

// Feeds RTF to rtf::read and looks at what arrives in a QTextDocument, from single control words
// up to whole files. Most tests are pairs: Qt Test calls the slot ending in _data first, then runs
// its partner once for each row. The class has no fields, and tests that need a document make
// their own, so rows can be added or moved freely. Several tests also write the document out and
// read it again, so they fail when reader and writer disagree. The last pair calls a helper of the
// reader directly, without a document.
class TstRtfLesen : public QObject {
    Q_OBJECT

private slots:
    void readText_data();
    void readText();
    void readCharFormat_data();
    void readCharFormat();
    void readBlockFormat_data();
    void readBlockFormat();
    void readLink_data();
    void readLink();
    void readFailure_data();
    void readFailure();
    void readReplacesEarlierContent();

    void hostileInput_data();
    void hostileInput();
    void everyCutOfAFileLoads();

    void foreignFile_data();
    void foreignFile();

    void footnotes_data();
    void footnotes();
    void footnotesFromLibreOffice();
    void symbolFonts_data();
    void symbolFonts();
    void wordListSymbolsFootnoteAndMergedRow();
    void byteOrderMarkBeforeTheHeader();

    void hyperlinkTarget_data();
    void hyperlinkTarget();
};

// ---- reader on small pieces ---------------------------------------------------------------

void TstRtfLesen::readText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    // \par ends a paragraph and does not open one, so a \par at the very end leaves two blocks
    // here, not three.
    QTest::newRow("final par adds no paragraph") << QByteArray("{\\rtf1 A\\par B\\par}") << "A\nB";
    QTest::newRow("no final par") << QByteArray("{\\rtf1 A\\par B}") << "A\nB";
    QTest::newRow("empty paragraph kept") << QByteArray("{\\rtf1 A\\par\\par B\\par}") << "A\n\nB";
    // \line stays inside the block as U+2028; only the paragraph commands make a new block.
    QTest::newRow("line is not a paragraph") << QByteArray("{\\rtf1 A\\line B}") << "A\u2028B";
    QTest::newRow("page and sect end paragraphs") << QByteArray("{\\rtf1 A\\page B\\sect C}") << "A\nB\nC";
    // The C++ literal gives a backslash followed by a real newline, which counts as \par. A bare
    // newline, as in the next row, is no text at all.
    QTest::newRow("escaped newline is a paragraph") << QByteArray("{\\rtf1 A\\\nB}") << "A\nB";
    QTest::newRow("line ends ignored") << QByteArray("{\\rtf1 A\r\nB\nC}") << "ABC";
    // The end of the input closes whatever is still open, and the text read so far is kept.
    QTest::newRow("missing final brace") << QByteArray("{\\rtf1 A\\par B") << "A\nB";
    // The length is given because the literal holds a NUL: 9 bytes up to the closing brace, the
    // NUL, then 7 bytes of junk make 17. Reading ends with the outermost group, so this NUL does
    // no harm, while one inside the text makes the read fail.
    QTest::newRow("junk after the end") << QByteArray("{\\rtf1 A}\0junk}}{", 17) << "A";
    // The blank after a control word belongs to the word and is not text, hence ABC without
    // blanks.
    QTest::newRow("unknown words skipped") << QByteArray("{\\rtf1 A\\foo B\\bar12 C}") << "ABC";
    // Skipping has to count nested groups; stopping at the first closing brace would let the rest
    // of the group leak into the text.
    QTest::newRow("unknown starred group skipped") << QByteArray("{\\rtf1 A{\\*\\foo X{Y}}B}") << "AB";
    QTest::newRow("known destinations skipped")
        << QByteArray("{\\rtf1{\\info{\\title T}}{\\header H}{\\*\\bkmkstart m}A}") << "A";
    // Of the four braces after \bin3 the first three are raw data and only the fourth closes the
    // group. Counting them as braces would end the document before B.
    QTest::newRow("bin skipped in skipped group") << QByteArray("{\\rtf1 A{\\*\\foo\\bin3 }}}}B}") << "AB";
    QTest::newRow("bin skipped in text") << QByteArray("{\\rtf1 A\\bin2 xyB}") << "AB";
    QTest::newRow("control symbols") << QByteArray("{\\rtf1 \\{\\}\\\\\\~\\-\\_}") << "{}\\\u00A0\u00AD\u2011";
    QTest::newRow("named characters") << QByteArray(
        "{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\tab x}")
                                      << "\u2014\u2013\u2022\u2018\u2019\u201C\u201D\tx";
    // 0x80 and 0x9f tell Windows-1252 from Latin-1, where both are control characters.
    QTest::newRow("hex in ansi") << QByteArray("{\\rtf1\\ansi \\'e4\\'80\\'9f}") << "ä€Ÿ";
    QTest::newRow("ansicpg 1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0}") << "Пр";
    QTest::newRow("mac") << QByteArray("{\\rtf1\\mac \\'8a\\'a5}") << "ä•";
    QTest::newRow("pc") << QByteArray("{\\rtf1\\pc \\'84\\'db}") << "ä█";
    // 0xd5 separates code page 850 from 437: it is the dotless i in the first and a box-drawing
    // character in the second.
    QTest::newRow("pca") << QByteArray("{\\rtf1\\pca \\'84\\'d5}") << "äı";
    // The literal is split because a C++ hex escape takes as many hex digits as follow; the e
    // would otherwise become part of \xdf.
    QTest::newRow("8-bit bytes in text") << QByteArray("{\\rtf1\\ansi Gr\xfc\xdf"
                                                       "e}")
                                         << "Grüße";
    // The font's charset wins over the document's code page.
    const auto withFont = [](int charset, const char* body) {
        // Font 1 gets the charset under test while the document stays at 1252, so a reader that
        // ignored the font would show a different letter in most rows.
        return QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset")
               + QByteArray::number(charset) + " X;}}\\f1 " + body + "}";
    };
    QTest::newRow("fcharset 0") << withFont(0, "\\'e4") << "ä";
    QTest::newRow("fcharset 1 uses the document's") << withFont(1, "\\'e4") << "ä";
    // Needs its own header, since withFont names the font X and the Symbol table is chosen by the
    // name.
    QTest::newRow("fcharset 2 Symbol") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0 \\'61\\'b7}")
                                       << "α•";
    // Without a table for the font the byte is kept in the private use area: 0xF000 + 0x4a =
    // U+F04A.
    QTest::newRow("fcharset 2 other symbol font") << withFont(2, "\\'4a") << "\uF04A";
    QTest::newRow("fcharset 77") << withFont(77, "\\'8a") << "ä";
    // 0x82 is a lead byte and takes 0xa0 with it, while 0xb1 is a half-width character alone.
    // Bytes therefore cannot be decoded one at a time.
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
    // Font 0 names no charset, so after \f0 the same byte 0xc0 is read with the document's code
    // page again.
    QTest::newRow("font back to default") << withFont(204, "\\'c0\\f0\\'c0") << "АÀ";
    // The lead byte has to wait across the line end, which is not text, until its second byte
    // arrives.
    QTest::newRow("double-byte pair split by nothing but hex") << withFont(128, "\\'82\r\n\\'a0") << "あ";
    QTest::newRow("unicode with fallback") << QByteArray("{\\rtf1 \\u8364?x}") << "€x";
    // 65536 - 1279 = 64257 = 0xFB01; RTF writes numbers above 32767 as negative ones.
    QTest::newRow("unicode negative") << QByteArray("{\\rtf1 \\u-1279?}") << "\uFB01";
    // An escape such as \'80 counts as one fallback character, not as its four bytes.
    QTest::newRow("unicode fallback hex counts one") << QByteArray("{\\rtf1 \\u8364\\'80x}") << "€x";
    QTest::newRow("uc2 skips two") << QByteArray("{\\rtf1\\uc2 \\u39764\\'96\\'82x}") << "魔x";
    QTest::newRow("uc0 skips none") << QByteArray("{\\rtf1\\uc0 \\u8364 x}") << "€x";
    QTest::newRow("uc scoped to its group") << QByteArray("{\\rtf1 {\\uc3 \\u65 abcd}\\u66 cd}") << "AdBd";
    // The brace ends the skipping although five characters were announced; otherwise the group
    // structure would be lost.
    QTest::newRow("skipping stops at a brace") << QByteArray("{\\rtf1\\uc5 \\u65{b}c}") << "Abc";
    // The two halves are 55357 = 0xD83D and 56832 = 0xDE00, together U+1F600. The fallback between
    // them must not separate the pair.
    QTest::newRow("surrogate pair") << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << "😀";
    QTest::newRow("lone high surrogate") << QByteArray("{\\rtf1 \\u-10179?x}") << "\uFFFDx";
    QTest::newRow("lone low surrogate") << QByteArray("{\\rtf1 x\\u-8704?}") << "x\uFFFD";
    // The first half has no partner and becomes U+FFFD; the second must still be able to pair with
    // the low half after it.
    QTest::newRow("two high surrogates") << QByteArray("{\\rtf1 \\u55357?\\u55357?\\u56832?}") << "\uFFFD😀";
    // Numbers outside the 16-bit range become the replacement character instead of being cut down
    // to some other letter.
    QTest::newRow("unicode out of range") << QByteArray("{\\rtf1 \\u99999?\\u-99999?}") << "\uFFFD\uFFFD";
    QTest::newRow("upr shows the unicode part")
        << QByteArray("{\\rtf1 {\\upr{ansi}{\\*\\ud{\\u915?amma}}}}") << "Γamma";
    // \v works like other character formatting: it ends with its group or with \v0.
    QTest::newRow("hidden text not shown") << QByteArray("{\\rtf1 a{\\v versteckt}b\\v c\\v0 d}") << "abd";
    QTest::newRow("field result shown") << QByteArray("{\\rtf1 S. {\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}}")
                                        << "S. 3";
    // \pntext and \listtext hold the number as text to show, while \pn only describes the
    // numbering, so its \pntxta must not appear.
    QTest::newRow("list text shown, pn skipped")
        << QByteArray("{\\rtf1{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody{\\pntxta .}}A\\par{\\listtext 2.\\tab}B}")
        << "1.\tA\n2.\tB";
    QTest::newRow("tab after a list's bullet kept")
        << QByteArray("{\\rtf1{\\listtext\\tab \\u8226 \\tab}First item}") << "\t•\tFirst item";
    // Given as hex, a line feed or carriage return neither breaks the paragraph nor enters the
    // text, and a NUL does not fail the read as a raw one does.
    QTest::newRow("control characters from hex dropped") << QByteArray("{\\rtf1 a\\'0a\\'0d\\'00b}") << "ab";
    QTest::newRow("style sheet text not shown") << QByteArray(
        "{\\rtf1{\\stylesheet{\\s1\\b Heading;}}{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}A}")
                                                << "A";
}

void TstRtfLesen::readText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument doc;
    mustRead(rtf, doc);
    // rawText keeps U+2028 and U+00A0 as they are; toPlainText() would turn them into a newline
    // and a blank, and the rows for \line and \~ could not tell the difference.
    QCOMPARE(rawText(doc), text);
}

void TstRtfLesen::readCharFormat_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("value");

    // \deff1 makes the second font the default, so falling back to font 0 by mistake shows up. The
    // colour table starts with an empty entry, the automatic colour, which makes red number 1 and
    // blue number 2.
    const QByteArray head = "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
                            "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
    // pos counts characters of the text from 0, so in rows with x and y, position 1 is the y after
    // the change.
    const auto row = [&](const char* name, const char* body, int pos, int prop, QVariant v) {
        QTest::newRow(name) << head + body + "}" << pos << prop << v;
    };
    const QVariant bold = int(QFont::Bold);
    row("default size 12", "x", 0, QTextFormat::FontPointSize, 12.0);
    row("default font from deff", "x", 0, QTextFormat::FontFamilies, QStringList{"Times New Roman"});
    row("font", "\\f0 x", 0, QTextFormat::FontFamilies, QStringList{"Arial"});
    // \fs counts half points: 19 / 2 = 9.5.
    row("size", "\\fs19 x", 0, QTextFormat::FontPointSize, 9.5);
    row("bold", "\\b x", 0, QTextFormat::FontWeight, bold);
    // An empty QVariant means the property is not set at all. Setting the weight to normal would
    // fail this row, as switching off has to remove the property.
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
    // After \plain the size is the default 12 again, not the 20 points of \fs40.
    row("plain resets", "\\b\\i\\fs40\\f0 x\\plain y", 1, QTextFormat::FontPointSize, 12.0);
    row("plain resets bold", "\\b x\\plain y", 1, QTextFormat::FontWeight, QVariant());
    row("character style", "{\\stylesheet{\\*\\cs5\\i\\cf1 Betont;}}{\\cs5 x}", 0, QTextFormat::FontItalic, true);
    // Style 3 sets no size; it gets 36 half points, 18 points, from style 2, which in turn is
    // based on style 0.
    row("paragraph style character part",
        "{\\stylesheet{\\s0 Normal;}{\\s2\\sbasedon0\\fs36 Titel;}{\\s3\\sbasedon2\\b Unter;}}\\s3 x", 0,
        QTextFormat::FontPointSize, 18.0);
    row("style based on another", "{\\stylesheet{\\s2\\fs36 Titel;}{\\s3\\sbasedon2\\b Unter;}}\\s3 x", 0,
        QTextFormat::FontWeight, bold);
    // The two styles are based on each other. Following the chain must stop, and style 3 must
    // still keep its own italic.
    row("style loop ends", "{\\stylesheet{\\s2\\sbasedon3\\b A;}{\\s3\\sbasedon2\\i B;}}\\s3 x", 0,
        QTextFormat::FontItalic, true);
    // This second colour table replaces the one in head. Its entry 0 has a real colour, so here
    // \cf0 is green and not automatic.
    row("explicit colour table first entry", "{\\colortbl\\red0\\green128\\blue0;}\\cf0 x", 0,
        QTextFormat::ForegroundBrush, QBrush(QColor(0, 128, 0)));
}

void TstRtfLesen::readCharFormat()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, pos);
    QFETCH(int, property);
    QFETCH(QVariant, value);
    QTextDocument doc;
    mustRead(rtf, doc);
    // property() gives an invalid QVariant for a property that is not set, which is what the rows
    // with an empty QVariant compare with.
    QCOMPARE(formatAt(doc, pos).property(property), value);
}

void TstRtfLesen::readBlockFormat_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("value");
    const auto row = [](const char* name, const char* rtf, int block, int prop, QVariant v) {
        QTest::newRow(name) << QByteArray(rtf) << block << prop << v;
    };
    // Twips become pixels at 96 per inch: 1440 / 96 = 15 twips to a pixel, so 600 gives 40. The
    // other indents and spaces follow the same rule.
    row("left indent in pixels", "{\\rtf1\\li600 x}", 0, QTextFormat::BlockLeftMargin, 40.0);
    row("right indent", "{\\rtf1\\ri300 x}", 0, QTextFormat::BlockRightMargin, 20.0);
    row("first line", "{\\rtf1\\fi-300 x}", 0, QTextFormat::TextIndent, -20.0);
    row("space before", "{\\rtf1\\sb240 x}", 0, QTextFormat::BlockTopMargin, 16.0);
    row("space after", "{\\rtf1\\sa120 x}", 0, QTextFormat::BlockBottomMargin, 8.0);
    row("centre", "{\\rtf1\\qc x}", 0, QTextFormat::BlockAlignment, int(Qt::AlignHCenter));
    row("right", "{\\rtf1\\qr x}", 0, QTextFormat::BlockAlignment, int(Qt::AlignRight));
    row("justify", "{\\rtf1\\qj x}", 0, QTextFormat::BlockAlignment, int(Qt::AlignJustify));
    // Left is the default, so \ql removes the alignment instead of storing one.
    row("left", "{\\rtf1\\qc\\ql x}", 0, QTextFormat::BlockAlignment, QVariant());
    // With \slmult1 the value is in 240ths of a line: 360 / 240 = 150 percent.
    row("multiple line spacing", "{\\rtf1\\sl360\\slmult1 x}", 0, QTextFormat::LineHeight, 150.0);
    // The sign decides the type: a negative \sl is an exact height, a positive one without
    // \slmult1, as in the next row, a minimum.
    row("exact line spacing", "{\\rtf1\\sl-300\\slmult0 x}", 0, QTextFormat::LineHeightType,
        int(QTextBlockFormat::FixedHeight));
    row("at-least line spacing", "{\\rtf1\\sl300 x}", 0, QTextFormat::LineHeightType,
        int(QTextBlockFormat::MinimumHeight));
    row("keep", "{\\rtf1\\keep x}", 0, QTextFormat::BlockNonBreakableLines, true);
    // \qr comes after the text but before \par, so the block format may only be settled when the
    // paragraph ends.
    row("properties at the paragraph end count", "{\\rtf1 x\\qr\\par}", 0, QTextFormat::BlockAlignment,
        int(Qt::AlignRight));
    row("pard resets", "{\\rtf1\\qc\\li600 x\\par\\pard y}", 1, QTextFormat::BlockLeftMargin, QVariant());
    // \par alone resets nothing; the next paragraph takes over the alignment until \pard.
    row("properties carry without pard", "{\\rtf1\\qc x\\par y}", 1, QTextFormat::BlockAlignment,
        int(Qt::AlignHCenter));
    // The break is stored as a property of the block after it, hence block 1 and not 0.
    row("page break starts the next page", "{\\rtf1 x\\page y}", 1, QTextFormat::PageBreakPolicy,
        int(QTextFormat::PageBreak_AlwaysBefore));
    row("paragraph style", "{\\rtf1{\\stylesheet{\\s1\\qc\\sa240 Titel;}}\\pard\\s1 x}", 0,
        QTextFormat::BlockBottomMargin, 16.0);
}

void TstRtfLesen::readBlockFormat()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, block);
    QFETCH(int, property);
    QFETCH(QVariant, value);
    QTextDocument doc;
    mustRead(rtf, doc);
    QCOMPARE(doc.findBlockByNumber(block).blockFormat().property(property), value);
}

void TstRtfLesen::readLink_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("href");
    // The instruction sits in a nested group with a control word of its own, so its text has to be
    // collected across groups.
    QTest::newRow("word") << QByteArray(
        "{\\rtf1 {\\field{\\*\\fldinst {\\rtlch HYPERLINK \"https://a.de/x\" }}{\\fldrslt {\\ul Link}}}}")
                          << "https://a.de/x";
    // Four backslashes in C++ are two in the RTF, which stand for one in the instruction: \o
    // "Tipp". The first quoted string is thus the switch's argument and not the target.
    QTest::newRow("switches") << QByteArray(
        "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \\\\o \"Tipp\" \"http://b\"}{\\fldrslt Link}}}")
                              << "http://b";
    QTest::newRow("anchor") << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \\\\l \"teil2\"}{\\fldrslt Link}}}")
                            << "#teil2";
    QTest::newRow("unquoted") << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK http://c/d }{\\fldrslt Link}}}")
                              << "http://c/d";
    // \plain resets the character formatting, but the link belongs to the field and must outlast
    // it.
    QTest::newRow("plain inside the result keeps the link")
        << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://e\"}{\\fldrslt \\plain Link}}}") << "http://e";
}

void TstRtfLesen::readLink()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, href);
    QTextDocument doc;
    mustRead(rtf, doc);
    // Only the field's result is text; the instruction must not appear.
    QCOMPARE(doc.toPlainText(), QStringLiteral("Link"));
    const QTextCharFormat f = formatAt(doc, 1);
    QVERIFY(f.isAnchor());
    QCOMPARE(f.anchorHref(), href);
}

void TstRtfLesen::readFailure_data()
{
    // looksLikeRtf judges only how the bytes begin. The last four rows begin like RTF, and the
    // full read still has to refuse them.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("looksLikeRtf");
    QTest::newRow("plain text") << QByteArray("Hallo Welt") << false;
    QTest::newRow("empty") << QByteArray() << false;
    // The byte-order mark is skipped, but what follows lacks the opening brace.
    QTest::newRow("byte order mark before plain text") << QByteArray("\xEF\xBB\xBFrtf1 x}") << false;
    QTest::newRow("blank first") << QByteArray(" {\\rtf1 x}") << false;
    QTest::newRow("upper case") << QByteArray("{\\RTF1 x}") << false;
    QTest::newRow("broken header word") << QByteArray("{\\rtfx x}") << true;
    QTest::newRow("broken header number") << QByteArray("{\\rtf1x x}") << true;
    // The explicit length carries the bytes behind the NUL along; without it the array would end
    // at the NUL and the row would test something else.
    QTest::newRow("NUL in the text") << QByteArray("{\\rtf1 ab\0cd}", 12) << true;
    QTest::newRow("binary junk") << QByteArray("{\\rtf1 \x01\x02\x03\x04\xff\xfe}") << true;
}

void TstRtfLesen::readFailure()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, looksLikeRtf);
    QCOMPARE(rtf::looksLikeRtf(bytes), looksLikeRtf);
    QTextDocument doc;
    // Old content is put in first so that a failed read can be seen to clear the document and not
    // leave it as it was.
    QTextCursor(&doc).insertText(QStringLiteral("alter Inhalt"));
    const rtf::ReadResult r = rtf::read(bytes, doc);
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    QVERIFY(doc.isEmpty());
}

void TstRtfLesen::readReplacesEarlierContent()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("alt"));
    c.insertBlock();
    c.insertText(QStringLiteral("alt"));
    mustRead("{\\rtf1 neu}", doc);
    QCOMPARE(doc.toPlainText(), QStringLiteral("neu"));
    // The load must leave no undo step, or undo would bring the earlier content back.
    QVERIFY(doc.isUndoAvailable() == false);
}

// ---- nothing breaks it --------------------------------------------------------------------

void TstRtfLesen::hostileInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const int deep = 100000;
    // Each open brace is one more level to keep. A reader that called itself for each group could
    // run out of stack at this depth.
    QTest::newRow("groups nested 100,000 deep")
        << "{\\rtf1 " + QByteArray(deep, '{') + "x" + QByteArray(deep, '}') + "y}"
        << "xy";
    QTest::newRow("100,000 open braces, never closed") << "{\\rtf1 a" + QByteArray(deep, '{') + "b"
                                                       << "ab";
    QTest::newRow("more closing than opening") << "{\\rtf1 a}" + QByteArray(1000, '}') << "a";
    // The length is cut to the bytes that are there, so the rest of the file counts as binary data
    // and b and c are lost.
    QTest::newRow("bin longer than the file") << QByteArray("{\\rtf1 a\\bin999999999 bc}") << "a";
    // A negative length skips nothing, so b is still text.
    QTest::newRow("bin negative") << QByteArray("{\\rtf1 a\\bin-5 b}") << "ab";
    QTest::newRow("30-digit numbers") << QByteArray(
        "{\\rtf1\\fs999999999999999999999999999999 \\li-999999999999999999999999999999 "
        "\\uc999999999999999999999999999999 a\\u999999999999999999999999999999 b}")
                                      << "a\uFFFD";
    // The name and its 123 are one unknown word; cutting the name at some length and reading the
    // rest as text would show here.
    QTest::newRow("100-letter control word") << "{\\rtf1 a\\" + QByteArray(100, 'q') + "123 b}"
                                             << "ab";
    QTest::newRow("backslash at the end") << QByteArray("{\\rtf1 a\\") << "a";
    QTest::newRow("hex cut") << QByteArray("{\\rtf1 a\\'4") << "a";
    // Only the \' is dropped when no hex digits follow; both z remain as text.
    QTest::newRow("hex invalid") << QByteArray("{\\rtf1 a\\'zz}") << "azz";
    // Font numbers may be anything an int can hold, so they cannot serve directly as positions in
    // an array.
    QTest::newRow("huge font number") << QByteArray(
        "{\\rtf1{\\fonttbl{\\f2147483647 A;}}\\f2147483647 x\\f-2147483648 y}")
                                      << "xy";
    // Indexes below zero or past the end of the table must not reach into it.
    QTest::newRow("colour index beyond the table") << QByteArray("{\\rtf1\\cf99999\\cb-3 x}") << "x";
    // Data that gives no picture leaves no U+FFFC behind either.
    QTest::newRow("picture with broken data") << QByteArray("{\\rtf1 {\\pict\\pngblip 89504e47zz}x}") << "x";
    QTest::newRow("cut inside a picture") << QByteArray("{\\rtf1 a{\\pict\\pngblip 8950") << "a";
    QTest::newRow("field without result") << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"") << "";
    // Outside a field the result is ordinary text, while an instruction is still not shown.
    QTest::newRow("fldrslt outside a field") << QByteArray("{\\rtf1 {\\fldrslt a}{\\fldinst b}c}") << "ac";
    // 100 MB that is one skipped group: time and memory must follow the bytes, not explode.
    QTest::newRow("100 MB") << "{\\rtf1 a{\\*\\foo " + QByteArray(100 * 1024 * 1024, 'x') + "}b{\\v "
                                   + QByteArray(1024 * 1024, 'y') + "}}"
                            << "ab";
}

void TstRtfLesen::hostileInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QTextDocument doc;
    mustRead(bytes, doc);
    QCOMPARE(rawText(doc), text);
    // What was read is written and read once more, so odd input must not become a document that
    // our own writer cannot save.
    QTextDocument again;
    mustRead(rtf::write(doc), again);
    QCOMPARE(rawText(again), text);
}

void TstRtfLesen::everyCutOfAFileLoads()
{
    const QByteArray whole = readFile(fixture(QStringLiteral("word-magier.rtf")));
    QVERIFY(!whole.isEmpty());
    // A lambda keeps the document for the whole file out of the way of those in the loop.
    const QString full = [&] {
        QTextDocument d;
        rtf::read(whole, d);
        return d.toPlainText();
    }();
    // The first cut is 5 bytes long, just {\rtf, and already has to load. After that come 12, 19
    // and so on: a step of 7 samples the lengths to keep the run short.
    for (qsizetype n = 5; n <= whole.size(); n += 7) {
        QTextDocument doc;
        const rtf::ReadResult r = rtf::read(whole.left(n), doc);
        QVERIFY2(r.ok, qPrintable(QStringLiteral("cut at %1: %2").arg(n).arg(r.error)));
        // What was read is the beginning of the whole text, at most missing its last paragraph's tail;
        // a table cut inside a row may end in an empty cell more than the whole file has.
        const auto letters = [](const QString& t) { return t.simplified().remove(u' ').size(); };
        const QString got = doc.toPlainText();
        // Only the number of characters without white space is compared, not the text itself, so
        // additional empty cells do not count against a cut.
        QVERIFY2(letters(got) <= letters(full), qPrintable(QString::number(n)));
    }
}

// ---- whole files from other programs ------------------------------------------------------

void TstRtfLesen::foreignFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<QString>("boldWord");
    QTest::addColumn<QString>("italicWord");
    QTest::addColumn<QString>("link");

    // Bullets are expected as text at the start of the paragraph, followed by a tab, because the
    // reader takes them from the list text in the file.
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
    // The last paragraph is an embedded object, which QTextDocument holds as the single character
    // U+FFFC.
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
    // Subscript and superscript are formatting only, so H2O and x2 arrive as plain digits in the
    // text.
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

void TstRtfLesen::foreignFile()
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

    // toPlainText() replaces each block separator with one newline, so an index into this string
    // is also a position in the document.
    const QString text = doc.toPlainText();
    const int b = int(text.indexOf(boldWord));
    // Without this check a missing word would give -1 and the format would be taken from the wrong
    // place.
    QVERIFY(b >= 0);
    QCOMPARE(formatAt(doc, b).fontWeight(), int(QFont::Bold));
    // The character right after the word must be normal again, which catches bold that runs on
    // past its group.
    QCOMPARE(formatAt(doc, b + int(boldWord.size())).fontWeight(), int(QFont::Normal));
    const int i = int(text.indexOf(italicWord));
    QVERIFY(i >= 0);
    QVERIFY(formatAt(doc, i).fontItalic());
    // The WordPad row has no link, so there is nothing to search for.
    if (!link.isEmpty()) {
        bool found = false;
        // Formats belong to fragments, the runs of equal formatting in a block. It is enough that
        // one of them carries the address.
        for (QTextBlock blk = doc.begin(); blk.isValid(); blk = blk.next())
            for (auto it = blk.begin(); !it.atEnd(); ++it)
                found = found || it.fragment().charFormat().anchorHref() == link;
        QVERIFY(found);
    }

    // And what we make of it survives our own writer unchanged.
    QTextDocument again;
    // Only the paragraphs' texts are compared after the round trip, not their formatting.
    roundTrip(doc, again);
    QCOMPARE(blockTexts(again), paragraphs);
}

// ---- footnotes ------------------------------------------------------------------------------

void TstRtfLesen::footnotes_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    // In the expected text a slash separates paragraphs. The notes follow at the end behind a line
    // of underscores, numbered in the order of their marks.
    QTest::newRow("Word: mark in the note") << QByteArray(
        "{\\rtf1 Stern{\\super\\chftn}{\\footnote\\pard\\plain\\fs20{\\super\\chftn} Hoffnung.} leuchtet.\\par}")
                                            << "Stern1 leuchtet./__________/1 Hoffnung.";
    // Neither note holds a \chftn of its own, so the reader puts the number and a blank in front.
    // The starred form of \footnote is accepted too.
    QTest::newRow("no mark in the note: numbered anyway")
        << QByteArray("{\\rtf1 A{\\chftn}{\\*\\footnote Eins}B{\\chftn}{\\*\\footnote Zwei}}")
        << "A1B2/__________/1 Eins/2 Zwei";
    // The note's own \chftn is used, so no second number may be added; its tab and its second
    // paragraph are kept.
    QTest::newRow("note of two paragraphs")
        << QByteArray("{\\rtf1 A\\chftn{\\footnote\\chftn\\tab X\\par Y}}") << "A1/__________/1\tX/Y";
    // A note still open when the bytes end has to be written out all the same.
    QTest::newRow("cut inside the note") << QByteArray("{\\rtf1 A\\chftn{\\footnote Rest") << "A1/__________/1 Rest";
    // Hidden text covers the mark and the note, and with no note left the line of underscores is
    // missing too.
    QTest::newRow("hidden note stays hidden") << QByteArray("{\\rtf1 A{\\v\\chftn{\\footnote geheim}}B}") << "AB";
    // The inner note is dropped as a whole, and Z after it still belongs to the outer one.
    QTest::newRow("note inside a note is not shown twice")
        << QByteArray("{\\rtf1 A\\chftn{\\footnote X{\\footnote Y}Z}}") << "A1/__________/1 XZ";
}

void TstRtfLesen::footnotes()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument doc;
    mustRead(rtf, doc);
    QCOMPARE(shapeOf(doc), text);
}

void TstRtfLesen::footnotesFromLibreOffice()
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
    // "Vorher" has six letters, so adding 6 gives the position of the digit behind it.
    const int mark = int(plain.indexOf(QStringLiteral("Vorher1"))) + 6;
    QCOMPARE(formatAt(doc, mark).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    const double body = formatAt(doc, 0).fontPointSize();
    const int note = int(plain.indexOf(QStringLiteral("Die erste")));
    // The note must keep the smaller size from the file. Taking over the size of the body text
    // would fail here.
    QVERIFY2(formatAt(doc, note).fontPointSize() < body,
             qPrintable(QStringLiteral("%1 < %2").arg(formatAt(doc, note).fontPointSize()).arg(body)));
}

// ---- symbol fonts ---------------------------------------------------------------------------

void TstRtfLesen::symbolFonts_data()
{
    QTest::addColumn<QByteArray>("font"); // the font table entry of \f1
    QTest::addColumn<QByteArray>("text"); // written in \f1
    QTest::addColumn<QString>("shown");
    QTest::newRow("Symbol bullet") << QByteArray("\\fcharset2 Symbol") << QByteArray("\\'b7") << "•";
    // The name alone is enough for Symbol: some files declare it with charset 0 or, as in the next
    // row, with none.
    QTest::newRow("Symbol declared as ANSI") << QByteArray("\\fcharset0 Symbol") << QByteArray("\\'b7") << "•";
    QTest::newRow("Symbol without charset") << QByteArray("\\fnil Symbol") << QByteArray("\\'b7") << "•";
    // The same bytes would be ordinary letters and signs in a text font; a, b, g and W stand for
    // alpha, beta, gamma and capital omega.
    QTest::newRow("Symbol Greek and math")
        << QByteArray("\\fcharset2 Symbol") << QByteArray("abgW\\'a5\\'b9\\'d6\\'ce") << "αβγΩ∞≠√∈";
    // 65536 - 3913 = 61623 = 0xF0B7. The low byte 0xb7 is the font's own code, which is the bullet
    // again.
    QTest::newRow("Symbol as Unicode private use")
        << QByteArray("\\fcharset2 Symbol") << QByteArray("\\u-3913?") << "•";
    // 0xa7 is the small square here, so Symbol and Wingdings need a table each.
    QTest::newRow("Wingdings small square") << QByteArray("\\fcharset2 Wingdings") << QByteArray("\\'a7") << "▪";
    QTest::newRow("Wingdings declared as ANSI") << QByteArray("\\fcharset0 Wingdings") << QByteArray("\\'a7") << "▪";
    QTest::newRow("Wingdings l, arrow, check, diamond")
        << QByteArray("\\fcharset2 Wingdings") << QByteArray("l\\'d8\\'fcv\\'71") << "●➢✓❖❑";
    QTest::newRow("Wingdings numbers") << QByteArray("\\fcharset2 Wingdings") << QByteArray("\\'81\\'8c") << "①❶";
    // Word uses this o as a bullet. The font is not a symbol font, so the letter stays.
    QTest::newRow("Courier New o is an o") << QByteArray("\\fcharset0 Courier New") << QByteArray("o") << "o";
    // LibreOffice drops the font and writes the symbol font's code as Unicode private use.
    QTest::newRow("private use in a text font: Symbol's bullet")
        << QByteArray("\\fcharset0 Arial") << QByteArray("{\\listtext\\u61623?}") << "•";
    // 61607 = 0xF0A7. The font gives no hint here, so the code itself has to decide: 0xb7 is taken
    // as Symbol's bullet and 0xa7 as Wingdings' square.
    QTest::newRow("private use in a text font: Wingdings' square")
        << QByteArray("\\fcharset0 Arial") << QByteArray("{\\listtext\\u61607?}") << "▪";
    // The same code as in the list text, but outside \listtext it may be a character meant as it
    // stands, so it is left alone.
    QTest::newRow("private use in body text stays")
        << QByteArray("\\fcharset0 Arial") << QByteArray("\\u61623?") << "\uF0B7";
    QTest::newRow("other symbol font stays private")
        << QByteArray("\\fcharset2 Marlett") << QByteArray("\\'61") << "\uF061";
}

void TstRtfLesen::symbolFonts()
{
    QFETCH(QByteArray, font);
    QFETCH(QByteArray, text);
    QFETCH(QString, shown);
    QTextDocument doc;
    // The symbols stand in a group of their own and the x behind it is in font 0, so a symbol font
    // that outlived its group would change the x.
    mustRead("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1" + font + ";}}{\\f1 " + text + "}x}", doc);
    QCOMPARE(doc.toPlainText(), shown + u'x');
    // What is shown comes back the same through our writer.
    QTextDocument again;
    // The symbols are Unicode characters by now. Writing them must not lead to a font table that
    // changes them a second time.
    roundTrip(doc, again);
    QCOMPARE(again.toPlainText(), shown + u'x');
}

void TstRtfLesen::wordListSymbolsFootnoteAndMergedRow()
{
    // Written by hand the way Word writes: list text in Symbol, Courier New and Wingdings,
    // a footnote, hidden text, and a table whose definitions follow the cells.
    QTextDocument doc;
    mustRead(readFile(fixture(QStringLiteral("word-liste-fussnote.rtf"))), doc);
    // The table stands in brackets, with a bar between cells and a semicolon between rows; ^1x2
    // marks the merged cell, one row high and two columns wide.
    QCOMPARE(shapeOf(doc), QStringLiteral("Die Karte zeigt den Stern1./•\tHoffnung/o\tHeilung/▪\tInspiration/➢\tWeg/"
                                          "[Position|Karte;Zukunft^1x2]/Ende./__________/1 Nach alter Überlieferung."));
    QTextTable* t = firstTable(doc);
    // firstTable may find none, and t is used right after this.
    QVERIFY(t);
    // The shape above says nothing about colours, so the shading of the first cell is checked
    // separately.
    QCOMPARE(t->cellAt(0, 0).format().background().color(), QColor(255, 255, 0));
}

void TstRtfLesen::byteOrderMarkBeforeTheHeader()
{
    // The blank after the bold group follows a brace and not a control word, so it is text, unlike
    // the one after \b.
    const QByteArray bytes = "\xEF\xBB\xBF{\\rtf1\\ansi {\\b Fett} \\'e4}";
    QVERIFY(rtf::looksLikeRtf(bytes));
    QTextDocument doc;
    mustRead(bytes, doc);
    QCOMPARE(doc.toPlainText(), QStringLiteral("Fett ä"));
    QCOMPARE(formatAt(doc, 0).fontWeight(), int(QFont::Bold));
}

// ---- the pure parts of the reader ----------------------------------------------------------

void TstRtfLesen::hyperlinkTarget_data()
{
    // Instructions are given here as they look once the RTF is decoded, with a single backslash
    // before a switch.
    QTest::addColumn<QString>("instruction");
    QTest::addColumn<QString>("target");
    // Inside quotes blanks belong to the target; without quotes, as in the next row, it ends at
    // the first one.
    QTest::newRow("quoted") << R"(HYPERLINK "https://example.org/a b")"
                            << "https://example.org/a b";
    QTest::newRow("bare, blanks around") << "  HYPERLINK   https://example.org/x  "
                                         << "https://example.org/x";
    QTest::newRow("any case") << R"(hyperlink "datei.rtf")"
                              << "datei.rtf";
    QTest::newRow("anchor in the document") << R"(HYPERLINK \l "Anker")"
                                            << "#Anker";
    // File and anchor are joined with #, whereas an anchor alone gives just # and its name.
    QTest::newRow("file and anchor") << R"(HYPERLINK "datei.rtf" \l "Teil")"
                                     << "datei.rtf#Teil";
    // \o takes the string after it as a tooltip, so that string must not be taken for the target.
    // \m in the next row takes nothing, and there the first string is the target.
    QTest::newRow("switch with an argument") << R"(HYPERLINK \o "Tipp" "https://x.org")"
                                             << "https://x.org";
    QTest::newRow("switch without one") << R"(HYPERLINK \m "https://x.org")"
                                        << "https://x.org";
    // A missing end quote takes the rest of the instruction, so a damaged field still yields its
    // address.
    QTest::newRow("quote not closed") << R"(HYPERLINK "https://x.org)"
                                      << "https://x.org";
    // Other kinds of field yield an empty target, and so does HYPERLINK with nothing after it.
    QTest::newRow("another field") << "PAGEREF _Toc1 \\h"
                                   << "";
    QTest::newRow("no target") << "HYPERLINK"
                               << "";
}

void TstRtfLesen::hyperlinkTarget()
{
    QFETCH(QString, instruction);
    QFETCH(QString, target);
    QCOMPARE(rtf::detail::hyperlinkTarget(instruction), target);
}

// Q_OBJECT is used in a .cpp file, so the moc output has to be included below, after the class is
// complete.
QTEST_MAIN(TstRtfLesen)
#include "tst_rtf_lesen.moc"
