/*
 * Fills the font, colour and style tables while the token loop runs, and turns field instructions
 * and footnotes into links and text. Keywords arrive through headKeyword and literal bytes through
 * tableText; both build one pending entry. A semicolon, or for fonts and styles also the end of a
 * group, hands that entry to its commit method, which stores it and resets the pending fields.
 * Changes to fonts or colours drop the cached formats, so later text is not formatted from an
 * older table. Footnotes are replayed by appendNotes from their byte ranges, so the source bytes
 * must still exist then.
 */
#include "rtf/RtfFields.h"
#include "rtf/RtfParser.h"

#include <QTextDocument>

#include <algorithm>

// The document head (font and colour tables, style sheet), fields and footnotes.
namespace rtf::detail {

// Words in the font table, the colour table and the style sheet.
void Parser::headKeyword(Kw kw, bool hasParam, int32_t param, State& s)
{
    switch (s.dest) {
    case Dest::FontTable:
        switch (kw) {
        case Kw::F:
            // A new \f while a named font is still pending means the entry before it had no
            // closing semicolon; storing it here keeps it from being lost.
            if (fonts_.number >= 0 && (!fonts_.nameBytes.isEmpty() || !fonts_.name.isEmpty()))
                commitFont();
            // Negative numbers become 0, because -1 is the mark for "no font pending".
            fonts_.number = hasParam ? std::max(param, 0) : 0;
            fonts_.nameBytes.clear();
            fonts_.name.clear();
            break;
        case Kw::Fcharset: fonts_.charset = param; break;
        case Kw::Cpg: fonts_.cpg = param > 0 ? param : 0; break;
        case Kw::U:
            charOut(char16_t(param < 0 ? param + 65536 : std::min(param, 0xFFFD)));
            tokens_.skipFallback(s.uc);
            break;
        case Kw::Uc: s.uc = std::max(param, 0); break;
        case Kw::SkipDest: s.dest = Dest::Skip; break;
        default: break;
        }
        break;
    case Dest::ColorTable:
        switch (kw) {
        case Kw::Red:
            colors_.red = std::clamp(param, 0, 255);
            // One component is enough to make the entry a real colour; an entry with none becomes
            // the automatic colour in commitColor.
            colors_.set = true;
            break;
        case Kw::Green:
            colors_.green = std::clamp(param, 0, 255);
            colors_.set = true;
            break;
        case Kw::Blue:
            colors_.blue = std::clamp(param, 0, 255);
            colors_.set = true;
            break;
        default: break;
        }
        break;
    case Dest::StyleSheet:
        switch (kw) {
        case Kw::S:
            styles_.open = true;
            // Kind 1 goes to the paragraph styles and kind 2 to the character styles; kind 0 is
            // dropped by commitStyle.
            styles_.kind = 1;
            styles_.number = param;
            break;
        case Kw::Cs:
            styles_.open = true;
            styles_.kind = 2;
            styles_.number = param;
            break;
        case Kw::Ds:
        case Kw::Ts:
            styles_.open = true;
            styles_.kind = 0;
            break;
        case Kw::Sbasedon: styles_.current.basedOn = param; break;
        case Kw::SkipDest: s.dest = Dest::Skip; break;
        default: {
            // The scratch state is thrown away. The call serves to learn whether the word is
            // formatting; if so, it is recorded for applyStyle to replay later.
            State scratch;
            if (formatting(kw, hasParam, param, scratch)) {
                styles_.open = true;
                if (styles_.current.commands.size() < kMaxStyleCommands)
                    styles_.current.commands.push_back({kw, hasParam, param});
            }
            break;
        }
        }
        break;
    default: break;
    }
}

void Parser::tableText(const char* s, qsizetype n)
{
    // An entry may be spread over several text tokens, as the pending fields outlive the call.
    // Bytes other than the semicolon matter for font names alone, and those are cut at
    // kMaxFontName.
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] != ';') {
            if (st().dest == Dest::FontTable && fonts_.nameBytes.size() < kMaxFontName)
                fonts_.nameBytes.append(s[i]);
            continue;
        }
        switch (st().dest) {
        case Dest::FontTable: commitFont(); break;
        case Dest::ColorTable: commitColor(); break;
        case Dest::StyleSheet: commitStyle(); break;
        default: break;
        }
    }
}

