/*
 * Turns a text document into RTF bytes, writing the body first and the header last. The walk goes
 * from frames to tables, cells, paragraphs and fragments, and appends everything to one output
 * buffer. On the way each font and colour gets an index the first time it is met, so the two
 * tables can be written only when the body is complete; the header is then put in front. Two
 * pieces of shared state must follow every write: the formatting the reader has at this point, so
 * that only changes are written, and whether the last thing written was a control word that still
 * needs a delimiter.
 */
#include "rtf/RtfWriter.h"

#include "rtf/RtfCodepages.h"
#include "rtf/RtfProperties.h"
#include "rtf/RtfUnits.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace rtf {

namespace {

// Width a table is given when its columns have no width of their own: a page's text width.
constexpr int kTableWidth = 9360;

// Character formatting in RTF's own terms: sizes in half-points, fonts and colours as table
// indexes. The defaults are what the reader starts with, so a fresh value and an untouched reader
// agree.
struct Props {
    int font = 0;
    int fs = 24;
    int fg = 0; // colour table index, 0: automatic
    int bg = 0;
    bool bold = false, italic = false, strike = false;
    QTextCharFormat::UnderlineStyle underline = QTextCharFormat::NoUnderline;
    QTextCharFormat::VerticalAlignment valign = QTextCharFormat::AlignNormal;
    int caps = 0; // 1 all capitals, 2 small capitals
};

// Good for one run: the output, the indexes and the current formatting all build up and are not
// reset. The document and the properties are held by reference and must outlive the object.
class Writer {
public:
    Writer(const QTextDocument& doc, const DocumentProperties& properties) : doc_(doc), properties_(properties)
    {
        defaultFamily_ = doc.defaultFont().family();
        const double pt = doc.defaultFont().pointSizeF();
        defaultFs_ = pt > 0 ? int(std::lround(pt * 2)) : 24;
        // The default family has to be the first one registered. That makes it font 0, which the
        // header's \deff0 names and which propsOf falls back to when a format has no family.
        fontIndex(defaultFamily_);
        // What a reader assumes before the first formatting word: font 0 at 12 pt.
        cur_.fs = 24;
    }

    QByteArray run();

private:
    void word(const char* w)
    {
        out_ += '\\';
        out_ += w;
        delim_ = true;
    }
    void word(const char* w, long long n)
    {
        out_ += '\\';
        out_ += w;
        number(n);
        delim_ = true;
    }
    void number(long long n)
    {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, n);
        out_.append(buf, r.ptr - buf);
    }
    void text(QStringView s, bool inInstruction = false);
    // Exactly two digits follow \', so the reader knows where the escape ends and no blank is
    // needed after it: 0xE9 gives \'e9.
    void hexByte(int b)
    {
        static const char digits[] = "0123456789abcdef";
        out_ += "\\'";
        out_ += digits[(b >> 4) & 15];
        out_ += digits[b & 15];
        delim_ = false;
    }

    const Props& propsFor(const QTextFragment& fragment);
    Props propsOf(const QTextCharFormat& f);
    void switchTo(const Props& p);
    void paragraph(const QTextBlock& block, int level, const char* ending);
    void flow(QTextFrame::iterator it, int level, const char* lastEnding);
    void table(const QTextTable& t, int level);
    QByteArray rowDefinition(const QTextTable& t, int row, const std::vector<int>& edges);
    void image(const QTextImageFormat& f);
    int fontIndex(const QString& family);
    int colorIndex(const QBrush& brush);

    const QTextDocument& doc_;
    const DocumentProperties& properties_;
    QByteArray out_;
    bool delim_ = false; // a control word was written last: text needs a blank first
    QString defaultFamily_;
    int defaultFs_ = 24;
    QHash<QString, int> fontIndex_;
    QStringList fonts_;
    QHash<QRgb, int> colorIndex_;
    QList<QRgb> colors_;
    // Keyed by the document's format index, so each distinct character format is translated once.
    QHash<int, Props> propsByFormat_;
    // The formatting a reader has after all bytes written so far. Anything that opens or closes a
    // group around switchTo has to save and restore it, as the reader does.
    Props cur_;
};

