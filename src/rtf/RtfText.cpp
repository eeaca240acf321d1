/*
 * Turns the parser's bytes, characters and pictures into document content. Text gathers in run_
 * under one set of character properties, first as undecoded bytes and then as Unicode, until
 * flushRun writes it at the cursor, or into a plain string when plain_ is set. Paragraphs are
 * opened late: endParagraph only notes that a block is needed, and ensureBlock inserts it when
 * more content comes. Whatever writes something other than run text must therefore settle a
 * waiting surrogate, flush the run and call ensureBlock, in that order. The format functions at
 * the end translate RTF properties into Qt formats for these writers.
 */
#include "rtf/RtfParser.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>

namespace rtf::detail {

// ---- text output ----------------------------------------------------------------------------

bool Parser::beginOutput()
{
    State& s = st();
    if (s.dest != Dest::Text || s.chr.hidden)
        return false;
    // A run has a single format. The old text has to be flushed before props changes, because
    // flushRun formats it with run_.props.
    if (!(s.chr == run_.props)) {
        flushRun();
        run_.props = s.chr;
    }
    return true;
}

// Bytes are kept undecoded in pendingBytes. Whoever appends characters to run_.text calls
// decodePending first, so that both kinds stay in the order of the file.
void Parser::bytesOut(const char* s, qsizetype n)
{
    resolveHighSurrogate();
    if (!beginOutput())
        return;
    const int cp = codepageOf(st().chr.font);
    if (!run_.pendingBytes.isEmpty() && cp != run_.pendingCodepage)
        decodePending();
    run_.pendingCodepage = cp == 0 ? fonts_.docCodepage : cp;
    run_.pendingBytes.append(s, n);
}

// Sends a byte to the buffer of the current destination. Font names and field instructions stop
// growing at their limits, and bytes for a destination not listed here are dropped.
void Parser::byteOut(char b)
{
    switch (st().dest) {
    case Dest::Text: bytesOut(&b, 1); break;
    case Dest::FontTable:
        if (fonts_.nameBytes.size() < kMaxFontName)
            fonts_.nameBytes.append(b);
        break;
    case Dest::FieldInst:
        if (st().field >= 0 && fields_.instructions[size_t(st().field)].size() < kMaxFieldInstruction)
            decoders_.append(fields_.instructions[size_t(st().field)], QByteArrayView(&b, 1), fonts_.docCodepage);
        break;
    case Dest::Pict: textBytes(&b, 1); break;
    default: break;
    }
}

void Parser::charOut(char16_t c)
{
    switch (st().dest) {
    case Dest::Text:
        resolveHighSurrogate();
        if (!beginOutput())
            return;
        // Bytes that came before this character must be in the text before it.
        decodePending();
        run_.text.append(QChar(c));
        break;
    case Dest::FontTable:
        // The same order holds for font names: bytes collected so far are decoded ahead of the
        // character, even when the name is already full.
        decoders_.append(fonts_.name, fonts_.nameBytes, fonts_.docCodepage);
        fonts_.nameBytes.clear();
        if (fonts_.name.size() < kMaxFontName)
            fonts_.name.append(QChar(c));
        break;
    case Dest::FieldInst:
        if (st().field >= 0 && fields_.instructions[size_t(st().field)].size() < kMaxFieldInstruction)
            fields_.instructions[size_t(st().field)].append(QChar(c));
        break;
    default: break;
    }
}

void Parser::unicodeOut(int32_t value)
{
    // RTF writes the code as a signed 16-bit number: -3913 stands for 61623, which is U+F0B7. What
    // is still out of range after this becomes the replacement character.
    if (value < 0)
        value += 65536;
    if (value < 0 || value > 0xFFFF)
        value = 0xFFFD;
    auto u = char16_t(value);
    // Symbol fonts' characters as Windows stores them in Unicode: U+F000 plus the byte.
    // LibreOffice writes a list's bullet that way without its font; there it is a guess.
    if (u >= 0xF020 && u <= 0xF0FF && st().dest == Dest::Text) {
        // U+F0B7 is looked up as byte 0xB7 of the symbol font.
        const int cp = codepageOf(st().chr.font);
        if (cp == detail::kSymbolCodepage || cp == detail::kWingdingsCodepage
            || (st().listText && cp != detail::kPrivateCodepage))
            u = detail::symbolFontChar(cp, uint8_t(u - 0xF000));
    }
    // Surrogate halves are paired only in document text; elsewhere each half becomes a replacement
    // character.
    if (st().dest != Dest::Text) {
        charOut(QChar::isSurrogate(u) ? char16_t(0xFFFD) : u);
        return;
    }
    // The first half of a pair waits here for the second: U+1F600 arrives as -10179 and then
    // -8704. A half already waiting has lost its partner and is written as U+FFFD.
    if (QChar::isHighSurrogate(u)) {
        resolveHighSurrogate();
        run_.highSurrogate = u;
        return;
    }
    if (QChar::isLowSurrogate(u)) {
        if (run_.highSurrogate == 0) {
            charOut(0xFFFD);
            return;
        }
        const char16_t high = run_.highSurrogate;
        // Cleared before beginOutput can refuse, so a pair in hidden text is dropped whole. Both
        // halves are appended after that call and so always share one run.
        run_.highSurrogate = 0;
        if (!beginOutput())
            return;
        decodePending();
        run_.text.append(QChar(high));
        run_.text.append(QChar(u));
        return;
    }
    charOut(u);
}

// Writes U+FFFD for a first half whose second never came. Called before anything else is put out,
// so that the mark lands in its proper place.
void Parser::resolveHighSurrogate()
{
    if (run_.highSurrogate == 0)
        return;
    // Must be cleared first: charOut calls this method again, and the zero ends the recursion.
    run_.highSurrogate = 0;
    if (!groups_.stack.empty())
        charOut(0xFFFD);
}

void Parser::decodePending()
{
    if (run_.pendingBytes.isEmpty())
        return;
    decoders_.append(run_.text, run_.pendingBytes, run_.pendingCodepage);
    run_.pendingBytes.clear();
}

// Writes the gathered run to the document or the plain string and leaves it empty. A run without
// text returns early and so opens no paragraph and no table cell.
void Parser::flushRun()
{
    decodePending();
    if (run_.text.isEmpty())
        return;
    // Control characters (from \'0a, \u13 ...) would split the paragraph inside
    // QTextDocument or leave a stray object mark; they are not text.
    for (qsizetype i = 0; i < run_.text.size(); ++i) {
        const char16_t c = run_.text.at(i).unicode();
        if ((c < 0x20 && c != u'\t') || c == 0x2029 || c == QChar::ObjectReplacementCharacter || c == 0x7F) {
            // From the first unwanted character on, the text is compacted in place; out never
            // overtakes j. A, U+0007, B, U+2029, C becomes A, B, a line separator and C.
            qsizetype out = i;
            for (qsizetype j = i; j < run_.text.size(); ++j) {
                const char16_t d = run_.text.at(j).unicode();
                if (d == 0x2029)
                    run_.text[out++] = QChar::LineSeparator;
                else if (!((d < 0x20 && d != u'\t') || d == QChar::ObjectReplacementCharacter || d == 0x7F))
                    run_.text[out++] = QChar(d);
            }
            run_.text.truncate(out);
            break;
        }
    }
    // A run of nothing but control characters must not open a paragraph either.
    if (run_.text.isEmpty())
        return;
    ensureBlock();
    // Set by endCell when the row has no further column: the next text joins the last cell, and
    // the space keeps it apart from what is there.
    if (tables_.cellFull) {
        tables_.cellFull = false;
        run_.text.prepend(u' ');
    }
    if (plain_) {
        // As QTextCursor::insertText: the frame marks begin a new block.
        for (QChar& c : run_.text)
            if (c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1)
                c = QChar::ParagraphSeparator;
        plain_->text += run_.text;
    } else {
        cursor_.insertText(run_.text, charFormat(run_.props));
    }
    run_.text.clear();
}

void Parser::ensureBlock()
{
    // Comes before the test of needBlock, because opening, entering or closing a table moves the
    // cursor to a block that already exists and clears the flag.
    syncTables(tableLevel());
    if (!para_.needBlock)
        return;
    para_.needBlock = false;
    const State& s = st();
    if (plain_) {
        plain_->text += QChar::ParagraphSeparator;
        // The page break moves from the waiting paragraph to the block just begun, so it takes
        // effect once. The plain branch keeps the same records as the document branch.
        para_.blockProps = s.para;
        para_.blockPageBreak = para_.pageBreak;
        para_.pageBreak = false;
        return;
    }
    QTextBlockFormat bf = blockFormat(s.para);
    if (para_.pageBreak)
        bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor_.insertBlock(bf, charFormat(s.chr));
    para_.blockProps = s.para;
    para_.blockPageBreak = para_.pageBreak;
    para_.pageBreak = false;
}

// Flushing comes first so the text lands in its own paragraph, and ensureBlock gives an empty
// paragraph its block. As the next block is only noted as needed, a \par at the very end adds no
// empty paragraph.
void Parser::endParagraph()
{
    resolveHighSurrogate();
    flushRun();
    ensureBlock();
    applyBlockFormat();
    para_.needBlock = true;
}

void Parser::applyBlockFormat()
{
    if (plain_)
        return;
    const State& s = st();
    // The block got its format when it was begun, but the properties in force at its end count.
    // The format is unknown after the cursor entered a cell or left a table, and is then set in
    // any case.
    if (para_.blockFormatUnknown || !(s.para == para_.blockProps)) {
        QTextBlockFormat bf = blockFormat(s.para);
        // setBlockFormat replaces the whole format, so the page break has to be put in again. With
        // an unknown format the flag belongs to an earlier block.
        if (para_.blockPageBreak && !para_.blockFormatUnknown)
            bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor_.setBlockFormat(bf);
        para_.blockProps = s.para;
        para_.blockFormatUnknown = false;
    }
    // A length of 1 is the paragraph separator alone. The character format gives such an empty
    // line the height of its font.
    if (cursor_.block().length() == 1 && !s.chr.hidden)
        cursor_.setBlockCharFormat(charFormat(s.chr));
}

void Parser::finish()
{
    if (groups_.stack.empty())
        return;
    // The file may end inside a picture; whatever arrived of it is used.
    while (groups_.stack.size() > 1 && pict_.active)
        closeGroup(true);
    resolveHighSurrogate();
    flushRun();
    // Widths and merges are applied only when a table closes, so tables still open at the end of
    // the file are closed here.
    if (!tables_.open.empty()) {
        tables_.levelOverride = 0;
        syncTables(0);
        tables_.levelOverride = -1;
    }
    // Formats a last paragraph that had no \par. When needBlock is set, the last block is already
    // finished and the current properties belong to a paragraph that never began.
    if (!plain_ && !para_.needBlock && (para_.blockFormatUnknown || !(st().para == para_.blockProps))) {
        QTextBlockFormat bf = blockFormat(st().para);
        if (para_.blockPageBreak && !para_.blockFormatUnknown)
            bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor_.setBlockFormat(bf);
    }
    appendNotes();
}

void Parser::startPicture(State& s)
{
    if (pict_.active) {
        s.dest = Dest::Skip; // a picture inside a picture
        return;
    }
    pict_.active = true;
    s.pictOwner = true;
    s.dest = Dest::Pict;
    // pict_ serves one picture after another, so the values of the last one are reset. The count,
    // the decoded bytes and the grey box stay, as they run through the whole document.
    pict_.kind = PictNone;
    pict_.data.clear();
    pict_.nibble = -1;
    pict_.wGoal = pict_.hGoal = 0;
    pict_.w = pict_.h = 0;
    pict_.scaleX = pict_.scaleY = 100;
}

namespace {

// The picture's size in pixels from its goal in twips and its scale in percent.
double goalSize(int32_t twips, int32_t scale, double natural)
{
    // A scale of zero or less counts as 100 percent, and more than 10000 is cut to that. A goal of
    // 1500 twips at 50 percent gives the pixels of 750 twips; without a goal, the natural size,
    // already in pixels, is scaled.
    const double s = scale > 0 ? std::min(scale, 10000) / 100.0 : 1.0;
    return twips > 0 ? std::min(twips, 0x7FFFFF) * s / kTwipsPerPixel : std::min(natural, 0x7FFFFF / 15.0) * s;
}

} // namespace

void Parser::finishPicture()
{
    pict_.active = false;
    const PictKind kind = pict_.kind;
    QByteArray data;
    data.swap(pict_.data);
    if (kind == PictNone)
        return;
    // A floating picture (a drawing object's pib) is shown where the object is anchored.
    const bool ofShape = st().dest == Dest::ShapePicture;
    if ((st().dest != Dest::Text && !ofShape) || st().chr.hidden)
        return;

    // PNG and JPEG are shown; anything else, a damaged picture or one beyond the
    // document's budget is a light grey box of the picture's size.
    QImage image;
    // Stays at -1 by -1 while no size is known, which fails the test for one pixel below unless
    // the picture has goals.
    QSizeF natural;
    QString missing;
    if ((kind == PictPng || kind == PictJpeg) && !plain_) {
        QBuffer buffer(&data);
        QImageReader reader(&buffer, kind == PictPng ? "PNG" : "JPEG");
        // The size is asked for before decoding, so a picture beyond the budget is never unpacked:
        // 1000 by 800 pixels count as 3,200,000 bytes.
        const QSize size = reader.size();
        if (size.isValid() && !size.isEmpty()) {
            natural = size;
            // Counted as shown on the screen, four bytes a pixel, whatever the file's depth.
            const qint64 bytes = qint64(size.width()) * size.height() * 4;
            if (bytes <= kMaxPictureBytes - pict_.decoded) {
                image = reader.read();
                if (!image.isNull())
                    pict_.decoded += bytes;
            } else {
                missing = QStringLiteral("Bild, zu groß zum Anzeigen");
            }
        }
        // The size read above survives a failed decoding, so the grey box can still take it.
        if (image.isNull() && missing.isEmpty())
            missing = QStringLiteral("Bild, das nicht gelesen werden kann");
    } else if (kind == PictOther) {
        // Metafiles give their size in hundredths of a millimetre, bitmaps in pixels.
        const bool metafile = pict_.w > 0 && pict_.h > 0;
        natural = metafile ? QSizeF(pict_.w * 96.0 / 2540.0, pict_.h * 96.0 / 2540.0) : QSizeF();
        missing = QStringLiteral("Bild in einem Format, das hier nicht angezeigt wird");
    }
    if (!image.isNull())
        natural = image.size();
    // A floating picture without a goal of its own takes the size of the object's frame.
    if (ofShape && pict_.wGoal <= 0 && pict_.hGoal <= 0) {
        // In 64 bits, because the difference of two 32-bit edges may not fit into 32.
        const int64_t fw = int64_t(shapes_.right) - shapes_.left;
        const int64_t fh = int64_t(shapes_.bottom) - shapes_.top;
        if (fw > 0 && fh > 0 && fw <= INT32_MAX && fh <= INT32_MAX) {
            pict_.wGoal = int32_t(fw);
            pict_.hGoal = int32_t(fh);
        }
    }
    const double w = goalSize(pict_.wGoal, pict_.scaleX, natural.width());
    const double h = goalSize(pict_.hGoal, pict_.scaleY, natural.height());
    // Undecoded, a PNG or JPEG shows at a size of its own only when it has one: else its
    // place hangs on whether it can be decoded.
    if (plain_ && kind != PictOther && !(pict_.wGoal > 0 && pict_.hGoal > 0 && w >= 1 && h >= 1))
        throw DocumentNeeded();
    if (image.isNull() && !(w >= 1 && h >= 1))
        return; // no size to keep: nothing to show

    QTextImageFormat f;
    if (!plain_) {
        f.merge(charFormat(st().chr));
        if (image.isNull()) {
            // One small grey image is added on first need and shared by all boxes; width and
            // height below stretch it to each picture's size.
            if (pict_.greyBox.isEmpty()) {
                pict_.greyBox = QStringLiteral("rtf-bild-leer");
                QImage grey(8, 8, QImage::Format_RGB32);
                grey.fill(QColor(0xE0, 0xE0, 0xE0));
                doc_->addResource(QTextDocument::ImageResource, QUrl(pict_.greyBox), grey);
            }
            f.setName(pict_.greyBox);
            f.setProperty(QTextFormat::ImageAltText, missing);
            f.setProperty(QTextFormat::ImageTitle, missing);
        } else {
            const QString name = QStringLiteral("rtf-bild-%1").arg(++pict_.count);
            doc_->addResource(QTextDocument::ImageResource, QUrl(name), image);
            f.setName(name);
        }
        f.setWidth(w);
        f.setHeight(h);
    }

    // beginOutput accepts only the text destination, so it is switched for the insertion and put
    // back afterwards.
    if (ofShape) {
        shapes_.shown = st().shape;
        st().dest = Dest::Text;
    }
    resolveHighSurrogate();
    if (beginOutput()) {
        // beginOutput flushes only when the properties change; waiting text of the same format
        // must still go in ahead of the picture.
        flushRun();
        ensureBlock();
        if (plain_)
            plain_->text += QChar::ObjectReplacementCharacter;
        else
            cursor_.insertText(QString(QChar::ObjectReplacementCharacter), f);
    }
    if (ofShape)
        st().dest = Dest::ShapePicture;
}

// ---- formats --------------------------------------------------------------------------------

const QTextCharFormat& Parser::charFormat(const CharProps& p)
{
    // Consecutive runs often share their properties, so the last format is tried before the cache.
    // The reference returned points into that cache.
    if (formats_.last && p == formats_.lastKey)
        return *formats_.last;
    auto it = formats_.cache.find(p);
    if (it == formats_.cache.end()) {
        QTextCharFormat f;
        // A negative number, or one missing from the font table, falls back to the default font.
        auto font = fonts_.table.constFind(p.font < 0 ? fonts_.deff : p.font);
        if (font == fonts_.table.constEnd())
            font = fonts_.table.constFind(fonts_.deff);
        // Text of a symbol font is read as the Unicode characters it shows; any font shows those.
        if (font != fonts_.table.constEnd() && !font->name.isEmpty() && font->codepage != detail::kSymbolCodepage
            && font->codepage != detail::kWingdingsCodepage)
            f.setFontFamilies(QStringList{font->name});
        // fs counts half points: 24 is 12 points, and 9.6 in a note mark, which never goes below
        // 1.
        f.setFontPointSize(p.note ? std::max(1.0, p.fs / 2.0 * 0.8) : p.fs / 2.0);
        if (p.bold)
            f.setFontWeight(QFont::Bold);
        if (p.italic)
            f.setFontItalic(true);
        switch (p.underline) {
        case UlSingle: f.setUnderlineStyle(QTextCharFormat::SingleUnderline); break;
        case UlDot: f.setUnderlineStyle(QTextCharFormat::DotLine); break;
        case UlDash: f.setUnderlineStyle(QTextCharFormat::DashUnderline); break;
        case UlDashDot: f.setUnderlineStyle(QTextCharFormat::DashDotLine); break;
        case UlDashDotDot: f.setUnderlineStyle(QTextCharFormat::DashDotDotLine); break;
        case UlWave: f.setUnderlineStyle(QTextCharFormat::WaveUnderline); break;
        default: break;
        }
        if (p.strike)
            f.setFontStrikeOut(true);
        if (p.valign == VSuper)
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (p.valign == VSub)
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        if (p.caps == 1)
            f.setFontCapitalization(QFont::AllUppercase);
        else if (p.caps == 2)
            f.setFontCapitalization(QFont::SmallCaps);
        // An index outside the table or an automatic colour sets nothing, leaving the choice to
        // whatever draws the text.
        if (p.fg >= 0 && size_t(p.fg) < colors_.table.size() && !colors_.table[size_t(p.fg)].isAuto)
            f.setForeground(colors_.table[size_t(p.fg)].color);
        if (p.bg >= 0 && size_t(p.bg) < colors_.table.size() && !colors_.table[size_t(p.bg)].isAuto)
            f.setBackground(colors_.table[size_t(p.bg)].color);
        if (p.link >= 0 && size_t(p.link) < fields_.links.size()) {
            f.setAnchor(true);
            f.setAnchorHref(fields_.links[size_t(p.link)]);
        }
        // Fonts, colours and links are looked up once, here. Their tables must hold the entries
        // before text using them is written, as later changes do not reach a cached format.
        it = formats_.cache.emplace(p, f).first;
    }
    formats_.lastKey = p;
    formats_.last = &it->second;
    return it->second;
}

// Properties that are zero are left unset in the format. A page break asked for by \page is not
// known here; the callers add it.
QTextBlockFormat Parser::blockFormat(const ParaProps& p) const
{
    QTextBlockFormat f;
    switch (p.align) {
    case AlCenter: f.setAlignment(Qt::AlignHCenter); break;
    case AlRight: f.setAlignment(Qt::AlignRight); break;
    case AlJustify: f.setAlignment(Qt::AlignJustify); break;
    default: break;
    }
    const auto px = [](int32_t twips) { return double(twips) / kTwipsPerPixel; };
    if (p.li)
        f.setLeftMargin(px(p.li));
    if (p.ri)
        f.setRightMargin(px(p.ri));
    if (p.fi)
        f.setTextIndent(px(p.fi));
    if (p.sb)
        f.setTopMargin(px(p.sb));
    if (p.sa)
        f.setBottomMargin(px(p.sa));
    if (p.sl != 0) {
        // As a multiple, 240 is single spacing, so 360 gives 150 percent. Otherwise a positive
        // value is a minimum height and a negative one an exact height: -300 fixes the line at 300
        // twips. INT32_MIN has no positive counterpart and is replaced by INT32_MAX.
        if (p.slmult && p.sl > 0)
            f.setLineHeight(p.sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        else if (p.sl > 0)
            f.setLineHeight(px(p.sl), QTextBlockFormat::MinimumHeight);
        else
            f.setLineHeight(px(p.sl == INT32_MIN ? INT32_MAX : -p.sl), QTextBlockFormat::FixedHeight);
    }
    if (p.keep)
        f.setNonBreakableLines(true);
    if (p.pagebb)
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return f;
}

} // namespace rtf::detail