void Parser::commitFont()
{
    // After a commit the number is -1, so the closing brace behind "Arial;" does not store the
    // font a second time.
    if (fonts_.number >= 0) {
        FontInfo info;
        // An explicit \cpg wins over the code page derived from \fcharset.
        int cp = fonts_.cpg > 0 ? fonts_.cpg : detail::codepageForCharset(fonts_.charset);
        // The name itself is ordinary text even for a symbol font, so it is decoded with the
        // document's code page there, and also when the charset gives none.
        decoders_.append(fonts_.name, fonts_.nameBytes,
                         cp == detail::kSymbolCodepage || cp == 0 ? fonts_.docCodepage : cp);
        info.name = fonts_.name.trimmed();
        // Word names its bullet fonts, whatever charset it declares for them.
        if (info.name.compare(u"Symbol", Qt::CaseInsensitive) == 0)
            cp = detail::kSymbolCodepage;
        else if (info.name.compare(u"Wingdings", Qt::CaseInsensitive) == 0)
            cp = detail::kWingdingsCodepage;
        else if (cp == detail::kSymbolCodepage)
            cp = detail::kPrivateCodepage;
        info.codepage = cp;
        fonts_.table.insert(fonts_.number, info);
        formats_.cache.clear();
        formats_.last = nullptr;
        // Makes the next codepageOf call look the font up again instead of answering from its
        // one-entry cache.
        run_.codepageFont = INT32_MIN;
    }
    fonts_.number = -1;
    fonts_.charset = -1;
    fonts_.cpg = 0;
    fonts_.nameBytes.clear();
    fonts_.name.clear();
}

void Parser::commitColor()
{
    // Entries count by position: ";\red255\green0\blue0;" gives an automatic entry 0 and red as
    // entry 1. Empty entries must therefore be stored too, or the later indexes would shift.
    ColorEntry e;
    e.isAuto = !colors_.set;
    e.color = QColor(colors_.red, colors_.green, colors_.blue);
    colors_.table.push_back(e);
    colors_.red = colors_.green = colors_.blue = 0;
    colors_.set = false;
    formats_.cache.clear();
    formats_.last = nullptr;
}

void Parser::commitStyle()
{
    if (styles_.open && styles_.kind != 0) {
        // Paragraph and character styles have separate tables, so the same number can occur in
        // both. A repeated number within one table replaces the earlier style.
        auto& styles = styles_.kind == 2 ? styles_.character : styles_.paragraph;
        styles.insert(styles_.number, styles_.current);
    }
    styles_.current = Style();
    // These defaults let a definition without \s count as paragraph style 0.
    styles_.number = 0;
    styles_.kind = 1;
    styles_.open = false;
}

int Parser::codepageOf(int32_t font)
{
    if (font == run_.codepageFont)
        return run_.codepageCached;
    // A negative font means the text named none, so the \deff font is used. A font missing from
    // the table gives 0, which stands for the document's code page.
    auto it = fonts_.table.constFind(font < 0 ? fonts_.deff : font);
    int cp = it == fonts_.table.constEnd() ? 0 : it->codepage;
    run_.codepageFont = font;
    run_.codepageCached = cp;
    return cp;
}

int Parser::linkFor(int field)
{
    if (field < 0)
        return -1;
    // The instruction must be complete by now, which is why keyword calls this at \fldrslt. The
    // result is an index into fields_.links, or -1 for a field that is no link.
    QString url = hyperlinkTarget(fields_.instructions[size_t(field)]);
    if (url.isEmpty())
        return -1;
    fields_.links.push_back(std::move(url));
    return int(fields_.links.size() - 1);
}