int Writer::fontIndex(const QString& family)
{
    auto it = fontIndex_.constFind(family);
    if (it != fontIndex_.constEnd())
        return *it;
    const int i = int(fonts_.size());
    fonts_.append(family);
    fontIndex_.insert(family, i);
    return i;
}

// Indexes start at 1 because entry 0 of the table is the automatic colour: the index is the list's
// size after appending, so the first colour gets 1. Alpha is forced to opaque, so colours that
// differ only in transparency share an entry.
int Writer::colorIndex(const QBrush& brush)
{
    if (brush.style() == Qt::NoBrush)
        return 0;
    const QRgb rgb = brush.color().rgb() | 0xFF000000u;
    auto it = colorIndex_.constFind(rgb);
    if (it != colorIndex_.constEnd())
        return *it;
    colors_.append(rgb);
    const int i = int(colors_.size());
    colorIndex_.insert(rgb, i);
    return i;
}

// Not a pure conversion: it registers the format's font and colours, so it must run before the
// header is built.
Props Writer::propsOf(const QTextCharFormat& f)
{
    Props p;
    QString family;
    const QVariant families = f.property(QTextFormat::FontFamilies);
    if (families.isValid())
        family = families.toStringList().value(0);
    if (family.isEmpty())
        family = f.stringProperty(QTextFormat::FontFamily);
    p.font = family.isEmpty() ? 0 : fontIndex(family);
    if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
        p.fs = int(std::lround(f.fontPointSize() * 2));
    else if (f.hasProperty(QTextFormat::FontPixelSize) && f.intProperty(QTextFormat::FontPixelSize) > 0)
        p.fs = int(std::lround(f.intProperty(QTextFormat::FontPixelSize) * 1.5));
    else
        p.fs = defaultFs_;
    p.fs = std::clamp(p.fs, 2, 3276);
    p.bold = f.fontWeight() >= QFont::DemiBold;
    p.italic = f.fontItalic();
    p.strike = f.fontStrikeOut();
    p.underline = f.underlineStyle();
    if (p.underline == QTextCharFormat::NoUnderline && f.fontUnderline())
        p.underline = QTextCharFormat::SingleUnderline;
    p.valign = f.verticalAlignment();
    const auto caps = f.fontCapitalization();
    p.caps = caps == QFont::AllUppercase ? 1 : caps == QFont::SmallCaps ? 2 : 0;
    p.fg = colorIndex(f.foreground());
    p.bg = colorIndex(f.background());
    return p;
}

// The reference points into the hash and holds only until the next insertion; switchTo copies the
// value at once.
const Props& Writer::propsFor(const QTextFragment& fragment)
{
    const int index = fragment.charFormatIndex();
    auto it = propsByFormat_.constFind(index);
    if (it == propsByFormat_.constEnd())
        it = propsByFormat_.insert(index, propsOf(fragment.charFormat()));
    return *it;
}

// Writes only the differences between the wanted formatting and the reader's, then records the new
// state. Skipping that last step would make later fragments repeat or miss changes.
void Writer::switchTo(const Props& p)
{
    Props& c = cur_;
    if (p.font != c.font)
        word("f", p.font);
    if (p.fs != c.fs)
        word("fs", p.fs);
    if (p.bold != c.bold)
        word(p.bold ? "b" : "b0");
    if (p.italic != c.italic)
        word(p.italic ? "i" : "i0");
    if (p.underline != c.underline) {
        switch (p.underline) {
        case QTextCharFormat::NoUnderline: word("ulnone"); break;
        case QTextCharFormat::DotLine: word("uld"); break;
        case QTextCharFormat::DashUnderline: word("uldash"); break;
        case QTextCharFormat::DashDotLine: word("uldashd"); break;
        case QTextCharFormat::DashDotDotLine: word("uldashdd"); break;
        case QTextCharFormat::WaveUnderline:
        case QTextCharFormat::SpellCheckUnderline: word("ulwave"); break;
        default: word("ul"); break;
        }
    }
    if (p.strike != c.strike)
        word(p.strike ? "strike" : "strike0");
    if (p.valign != c.valign) {
        if (p.valign == QTextCharFormat::AlignSuperScript)
            word("super");
        else if (p.valign == QTextCharFormat::AlignSubScript)
            word("sub");
        else
            word("nosupersub");
    }
    // \caps and \scaps are separate switches for the reader, so the old one is turned off before
    // the new one goes on: from all capitals to small capitals gives \caps0\scaps.
    if (p.caps != c.caps) {
        if (c.caps == 1)
            word("caps0");
        else if (c.caps == 2)
            word("scaps0");
        if (p.caps == 1)
            word("caps");
        else if (p.caps == 2)
            word("scaps");
    }
    if (p.fg != c.fg)
        word("cf", p.fg);
    if (p.bg != c.bg) {
        // Word reads the shading, LibreOffice and WordPad the highlight.
        word("chcbpat", p.bg);
        word("highlight", p.bg);
    }
    c = p;
}

