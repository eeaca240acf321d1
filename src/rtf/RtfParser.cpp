/*
 * Drives the reading of a document: run checks the header, parseTokens pulls tokens, and each one
 * is handled according to the destination of the innermost group. Opening a group copies the state
 * around it and closing drops the copy, which is how formatting ends with its group. Control words
 * pass from controlWord to keyword, which tries formatting first and hands what it does not know
 * to tableKeyword. Output goes either to a text document or to a plain output, and plain_ tells
 * the two apart. Footnotes are noted in this pass and read after the body.
 */
#include "rtf/RtfParser.h"

#include "rtf/RtfHex.h"

#include <QTextDocument>

#include <algorithm>
#include <string_view>

// When the bytes count as "no valid rich text" (the load fails, the document stays empty):
//  - they don't begin with "{\rtf";
//  - the first word is not \rtf with an optional number ("{\rtfx", "{\rtf1x", ...);
//  - a control byte other than tab, CR and LF (NUL, ^Z, ...) appears before the group that
//    opened the document is closed, outside \bin data: that is a binary file, not RTF.
// Everything else is read leniently, the way word processors do: unknown words are skipped,
// a missing final brace or a file cut short ends the document where the bytes end.

namespace rtf::detail {

Parser::Parser(QByteArrayView bytes, QTextDocument& doc) : tokens_(bytes), doc_(&doc), cursor_(&doc) {}

// No document is given here, so run takes the plain branch before it touches doc_ or the cursor.
Parser::Parser(QByteArrayView bytes, PlainOutput& plain) : tokens_(bytes), plain_(&plain) {}

bool Parser::run()
{
    // The header: "{\rtf", an optional number, then anything but another letter.
    const char* const end = tokens_.end();
    // Skips the five characters of "{\rtf" without checking them, so the caller must have done
    // that. h is a separate pointer: the tokenizer still delivers the opening brace and \rtf
    // itself.
    const char* h = tokens_.position() + 5;
    if (h < end && *h == '-')
        ++h;
    while (h < end && *h >= '0' && *h <= '9')
        ++h;
    // "\rtf1" and "\rtf-1" pass, and so does input that ends right after the digits.
    if (h < end && ((*h >= 'a' && *h <= 'z') || (*h >= 'A' && *h <= 'Z')))
        return false;

    // Room for 64 nested groups up front; deeper nesting still grows the stack.
    groups_.stack.reserve(64);
    if (plain_) {
        if (!parseTokens())
            return false;
        finish();
        return true;
    }
    // Loading is not something to undo, and the edit block makes Qt treat all insertions as one
    // change. Each way out below has to end the block.
    doc_->setUndoRedoEnabled(false);
    cursor_.beginEditBlock();

    if (!parseTokens()) {
        cursor_.endEditBlock();
        return false;
    }
    // Runs inside the edit block, so whatever it still adds belongs to the same change.
    finish();
    cursor_.endEditBlock();
    return true;
}

// Returns true at the end of the input or of the document's own group, and false at a control
// byte. appendNotes runs the same loop over each note's bytes.
bool Parser::parseTokens()
{
    for (;;) {
        const Token t = tokens_.next();
        switch (t.kind) {
        case TokenKind::End: return true;
        case TokenKind::ControlByte: return false;
        // Braces are handled before the check for an empty stack, because the first brace is what
        // fills it.
        case TokenKind::GroupOpen: openGroup(t.kept); continue;
        case TokenKind::GroupClose:
            if (!closeGroup(t.kept))
                return true;
            continue;
        default: break;
        }
        if (groups_.stack.empty())
            continue; // stray bytes before the first brace cannot happen: the header starts with it
        switch (t.kind) {
        case TokenKind::Text: textBytes(t.text.data(), qsizetype(t.text.size())); break;
        case TokenKind::Word: controlWord(t); break;
        case TokenKind::Hex: byteOut(char(t.byte)); break;
        case TokenKind::Symbol: controlSymbol(t.symbol); break;
        case TokenKind::Bin:
            // The data is skipped wherever it is; in a picture it is the picture.
            if (st().dest == Dest::Pict && pict_.active && !plain_)
                pict_.data.append(t.text.data(), qsizetype(t.text.size()));
            break;
        default: break;
        }
    }
}

// Groups not marked as kept push nothing here and pop nothing in closeGroup. Both must go by that
// flag, or the stack would no longer match the braces.
void Parser::openGroup(bool kept)
{
    resolveHighSurrogate();
    if (!kept)
        return;
    if (groups_.stack.empty()) {
        groups_.stack.emplace_back();
        return;
    }
    groups_.stack.push_back(groups_.stack.back());
    State& s = groups_.stack.back();
    // The copy must not inherit ownership, or the end of an inner group would finish the picture
    // or note of the outer one.
    s.pictOwner = false;
    s.noteOwner = false;
    // Each group inside the style sheet starts a new definition, so what the previous one left
    // pending is stored first. Marking it open lets "{Normal;}" count although it has no words.
    if (s.dest == Dest::StyleSheet) {
        commitStyle();
        styles_.open = true;
    }
}

// Returning false tells parseTokens to stop reading.
bool Parser::closeGroup(bool kept)
{
    if (!kept)
        return true;
    if (groups_.stack.empty())
        return false;
    if (groups_.stack.size() == 1)
        return false; // the document's own group: what follows it is not read
    // A copy, since the original is gone after pop_back while its flags are still needed.
    const State closing = groups_.stack.back();
    // Text of a table paragraph must not slip into the paragraph outside the group.
    if (closing.para.intbl != groups_.stack[groups_.stack.size() - 2].para.intbl
        || closing.para.itap != groups_.stack[groups_.stack.size() - 2].para.itap)
        flushRun();
    groups_.stack.pop_back();
    if (closing.noteOwner && notes_.open >= 0) {
        // The tokenizer already stands behind the closing brace; one step back keeps the brace out
        // of the note.
        notes_.list[size_t(notes_.open)].end = tokens_.position() - 1;
        notes_.open = -1;
    }
    // Catches a last font that has no semicolon. After a semicolon the number is -1 and nothing is
    // stored twice.
    if (closing.dest == Dest::FontTable && fonts_.number >= 0
        && (!fonts_.nameBytes.isEmpty() || !fonts_.name.isEmpty()))
        commitFont();
    // st() is the outer group by now, so this holds for a single style's group but not for the
    // style sheet's own.
    if (closing.dest == Dest::StyleSheet && st().dest == Dest::StyleSheet)
        commitStyle();
    // Comes after the pop, so the picture is placed with the state of the text around it.
    if (closing.pictOwner)
        finishPicture();
    return true;
}

void Parser::controlWord(const Token& t)
{
    const Kw kw = detail::lookupKeyword(t.text);
    // \* marks a group that readers may drop if they don't know its word. Without the star an
    // unknown word is ignored and the group's text is kept.
    if (t.star && kw == Kw::Unknown) {
        st().dest = Dest::Skip;
        return;
    }
    keyword(kw, t.hasParam, t.param);
}

void Parser::controlSymbol(char c)
{
    switch (c) {
    case '\\':
    case '{':
    case '}': byteOut(c); break;
    // These three are the no-break space, the soft hyphen and the no-break hyphen.
    case '~': charOut(0x00A0); break;
    case '-': charOut(0x00AD); break;
    case '_': charOut(0x2011); break;
    case '\t': charOut(u'\t'); break;
    case '\r':
    // A backslash at the end of a line means \par. Going through keyword keeps it without effect
    // in skipped groups and tables.
    case '\n': keyword(Kw::Par, false, 0); break;
    default: break; // \: \| and friends: index and formula marks
    }
}

void Parser::textBytes(const char* s, qsizetype n)
{
    switch (st().dest) {
    case Dest::Text:
        if (n == 1 && *s == '\t')
            charOut(u'\t');
        else
            bytesOut(s, n);
        break;
    case Dest::FontTable:
    case Dest::ColorTable:
    case Dest::StyleSheet: tableText(s, n); break;
    case Dest::FieldInst:
        // The size is tested before appending and the piece is capped as well, so an instruction
        // can pass the limit by one capped piece at most. It is decoded with the document's code
        // page, whatever font is set.
        if (groups_.stack.back().field >= 0) {
            QString& inst = fields_.instructions[size_t(st().field)];
            if (inst.size() < kMaxFieldInstruction)
                decoders_.append(inst, QByteArrayView(s, std::min<qsizetype>(n, kMaxFieldInstruction)),
                                 fonts_.docCodepage);
        }
        break;
    case Dest::Pict:
        // Without a document the picture is never decoded: its hex is passed over.
        if (!pict_.active || plain_)
            break;
        // Line breaks and spaces between the digits are passed over. The first half of a byte
        // waits in nibble, even across tokens: "8" and then "9" give 8 * 16 + 9 = 137.
        for (qsizetype i = 0; i < n; ++i) {
            const int h = hexValue(s[i]);
            if (h < 0)
                continue;
            if (pict_.nibble < 0) {
                pict_.nibble = h;
            } else {
                pict_.data.append(char(pict_.nibble * 16 + h));
                pict_.nibble = -1;
            }
        }
        break;
    case Dest::ShapeName:
        // Same pattern as for fields: at most 63 + 64 = 127 bytes are kept, plenty for comparing
        // with "pib".
        if (shapes_.name.size() < 64)
            shapes_.name.append(s, std::min<qsizetype>(n, 64));
        break;
    case Dest::Skip:
    case Dest::Upr:
    case Dest::Shape:
    case Dest::ShapePicture: break;
    }
}

// ---- control words --------------------------------------------------------------------------

bool Parser::formatting(Kw kw, bool hasParam, int32_t param, State& s)
{
    // A bare \b and \b1 switch on, \b0 switches off. All changes go to the state passed in, so
    // headKeyword can test words on a scratch state while applyStyle replays them on the current
    // group.
    const bool on = !hasParam || param != 0;
    CharProps& c = s.chr;
    ParaProps& p = s.para;
    switch (kw) {
    case Kw::Plain: {
        // Link and note membership come from the document's structure, not from formatting;
        // without this, \plain inside a link's text would cut the link off.
        const int32_t link = c.link;
        const uint8_t note = c.note;
        c = CharProps();
        c.link = link;
        c.note = note;
        return true;
    }
    case Kw::F: c.font = hasParam ? param : 0; return true;
    // Sizes are in half points: 24 is 12 pt, used when the number is missing, zero or negative.
    // Others are held between 1 and 1638 pt.
    case Kw::Fs: c.fs = hasParam && param > 0 ? std::clamp(param, 2, 3276) : 24; return true;
    case Kw::B: c.bold = on; return true;
    case Kw::I: c.italic = on; return true;
    case Kw::Ul: c.underline = on ? UlSingle : UlNone; return true;
    case Kw::Ulnone: c.underline = UlNone; return true;
    case Kw::Uld: c.underline = on ? UlDot : UlNone; return true;
    case Kw::Uldash: c.underline = on ? UlDash : UlNone; return true;
    case Kw::Uldashd: c.underline = on ? UlDashDot : UlNone; return true;
    case Kw::Uldashdd: c.underline = on ? UlDashDotDot : UlNone; return true;
    case Kw::Ulwave: c.underline = on ? UlWave : UlNone; return true;
    case Kw::Strike: c.strike = on; return true;
    case Kw::Super: c.valign = on ? VSuper : VNormal; return true;
    case Kw::Sub: c.valign = on ? VSub : VNormal; return true;
    case Kw::Nosupersub: c.valign = VNormal; return true;
    // LibreOffice raises and lowers instead of \super and \sub.
    case Kw::Up: c.valign = !hasParam || param > 0 ? VSuper : VNormal; return true;
    case Kw::Dn: c.valign = !hasParam || param > 0 ? VSub : VNormal; return true;
    case Kw::Cf: c.fg = hasParam ? param : 0; return true;
    case Kw::Cb:
    case Kw::Highlight: c.bg = hasParam ? param : 0; return true;
    // 1 stands for capitals, 2 for small capitals; one field holds both, so the later word wins.
    case Kw::Caps: c.caps = on ? 1 : 0; return true;
    case Kw::Scaps: c.caps = on ? 2 : 0; return true;
    case Kw::V: c.hidden = on; return true;
    case Kw::Li: p.li = param; return true;
    case Kw::Ri: p.ri = param; return true;
    case Kw::Fi: p.fi = param; return true;
    case Kw::Ql: p.align = AlLeft; return true;
    case Kw::Qc: p.align = AlCenter; return true;
    case Kw::Qr: p.align = AlRight; return true;
    case Kw::Qj: p.align = AlJustify; return true;
    case Kw::Sb: p.sb = param; return true;
    case Kw::Sa: p.sa = param; return true;
    case Kw::Sl: p.sl = hasParam ? param : 0; return true;
    case Kw::Slmult: p.slmult = on; return true;
    case Kw::Keep: p.keep = on; return true;
    case Kw::Pagebb: p.pagebb = on; return true;
    // Tells the caller that the word is no formatting and the state is unchanged.
    default: return false;
    }
}

void Parser::applyStyle(const QHash<int, Style>& styles, int number)
{
    // Base styles first; the chain is cut short so that loops among styles end.
    std::array<const Style*, kMaxStyleChain> chain{};
    // With style 3 based on 2 and 2 based on 0, the chain is collected as 3, 2, 0 and replayed as
    // 0, 2, 3, so the more specific style has the last word. An unknown number ends the chain with
    // what was found so far.
    int n = 0;
    for (int k = number; n < kMaxStyleChain;) {
        auto it = styles.constFind(k);
        if (it == styles.constEnd())
            break;
        chain[size_t(n++)] = &*it;
        if (it->basedOn < 0 || it->basedOn == k)
            break;
        k = it->basedOn;
    }
    while (n > 0)
        for (const StyleCommand& cmd : chain[size_t(--n)]->commands)
            formatting(cmd.kw, cmd.hasParam, cmd.param, st());
}

// The destination decides first what a word may do; body text alone reaches the formatting and the
// long switch below.
void Parser::keyword(Kw kw, bool hasParam, int32_t param)
{
    State& s = st();
    switch (s.dest) {
    case Dest::Skip: return;
    case Dest::Upr:
        if (kw == Kw::Ud)
            s.dest = Dest::Text;
        return;
    case Dest::FontTable:
    case Dest::ColorTable:
    case Dest::StyleSheet: headKeyword(kw, hasParam, param, s); return;
    case Dest::Pict:
        switch (kw) {
        case Kw::Pngblip: pict_.kind = PictPng; break;
        case Kw::Jpegblip: pict_.kind = PictJpeg; break;
        case Kw::OtherBlip: pict_.kind = PictOther; break;
        case Kw::Picwgoal: pict_.wGoal = param; break;
        case Kw::Pichgoal: pict_.hGoal = param; break;
        case Kw::Picscalex: pict_.scaleX = param; break;
        case Kw::Picscaley: pict_.scaleY = param; break;
        case Kw::Picw: pict_.w = param; break;
        case Kw::Pich: pict_.h = param; break;
        case Kw::SkipDest: s.dest = Dest::Skip; break;
        default: break;
        }
        return;
    case Dest::Shape:
        // {\sp{\sn name}{\sv value}}: of the properties only the picture is read.
        if (kw == Kw::Sn) {
            s.dest = Dest::ShapeName;
            shapes_.name.clear();
        } else if (kw == Kw::Sv) {
            // shapes_.name still holds the text of the \sn group before it, so the name has to
            // precede the value.
            s.dest = shapes_.name == "pib" ? Dest::ShapePicture : Dest::Skip;
        } else if (kw == Kw::SkipDest) {
            s.dest = Dest::Skip;
        } else if (kw == Kw::Shpleft) {
            shapes_.left = param;
        } else if (kw == Kw::Shptop) {
            shapes_.top = param;
        } else if (kw == Kw::Shpright) {
            shapes_.right = param;
        } else if (kw == Kw::Shpbottom) {
            shapes_.bottom = param;
        }
        return;
    case Dest::ShapeName: return;
    case Dest::ShapePicture:
        if (kw == Kw::Pict)
            startPicture(s);
        return;
    case Dest::FieldInst:
        switch (kw) {
        case Kw::U:
            unicodeOut(param);
            tokens_.skipFallback(s.uc);
            break;
        case Kw::Uc: s.uc = std::max(param, 0); break;
        case Kw::SkipDest: s.dest = Dest::Skip; break;
        default: break;
        }
        return;
    case Dest::Text: break;
    }

    // Formatting is tried first, so the switch below need not list those words.
    if (formatting(kw, hasParam, param, s))
        return;

    switch (kw) {
    // document
    case Kw::Ansi: fonts_.docCodepage = 1252; break;
    case Kw::Mac: fonts_.docCodepage = 10000; break;
    case Kw::Pc: fonts_.docCodepage = 437; break;
    case Kw::Pca: fonts_.docCodepage = 850; break;
    case Kw::Ansicpg:
        // Zero and negative numbers leave the code page from \ansi, \mac and the like in force.
        if (param > 0)
            fonts_.docCodepage = param;
        break;
    case Kw::Deff:
        fonts_.deff = std::max(param, 0);
        // Text without a font of its own resolves through deff, so cached formats and the cached
        // code page no longer hold.
        formats_.last = nullptr;
        formats_.cache.clear();
        run_.codepageFont = INT32_MIN;
        break;
    case Kw::Uc: s.uc = std::max(param, 0); break;
    case Kw::U:
        unicodeOut(param);
        tokens_.skipFallback(s.uc);
        break;

    // destinations
    case Kw::Fonttbl: s.dest = Dest::FontTable; break;
    case Kw::Colortbl:
        s.dest = Dest::ColorTable;
        // A second colour table replaces the first rather than adding to it, which keeps the \cf
        // indexes right.
        colors_.table.clear();
        break;
    case Kw::Stylesheet: s.dest = Dest::StyleSheet; break;
    case Kw::SkipDest: s.dest = Dest::Skip; break;
    // Nothing to switch: the group already inherits the text destination.
    case Kw::TextDest: break;
    case Kw::ListText: s.listText = true; break;
    case Kw::Upr: s.dest = Dest::Upr; break;
    case Kw::Ud: break;
    case Kw::Field:
        // Inner groups inherit this index, which is how \fldinst and \fldrslt find their field. A
        // field nested inside gets an index of its own.
        s.field = int32_t(fields_.instructions.size());
        fields_.instructions.emplace_back();
        break;
    case Kw::Fldinst: s.dest = s.field >= 0 ? Dest::FieldInst : Dest::Skip; break;
    case Kw::Fldrslt: {
        // Relies on \fldinst coming before \fldrslt. When the field is no link, a link inherited
        // from an outer field stays.
        const int link = linkFor(s.field);
        if (link >= 0)
            s.chr.link = link;
        break;
    }
    case Kw::Pict: startPicture(s); break;
    case Kw::Shp: s.shape = ++shapes_.count; break;
    case Kw::Shpinst:
        s.dest = Dest::Shape;
        // Cleared so that an object without a position does not take over the one before it.
        shapes_.left = shapes_.top = shapes_.right = shapes_.bottom = 0;
        break;
    case Kw::Shprslt:
        // The fallback of a drawing object whose own picture is shown already is not shown again.
        if (s.shape >= 0 && s.shape == shapes_.shown)
            s.dest = Dest::Skip;
        break;

    // styles
    case Kw::S: applyStyle(styles_.paragraph, param); break;
    case Kw::Cs: applyStyle(styles_.character, param); break;

    // paragraphs
    // The text so far belongs to the paragraph's old place: in or out of a table.
    case Kw::Pard:
        flushRun();
        s.para = ParaProps();
        break;
    case Kw::Intbl:
        flushRun();
        s.para.intbl = hasParam ? param != 0 : 1;
        break;
    case Kw::Itap:
        flushRun();
        // Clamped, since the depth comes from the file and could be any number.
        s.para.itap = uint8_t(std::clamp(param, 0, kMaxTableDepth));
        break;
    case Kw::Par: endParagraph(); break;
    case Kw::Sect: endParagraph(); break;
    case Kw::Page:
        endParagraph();
        // Set after the old paragraph has ended, so the break belongs to the one that follows.
        para_.pageBreak = true;
        break;

    // footnotes: the text is read after the body (appendNotes)
    case Kw::Footnote:
        // Notes inside notes and notes in hidden text are dropped, so they take no number.
        if (notes_.number > 0 || notes_.open >= 0 || s.chr.hidden) {
            s.dest = Dest::Skip;
            break;
        }
        // The state is copied before the lines below change it: appendNotes starts from this copy,
        // while the body pass skips the group. closeGroup fills in the end.
        notes_.list.push_back(Note{tokens_.position(), nullptr, s});
        notes_.open = int(notes_.list.size() - 1);
        s.noteOwner = true;
        s.dest = Dest::Skip;
        break;
    case Kw::Chftn:
        // While a note is replayed this is its own number. In the body the mark stands before its
        // \footnote group, so with two notes recorded it shows 3, the number appendNotes gives the
        // next one.
        if (notes_.number > 0)
            noteMark(notes_.number, false);
        else
            noteMark(int(notes_.list.size()) + 1, true);
        break;

    // characters
    case Kw::Line: charOut(QChar::LineSeparator); break;
    case Kw::Tab: charOut(u'\t'); break;
    case Kw::Emdash: charOut(0x2014); break;
    case Kw::Endash: charOut(0x2013); break;
    case Kw::Bullet: charOut(0x2022); break;
    case Kw::Lquote: charOut(0x2018); break;
    case Kw::Rquote: charOut(0x2019); break;
    case Kw::Ldblquote: charOut(0x201C); break;
    case Kw::Rdblquote: charOut(0x201D); break;
    case Kw::Emspace: charOut(0x2003); break;
    case Kw::Enspace: charOut(0x2002); break;
    case Kw::Qmspace: charOut(0x2005); break;
    case Kw::Zwj: charOut(0x200D); break;
    case Kw::Zwnj: charOut(0x200C); break;
    case Kw::Ltrmark: charOut(0x200E); break;
    case Kw::Rtlmark: charOut(0x200F); break;
    default: tableKeyword(kw, param, s); break;
    }
}

} // namespace rtf::detail