QString hyperlinkTarget(QStringView instruction)
{
    const QStringView inst = instruction.trimmed();
    if (!inst.startsWith(u"HYPERLINK", Qt::CaseInsensitive))
        return {};
    QString url;
    QString anchor;
    bool nextIsAnchor = false;
    bool nextIsIgnored = false;
    // Starts behind the nine letters of HYPERLINK. From here, HYPERLINK "page" \l "part2" gives
    // "page#part2".
    qsizetype i = 9;
    while (i < inst.size()) {
        const QChar c = inst.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        QString token;
        // A quoted token may hold spaces and is not taken for a switch. Without a closing quote it
        // runs to the end of the instruction.
        if (c == u'"') {
            const qsizetype close = inst.indexOf(u'"', i + 1);
            const qsizetype stop = close < 0 ? inst.size() : close;
            token = inst.mid(i + 1, stop - i - 1).toString();
            i = stop + 1;
        } else {
            qsizetype j = i;
            while (j < inst.size() && !inst.at(j).isSpace())
                ++j;
            token = inst.mid(i, j - i).toString();
            i = j;
            if (token.startsWith(u'\\')) {
                // A switch decides what the next token means: \l makes it the anchor, other
                // one-character switches such as \o make it an argument to drop. \m and \n take no
                // argument, so the token after them can still be the target.
                nextIsAnchor = token == u"\\l";
                nextIsIgnored = !nextIsAnchor && token.size() == 2 && token != u"\\m" && token != u"\\n";
                continue;
            }
        }
        if (nextIsAnchor)
            anchor = token;
        else if (!nextIsIgnored && url.isEmpty())
            url = token;
        nextIsAnchor = nextIsIgnored = false;
    }
    if (!anchor.isEmpty())
        url += u'#' + anchor;
    return url;
}

// ---- footnotes ------------------------------------------------------------------------------

void Parser::noteMark(int number, bool superscript)
{
    State& s = st();
    // Kept and put back below, since the text after the mark belongs to the same group and must
    // not stay raised.
    const uint8_t valign = s.chr.valign;
    if (superscript)
        s.chr.valign = VSuper;
    for (const QChar c : QString::number(number))
        charOut(c.unicode());
    s.chr.valign = valign;
}

void Parser::appendNotes()
{
    if (notes_.list.empty())
        return;
    // A page has its foot; a box without pages shows the notes after the body, under a rule.
    if (!para_.needBlock)
        endParagraph();
    // Read before the loop, because tokens_ is replaced for each note and its end() would then be
    // the note's.
    const char* const end = tokens_.end();
    const size_t base = groups_.stack.size();
    for (size_t i = 0; i < notes_.list.size(); ++i) {
        const Note& n = notes_.list[i];
        State s = n.state;
        s.dest = Dest::Text;
        s.para = ParaProps();
        s.chr.note = 1;
        s.chr.link = -1;
        s.chr.valign = VNormal;
        s.field = -1;
        s.pictOwner = s.noteOwner = false;
        groups_.stack.push_back(s);
        if (i == 0) {
            for (int k = 0; k < 10; ++k)
                charOut(u'_');
            endParagraph();
        }
        // A number above 0 marks the note pass: keyword then prints \chftn as this number and
        // skips a \footnote inside the note.
        notes_.number = int(i + 1);
        // A note whose group was not closed has no end and runs to the end of the input.
        const QByteArrayView text(n.begin, (n.end ? n.end : end) - n.begin);
        tokens_ = Tokenizer(text, groups_.stack.size());
        // Notes that lack \chftn get their number written in front.
        if (!text.contains("\\chftn")) {
            noteMark(notes_.number, false);
            charOut(u' ');
        }
        parseTokens();
        // Pending text is flushed before the resize below drops the state it was read with.
        resolveHighSurrogate();
        flushRun();
        tables_.levelOverride = 0;
        syncTables(0);
        tables_.levelOverride = -1;
        if (!para_.needBlock)
            endParagraph();
        // A note cut short can leave groups open; cutting back to base drops them along with the
        // state pushed above.
        groups_.stack.resize(base);
    }
    notes_.number = 0;
    tokens_ = Tokenizer(QByteArrayView(end, 0));
}

} // namespace rtf::detail