void Writer::text(QStringView s, bool inInstruction)
{
    for (const QChar qc : s) {
        const char16_t ch = qc.unicode();
        if (ch >= 0x20 && ch < 0x7F) {
            if (ch == '\\' || ch == '{' || ch == '}') {
                out_ += '\\';
                out_ += char(ch);
                delim_ = false;
                continue;
            }
            // A quote would end the quoted address of the HYPERLINK instruction early, so it goes
            // out percent-encoded.
            if (inInstruction && ch == '"') {
                out_ += "%22";
                continue;
            }
            // The reader swallows one blank after a control word. The delimiter is therefore
            // written even when the text itself starts with a blank; otherwise that blank would be
            // lost.
            if (delim_) {
                out_ += ' ';
                delim_ = false;
            }
            out_ += char(ch);
            continue;
        }
        switch (ch) {
        case u'\t': word("tab"); continue;
        case 0x2028: word("line"); continue;
        case 0x00A0:
            out_ += "\\~";
            delim_ = false;
            continue;
        case 0x00AD:
            out_ += "\\-";
            delim_ = false;
            continue;
        case 0x2011:
            out_ += "\\_";
            delim_ = false;
            continue;
        // The object character only marks the place of an image, which paragraph writes itself,
        // and paragraph ends come from the block structure, so neither leaves anything in the
        // text.
        case QChar::ObjectReplacementCharacter:
        case 0x2029: continue;
        default: break;
        }
        if (ch < 0x20 || ch == 0x7F)
            continue; // control characters have no place in a text
        const int b = detail::windows1252Byte(ch);
        if (b >= 0) {
            hexByte(b);
            continue;
        }
        // Surrogates go out one by one, each as its own \u: that is how RTF writes them.
        out_ += "\\u";
        number(ch > 0x7FFF ? int(ch) - 0x10000 : int(ch));
        out_ += '?';
        delim_ = false;
    }
}

// An image that can't be found, decoded or encoded is left out without a trace; nothing is written
// until all of that has succeeded.
void Writer::image(const QTextImageFormat& f)
{
    const QVariant res = doc_.resource(QTextDocument::ImageResource, QUrl(f.name()));
    QImage img;
    QByteArray png;
    const char* blip = "\\pngblip";
    if (res.typeId() == QMetaType::QImage)
        img = res.value<QImage>();
    else if (res.typeId() == QMetaType::QPixmap)
        img = res.value<QPixmap>().toImage();
    else if (res.typeId() == QMetaType::QByteArray) {
        // PNG and JPEG bytes go into the file as they are.
        const QByteArray raw = res.toByteArray();
        if (raw.startsWith("\x89PNG\r\n\x1a\n")) {
            png = raw;
        } else if (raw.startsWith("\xFF\xD8\xFF")) {
            png = raw;
            blip = "\\jpegblip";
        }
        // Decoded even when the bytes are passed through, because the pixel size is needed below.
        // Data in another format that Qt can read leaves png empty and is encoded as PNG further
        // down.
        img.loadFromData(raw);
        if (img.isNull())
            png.clear();
    }
    if (img.isNull())
        return;
    if (png.isEmpty()) {
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        if (!img.save(&buf, "PNG"))
            return;
    }
    // A width or height missing in the format is taken from the image on its own, without scaling
    // by the other. The goal sizes are in twips: 200 px gives 3000.
    const double w = f.width() > 0 ? f.width() : img.width();
    const double h = f.height() > 0 ? f.height() : img.height();
    out_ += "{\\pict";
    out_ += blip;
    word("picw", img.width());
    word("pich", img.height());
    word("picwgoal", std::lround(w * kTwipsPerPixel));
    word("pichgoal", std::lround(h * kTwipsPerPixel));
    // The line break also ends the number of \pichgoal; without it the first hex digits of the
    // data could be read as part of that number.
    out_ += '\n';
    static const char digits[] = "0123456789abcdef";
    for (qsizetype i = 0; i < png.size(); ++i) {
        const auto b = static_cast<unsigned char>(png[i]);
        out_ += digits[b >> 4];
        out_ += digits[b & 15];
        if (i % 64 == 63)
            out_ += '\n';
    }
    out_ += "}";
    delim_ = false;
}

void Writer::paragraph(const QTextBlock& block, int level, const char* ending)
{
    const QTextBlockFormat bf = block.blockFormat();
    // \pard resets the paragraph formatting, so below only what differs from the defaults is
    // written. It leaves character formatting alone, which is why cur_ carries over from one
    // paragraph to the next.
    out_ += "\\pard";
    delim_ = true;
    if (level > 0)
        word("intbl");
    if (level > 1)
        word("itap", level);
    const Qt::Alignment align = bf.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
        word("qc");
    else if (align & Qt::AlignJustify)
        word("qj");
    else if (align & (Qt::AlignRight))
        word("qr");
    const auto twips = [](double px) { return std::lround(px * kTwipsPerPixel); };
    if (bf.leftMargin() != 0)
        word("li", twips(bf.leftMargin()));
    if (bf.rightMargin() != 0)
        word("ri", twips(bf.rightMargin()));
    if (bf.textIndent() != 0)
        word("fi", twips(bf.textIndent()));
    if (bf.topMargin() != 0)
        word("sb", twips(bf.topMargin()));
    if (bf.bottomMargin() != 0)
        word("sa", twips(bf.bottomMargin()));
    // Proportional spacing counts 240 as a single line, so 150 percent gives \sl360 with \slmult1.
    // For the other two the sign decides: a fixed 20 px gives -300, exactly that height, and a
    // minimum of 20 px gives 300, at least that height.
    switch (bf.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        word("sl", std::lround(bf.lineHeight() * 240 / 100));
        word("slmult1");
        break;
    case QTextBlockFormat::FixedHeight:
        word("sl", -twips(bf.lineHeight()));
        word("slmult0");
        break;
    case QTextBlockFormat::MinimumHeight:
        word("sl", twips(bf.lineHeight()));
        word("slmult0");
        break;
    default: break;
    }
    if (bf.nonBreakableLines())
        word("keep");
    if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        word("pagebb");

    QString openLink;
    Props beforeLink;
    const auto closeLink = [&] {
        if (openLink.isNull())
            return;
        // Closes the three groups still open: the text inside the result, the result and the
        // field. The reader then drops the formatting set inside them, so cur_ goes back to what
        // it was before the link.
        out_ += "}}}";
        delim_ = false;
        cur_ = beforeLink;
        openLink = QString();
    };

    bool empty = true;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat cf = fragment.charFormat();
        const QString href = cf.isAnchor() ? cf.anchorHref() : QString();
        // Neighbouring fragments with the same address stay in one field, so a link that is partly
        // bold is not split. A new address closes the old field before it opens its own.
        if (href != openLink || (href.isEmpty() && !openLink.isNull())) {
            closeLink();
            if (!href.isEmpty()) {
                beforeLink = cur_;
                openLink = href;
                out_ += "{\\field{\\*\\fldinst{HYPERLINK ";
                delim_ = false;
                // An address within the document goes after the \l switch without its #. The
                // backslash of the switch is itself escaped in RTF, hence the doubled one in the
                // output.
                if (href.startsWith(u'#')) {
                    out_ += "\\\\l \"";
                    text(QStringView(href).mid(1), true);
                } else {
                    out_ += '"';
                    text(href, true);
                }
                out_ += "\"}}{\\fldrslt{";
                delim_ = false;
            }
        }
        switchTo(propsFor(fragment));
        empty = false;
        const QString t = fragment.text();
        if (cf.isImageFormat()) {
            const QTextImageFormat imf = cf.toImageFormat();
            // Equal images side by side can share one fragment, so one picture is written for each
            // object character.
            for (const QChar c : t)
                if (c == QChar::ObjectReplacementCharacter)
                    image(imf);
            continue;
        }
        text(t);
    }
    // Must come before the ending, so that the paragraph or cell mark lies outside the field's
    // groups.
    closeLink();
    if (empty)
        switchTo(propsOf(block.charFormat())); // an empty line keeps its height
    out_ += '\\';
    out_ += ending;
    // The line break ends the control word and is no text to the reader, so no blank is due
    // afterwards.
    out_ += '\n';
    delim_ = false;
}

void Writer::flow(QTextFrame::iterator it, int level, const char* lastEnding)
{
    // A table is always followed by a paragraph: in a cell, the last one ends the cell.
    while (!it.atEnd()) {
        const auto current = it;
        // Stepping on first lets atEnd tell whether the current item is the last one, which alone
        // gets the caller's ending. Frames other than tables are flattened into the surrounding
        // text at the same level.
        ++it;
        if (const QTextFrame* child = current.currentFrame()) {
            if (const auto* t = qobject_cast<const QTextTable*>(child))
                table(*t, level + 1);
            else
                flow(child->begin(), level, "par");
        } else {
            paragraph(current.currentBlock(), level, it.atEnd() ? lastEnding : "par");
        }
    }
}

QByteArray Writer::rowDefinition(const QTextTable& t, int row, const std::vector<int>& edges)
{
    const QTextTableFormat tf = t.format();
    QByteArray d = "\\trowd\\trgaph" + QByteArray::number(std::lround(tf.cellPadding() * kTwipsPerPixel)) + "\\trleft0";
    const bool borders = tf.border() > 0 && tf.borderStyle() != QTextFrameFormat::BorderStyle_None;
    for (int c = 0; c < t.columns();) {
        const QTextTableCell cell = t.cellAt(row, c);
        const int span = std::max(1, cell.columnSpan());
        // cellAt returns the same merged cell for every row it covers. Only its top row starts the
        // merge; the rows below continue it.
        if (cell.rowSpan() > 1)
            d += cell.row() == row ? "\\clvmgf" : "\\clvmrg";
        const QTextTableCellFormat cf = cell.format().toTableCellFormat();
        if (cf.verticalAlignment() == QTextCharFormat::AlignMiddle)
            d += "\\clvertalc";
        else if (cf.verticalAlignment() == QTextCharFormat::AlignBottom)
            d += "\\clvertalb";
        if (cf.background().style() != Qt::NoBrush)
            d += "\\clcbpat" + QByteArray::number(colorIndex(cf.background()));
        if (borders)
            d += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
        // A cell spanning columns gets one definition that ends at its last column's right edge:
        // column 1 with span 2 uses edges[3].
        c = std::min(cell.column() + span, t.columns());
        d += "\\cellx" + QByteArray::number(edges[size_t(c)]);
        if (cell.column() + span <= cell.column())
            ++c;
    }
    return d;
}

void Writer::table(const QTextTable& t, int level)
{
    // Column edges in twips from the widths the columns ask for.
    const QList<QTextLength> widths = t.format().columnWidthConstraints();
    // Column c runs from edges[c] to edges[c + 1]. Three columns without widths give 0, 3120, 6240
    // and 9360; a width of 25 percent adds 2340.
    std::vector<int> edges(size_t(t.columns()) + 1, 0);
    for (int c = 0; c < t.columns(); ++c) {
        double w = double(kTableWidth) / t.columns();
        if (c < widths.size()) {
            const QTextLength& l = widths[c];
            if (l.type() == QTextLength::FixedLength)
                w = l.rawValue() * kTwipsPerPixel;
            else if (l.type() == QTextLength::PercentageLength)
                w = l.rawValue() * kTableWidth / 100.0;
        }
        // A read file may ask for any width at all; an edge is a 32-bit number in
        // RTF, and the columns beyond the largest one end there.
        w = std::isnan(w) ? 1.0 : std::clamp(w, 1.0, double(INT32_MAX));
        edges[size_t(c) + 1] = int(std::min<int64_t>(int64_t(edges[size_t(c)]) + std::llround(w), INT32_MAX));
    }
    for (int r = 0; r < t.rows(); ++r) {
        const QByteArray def = rowDefinition(t, r, edges);
        // An outermost row is defined before its cells. A nested row is defined after them, within
        // \nesttableprops, so def is kept until the end of the row.
        if (level == 1) {
            out_ += def;
            out_ += '\n';
        }
        for (int c = 0; c < t.columns();) {
            const QTextTableCell cell = t.cellAt(r, c);
            if (cell.row() == r) {
                flow(cell.begin(), level, level == 1 ? "cell" : "nestcell");
            } else {
                // the lower part of a cell merged downwards: an empty cell that says so
                out_ += "\\pard\\intbl";
                if (level > 1)
                    out_ += "\\itap" + QByteArray::number(level);
                out_ += level == 1 ? "\\cell\n" : "\\nestcell\n";
                delim_ = false;
            }
            // Jumps past all columns of a merged cell, so that the number of cell ends matches the
            // number of \cellx in the definition. The c + 1 makes sure the loop moves on.
            c = std::max(c + 1, cell.column() + std::max(1, cell.columnSpan()));
        }
        if (level == 1) {
            out_ += "\\row\n";
        } else {
            // Readers that don't know nested tables skip the starred group and take the \par from
            // \nonesttables instead, so the rows still come out on separate lines.
            out_ += "{\\*\\nesttableprops" + def + "\\nestrow}{\\nonesttables\\par}\n";
        }
        delim_ = false;
    }
}

QByteArray Writer::run()
{
    out_.reserve(qsizetype(doc_.characterCount()) * 3 + 1024);
    // A document that is one empty line is an empty document.
    if (!(doc_.blockCount() == 1 && doc_.begin().length() <= 1))
        flow(doc_.rootFrame()->begin(), 0, "par");

    // Built only now, since the walk above, cell backgrounds included, is what fills the font and
    // colour lists.
    QByteArray head;
    head.reserve(512 + fonts_.size() * 40 + colors_.size() * 30);
    head += "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    const auto escaped = [](const QString& s) {
        QByteArray out;
        for (const QChar qc : s) {
            const char16_t ch = qc.unicode();
            // A semicolon ends a font table entry, so one inside a name is written as a hex
            // escape, as are backslashes and braces. Control characters are dropped.
            if (ch >= 0x20 && ch < 0x7F && ch != '\\' && ch != '{' && ch != '}' && ch != ';') {
                out += char(ch);
            } else if (const int b = detail::windows1252Byte(ch);
                       b >= 0x80 || ch == ';' || ch == '\\' || ch == '{' || ch == '}') {
                static const char digits[] = "0123456789abcdef";
                out += "\\'";
                out += digits[b >> 4];
                out += digits[b & 15];
            } else if (ch >= 0x80) {
                out += "\\u" + QByteArray::number(ch > 0x7FFF ? int(ch) - 0x10000 : int(ch)) + '?';
            }
        }
        return out;
    };
    for (int i = 0; i < fonts_.size(); ++i)
        head += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 " + escaped(fonts_[i]) + ";}";
    // The lone semicolon is the empty entry 0, the automatic colour; the first listed colour
    // therefore becomes 1, as colorIndex counts.
    head += "}\n{\\colortbl ;";
    for (QRgb c : colors_)
        head += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) + "\\blue"
                + QByteArray::number(qBlue(c)) + ';';
    head += "}\n";
    detail::appendProperties(head, properties_);
    head += "\\viewkind4\\uc1\n";
    out_.prepend(head);
    // Closes the group that the header opened with {\rtf1.
    out_ += "}";
    return out_;
}

} // namespace

QByteArray write(const QTextDocument& doc, const DocumentProperties& properties)
{
    return Writer(doc, properties).run();
}

} // namespace rtf
