#include "rtf/RtfReader.h"

#include "rtf/RtfCodepages.h"
#include "rtf/RtfKeywords.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <array>
#include <climits>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

// When the bytes count as "no valid rich text" (the load fails, the document stays empty):
//  - they don't begin with "{\rtf";
//  - the first word is not \rtf with an optional number ("{\rtfx", "{\rtf1x", ...);
//  - a control byte other than tab, CR and LF (NUL, ^Z, ...) appears before the group that
//    opened the document is closed, outside \bin data: that is a binary file, not RTF.
// Everything else is read leniently, the way word processors do: unknown words are skipped,
// a missing final brace or a file cut short ends the document where the bytes end.

namespace rtf {

using detail::Kw;

namespace {

constexpr int kTwipsPerPixel = 15;
// Groups deeper than this share the state of the deepest kept one; no real document
// comes near it, and a file of nothing but braces must not cost memory per brace.
constexpr size_t kMaxDepth = 2048;
constexpr int kMaxFieldInstruction = 2048;
constexpr int kMaxFontName = 256;
constexpr int kMaxStyleCommands = 96;
constexpr int kMaxStyleChain = 8;

const QString kErrFormat = QStringLiteral("Ungültiges Dateiformat");
const QString kErrNoRtf = QStringLiteral("Die Datei enthält kein gültiges RTF");

enum class Dest : uint8_t { Text, Skip, FontTable, ColorTable, StyleSheet, FieldInst, Pict, Upr };

struct CharProps {
    int32_t font = -1; // -1: the default font (\deff)
    int32_t fs = 24;   // half points
    int32_t fg = -1;   // colour table index, -1: automatic
    int32_t bg = -1;
    int32_t link = -1; // index into the hyperlink targets
    uint8_t bold = 0, italic = 0, underline = 0, strike = 0;
    uint8_t valign = 0, caps = 0, hidden = 0, pad = 0;
    bool operator==(const CharProps&) const = default;
};

struct ParaProps {
    int32_t li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0;
    uint8_t slmult = 0, align = 0, keep = 0, pagebb = 0;
    uint8_t intbl = 0, pad1 = 0, pad2 = 0, pad3 = 0;
    bool operator==(const ParaProps&) const = default;
};

template <typename T>
struct BytesHash {
    size_t operator()(const T& v) const noexcept
    {
        static_assert(std::has_unique_object_representations_v<T>);
        const auto* b = reinterpret_cast<const unsigned char*>(&v);
        uint64_t h = 1469598103934665603ull;
        for (size_t i = 0; i < sizeof(T); ++i)
            h = (h ^ b[i]) * 1099511628211ull;
        return size_t(h);
    }
};

struct State {
    CharProps chr;
    ParaProps para;
    Dest dest = Dest::Text;
    bool pictOwner = false;
    int32_t uc = 1;
    int32_t field = -1;
};

struct FontInfo {
    QString name;
    int codepage = 0; // 0: the document's
};

struct ColorEntry {
    QColor color;
    bool isAuto = true;
};

struct StyleCommand {
    Kw kw;
    bool hasParam;
    int32_t param;
};

struct Style {
    std::vector<StyleCommand> commands;
    int basedOn = -1;
};

enum Underline : uint8_t { UlNone, UlSingle, UlDot, UlDash, UlDashDot, UlDashDotDot, UlWave };
enum VAlign : uint8_t { VNormal, VSuper, VSub };
enum Align : uint8_t { AlLeft, AlCenter, AlRight, AlJustify };
enum PictKind : uint8_t { PictNone, PictPng, PictJpeg, PictOther };

class Parser {
public:
    Parser(const QByteArray& bytes, QTextDocument& doc)
        : m_p(bytes.constData()), m_end(bytes.constData() + bytes.size()), m_doc(doc), m_cursor(&doc)
    {
        static const std::array<bool, 256> special = [] {
            std::array<bool, 256> t {};
            for (int c = 0; c < 0x20; ++c)
                t[c] = true;
            t['{'] = t['}'] = t['\\'] = true;
            t[';'] = true; // ends entries in the header tables
            return t;
        }();
        m_special = &special;
    }

    bool run();

private:
    State& st() { return m_stack.back(); }

    // tokens
    void openGroup();
    bool closeGroup(); // false when the document's own group closed
    void controlWord();
    void controlSymbol();
    void textBytes(const char* s, qsizetype n);
    void keyword(Kw kw, bool hasParam, int32_t param);
    bool formatting(Kw kw, bool hasParam, int32_t param, State& s);
    void applyStyle(const QHash<int, Style>& styles, int number);

    // output of text
    void byteOut(char b);
    void bytesOut(const char* s, qsizetype n);
    void unicodeOut(int32_t value);
    void charOut(char16_t c);
    bool beginOutput();
    void resolveHighSurrogate();
    void decodePending();
    void flushRun();
    void ensureBlock();
    void endParagraph();
    void finish();
    void finishPicture();

    // header tables
    void commitFont();
    void commitColor();
    void commitStyle();
    void tableText(const char* s, qsizetype n);
    int codepageOf(int32_t font);
    int linkFor(int field);

    const QTextCharFormat& charFormat(const CharProps& p);
    QTextBlockFormat blockFormat(const ParaProps& p) const;

    const char* m_p;
    const char* m_end;
    const std::array<bool, 256>* m_special = nullptr;
    QTextDocument& m_doc;
    QTextCursor m_cursor;
    bool m_binary = false;

    std::vector<State> m_stack;
    size_t m_overflow = 0;
    bool m_star = false;
    int32_t m_skip = 0; // fallback characters still to skip after \u

    int m_docCodepage = 1252;
    int32_t m_deff = 0;
    detail::Decoders m_decoders;

    QHash<int32_t, FontInfo> m_fonts;
    int32_t m_fontNumber = -1;
    int m_fontCharset = -1;
    int m_fontCpg = 0;
    QByteArray m_fontNameBytes;
    QString m_fontName;

    std::vector<ColorEntry> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;

    QHash<int, Style> m_paraStyles;
    QHash<int, Style> m_charStyles;
    Style m_style;
    int m_styleNumber = 0;
    int m_styleKind = 1; // 1 paragraph, 2 character, 0 others (table styles...)
    bool m_styleOpen = false;

    std::vector<QString> m_fieldInstructions;
    std::vector<QString> m_links;

    bool m_pictActive = false;
    PictKind m_pictKind = PictNone;
    QByteArray m_pictData;
    int m_nibble = -1;
    int32_t m_picwGoal = 0, m_pichGoal = 0, m_scaleX = 100, m_scaleY = 100;
    int m_images = 0;

    // the run of equally formatted text not yet in the document
    CharProps m_runProps;
    QString m_runText;
    QByteArray m_pendingBytes;
    int m_pendingCodepage = 0;
    char16_t m_highSurrogate = 0;
    int m_pendingTabs = 0;

    int32_t m_codepageFont = INT32_MIN;
    int m_codepageCached = 0;

    // paragraphs
    bool m_needBlock = false;
    bool m_pageBreak = false;
    ParaProps m_blockProps;
    bool m_blockPageBreak = false;

    std::unordered_map<CharProps, QTextCharFormat, BytesHash<CharProps>> m_charFormats;
    CharProps m_lastKey;
    const QTextCharFormat* m_lastFormat = nullptr;
};

int32_t clampedNumber(const char*& p, const char* end, bool negative)
{
    int64_t v = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        if (v < INT64_C(1) << 40)
            v = v * 10 + (*p - '0');
        ++p;
    }
    if (negative)
        v = -v;
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return int32_t(v);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool Parser::run()
{
    // The header: "{\rtf", an optional number, then anything but another letter.
    const char* h = m_p + 5;
    if (h < m_end && *h == '-')
        ++h;
    while (h < m_end && *h >= '0' && *h <= '9')
        ++h;
    if (h < m_end && ((*h >= 'a' && *h <= 'z') || (*h >= 'A' && *h <= 'Z')))
        return false;

    m_stack.reserve(64);
    m_doc.setUndoRedoEnabled(false);
    m_cursor.beginEditBlock();

    const auto& special = *m_special;
    while (m_p < m_end) {
        const unsigned char c = static_cast<unsigned char>(*m_p);
        if (c == '{') {
            ++m_p;
            openGroup();
        } else if (c == '}') {
            ++m_p;
            if (!closeGroup())
                break;
        } else if (c == '\\') {
            ++m_p;
            controlWord();
        } else if (c == '\r' || c == '\n') {
            ++m_p;
        } else if (c < 0x20 && c != '\t') {
            m_binary = true;
            break;
        } else if (m_stack.empty()) {
            ++m_p; // stray text before the first brace cannot happen: the header starts with it
        } else {
            const char* s = m_p++;
            if (c != ';' && c != '\t')
                while (m_p < m_end && !special[static_cast<unsigned char>(*m_p)])
                    ++m_p;
            m_star = false;
            textBytes(s, m_p - s);
        }
    }
    if (m_binary) {
        m_cursor.endEditBlock();
        return false;
    }
    finish();
    m_cursor.endEditBlock();
    return true;
}

void Parser::openGroup()
{
    m_skip = 0;
    m_star = false;
    resolveHighSurrogate();
    if (m_stack.size() >= kMaxDepth) {
        ++m_overflow;
        return;
    }
    if (m_stack.empty()) {
        m_stack.emplace_back();
        return;
    }
    m_stack.push_back(m_stack.back());
    State& s = m_stack.back();
    s.pictOwner = false;
    if (s.dest == Dest::StyleSheet) {
        commitStyle();
        m_styleOpen = true;
    }
}

bool Parser::closeGroup()
{
    m_skip = 0;
    m_star = false;
    if (m_overflow > 0) {
        --m_overflow;
        return true;
    }
    if (m_stack.empty())
        return false;
    if (m_stack.size() == 1)
        return false; // the document's own group: what follows it is not read
    const State closing = m_stack.back();
    m_stack.pop_back();
    if (closing.dest == Dest::FontTable && m_fontNumber >= 0
        && (!m_fontNameBytes.isEmpty() || !m_fontName.isEmpty()))
        commitFont();
    if (closing.dest == Dest::StyleSheet && st().dest == Dest::StyleSheet)
        commitStyle();
    if (closing.pictOwner)
        finishPicture();
    return true;
}

void Parser::controlWord()
{
    if (m_p >= m_end)
        return;
    const char c = *m_p;
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
        controlSymbol();
        return;
    }
    const char* name = m_p;
    while (m_p < m_end && ((*m_p >= 'a' && *m_p <= 'z') || (*m_p >= 'A' && *m_p <= 'Z')))
        ++m_p;
    const std::string_view word(name, size_t(m_p - name));
    bool hasParam = false;
    int32_t param = 0;
    if (m_p < m_end) {
        if (*m_p == '-' && m_p + 1 < m_end && m_p[1] >= '0' && m_p[1] <= '9') {
            ++m_p;
            hasParam = true;
            param = clampedNumber(m_p, m_end, true);
        } else if (*m_p >= '0' && *m_p <= '9') {
            hasParam = true;
            param = clampedNumber(m_p, m_end, false);
        }
        if (m_p < m_end && *m_p == ' ')
            ++m_p;
    }
    const Kw kw = detail::lookupKeyword(word);
    const bool star = m_star;
    m_star = false;

    if (kw == Kw::Bin) {
        // The data is skipped wherever it is; in a picture it is the picture.
        const int64_t left = m_end - m_p;
        const int64_t n = hasParam && param > 0 ? std::min<int64_t>(param, left) : 0;
        if (m_skip > 0)
            --m_skip;
        else if (!m_stack.empty() && st().dest == Dest::Pict && m_pictActive)
            m_pictData.append(m_p, qsizetype(n));
        m_p += n;
        return;
    }
    if (m_stack.empty())
        return;
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    if (star && kw == Kw::Unknown) {
        st().dest = Dest::Skip;
        return;
    }
    keyword(kw, hasParam, param);
}

void Parser::controlSymbol()
{
    const char c = *m_p++;
    const bool star = m_star;
    m_star = false;
    if (m_stack.empty())
        return;
    if (c == '\'') {
        int v = 0;
        int digits = 0;
        while (digits < 2 && m_p < m_end) {
            const int h = hexValue(*m_p);
            if (h < 0)
                break;
            v = v * 16 + h;
            ++m_p;
            ++digits;
        }
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        if (digits > 0)
            byteOut(char(v));
        return;
    }
    if (c == '*') {
        m_star = true;
        return;
    }
    (void)star;
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    switch (c) {
    case '\\': case '{': case '}': byteOut(c); break;
    case '~': charOut(0x00A0); break;
    case '-': charOut(0x00AD); break;
    case '_': charOut(0x2011); break;
    case '\t': charOut(u'\t'); break;
    case '\r':
    case '\n': keyword(Kw::Par, false, 0); break;
    default: break; // \: \| and friends: index and formula marks
    }
}

void Parser::textBytes(const char* s, qsizetype n)
{
    if (m_skip > 0) {
        const qsizetype k = std::min<qsizetype>(n, m_skip);
        m_skip -= int32_t(k);
        s += k;
        n -= k;
        if (n == 0)
            return;
    }
    switch (st().dest) {
    case Dest::Text:
        if (n == 1 && *s == '\t')
            charOut(u'\t');
        else
            bytesOut(s, n);
        break;
    case Dest::FontTable:
    case Dest::ColorTable:
    case Dest::StyleSheet:
        tableText(s, n);
        break;
    case Dest::FieldInst:
        if (m_stack.back().field >= 0) {
            QString& inst = m_fieldInstructions[size_t(st().field)];
            if (inst.size() < kMaxFieldInstruction)
                m_decoders.append(inst, QByteArrayView(s, std::min<qsizetype>(n, kMaxFieldInstruction)),
                                  m_docCodepage);
        }
        break;
    case Dest::Pict:
        if (!m_pictActive)
            break;
        for (qsizetype i = 0; i < n; ++i) {
            const int h = hexValue(s[i]);
            if (h < 0)
                continue;
            if (m_nibble < 0) {
                m_nibble = h;
            } else {
                m_pictData.append(char(m_nibble * 16 + h));
                m_nibble = -1;
            }
        }
        break;
    case Dest::Skip:
    case Dest::Upr:
        break;
    }
}

void Parser::tableText(const char* s, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] != ';') {
            if (st().dest == Dest::FontTable && m_fontNameBytes.size() < kMaxFontName)
                m_fontNameBytes.append(s[i]);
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
    if (m_fontNumber >= 0) {
        FontInfo info;
        int cp = m_fontCpg > 0 ? m_fontCpg : detail::codepageForCharset(m_fontCharset);
        m_decoders.append(m_fontName, m_fontNameBytes,
                          cp == detail::kSymbolCodepage || cp == 0 ? m_docCodepage : cp);
        info.name = m_fontName.trimmed();
        if (cp == detail::kSymbolCodepage && info.name.compare(u"Symbol", Qt::CaseInsensitive) != 0)
            cp = detail::kPrivateCodepage;
        info.codepage = cp;
        m_fonts.insert(m_fontNumber, info);
        m_charFormats.clear();
        m_lastFormat = nullptr;
        m_codepageFont = INT32_MIN;
    }
    m_fontNumber = -1;
    m_fontCharset = -1;
    m_fontCpg = 0;
    m_fontNameBytes.clear();
    m_fontName.clear();
}

void Parser::commitColor()
{
    ColorEntry e;
    e.isAuto = !m_colorSet;
    e.color = QColor(m_red, m_green, m_blue);
    m_colors.push_back(e);
    m_red = m_green = m_blue = 0;
    m_colorSet = false;
    m_charFormats.clear();
    m_lastFormat = nullptr;
}

void Parser::commitStyle()
{
    if (m_styleOpen && m_styleKind != 0) {
        auto& styles = m_styleKind == 2 ? m_charStyles : m_paraStyles;
        styles.insert(m_styleNumber, m_style);
    }
    m_style = Style();
    m_styleNumber = 0;
    m_styleKind = 1;
    m_styleOpen = false;
}

int Parser::codepageOf(int32_t font)
{
    if (font == m_codepageFont)
        return m_codepageCached;
    auto it = m_fonts.constFind(font < 0 ? m_deff : font);
    int cp = it == m_fonts.constEnd() ? 0 : it->codepage;
    m_codepageFont = font;
    m_codepageCached = cp;
    return cp;
}

int Parser::linkFor(int field)
{
    if (field < 0)
        return -1;
    const QString inst = m_fieldInstructions[size_t(field)].trimmed();
    if (!inst.startsWith(u"HYPERLINK", Qt::CaseInsensitive))
        return -1;
    QString url;
    QString anchor;
    bool nextIsAnchor = false;
    bool nextIsIgnored = false;
    qsizetype i = 9;
    while (i < inst.size()) {
        const QChar c = inst.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        QString token;
        if (c == u'"') {
            const qsizetype close = inst.indexOf(u'"', i + 1);
            const qsizetype stop = close < 0 ? inst.size() : close;
            token = inst.mid(i + 1, stop - i - 1);
            i = stop + 1;
        } else {
            qsizetype j = i;
            while (j < inst.size() && !inst.at(j).isSpace())
                ++j;
            token = inst.mid(i, j - i);
            i = j;
            if (token.startsWith(u'\\')) {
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
    if (url.isEmpty())
        return -1;
    m_links.push_back(url);
    return int(m_links.size() - 1);
}

// ---- text output ----------------------------------------------------------------------------

bool Parser::beginOutput()
{
    State& s = st();
    if (s.dest != Dest::Text || s.chr.hidden)
        return false;
    if (!(s.chr == m_runProps)) {
        flushRun();
        m_runProps = s.chr;
    }
    if (m_pendingTabs > 0) {
        decodePending();
        m_runText.append(QString(m_pendingTabs, u'\t'));
        m_pendingTabs = 0;
    }
    return true;
}

void Parser::bytesOut(const char* s, qsizetype n)
{
    resolveHighSurrogate();
    if (!beginOutput())
        return;
    const int cp = codepageOf(st().chr.font);
    if (!m_pendingBytes.isEmpty() && cp != m_pendingCodepage)
        decodePending();
    m_pendingCodepage = cp == 0 ? m_docCodepage : cp;
    m_pendingBytes.append(s, n);
}

void Parser::byteOut(char b)
{
    switch (st().dest) {
    case Dest::Text:
        bytesOut(&b, 1);
        break;
    case Dest::FontTable:
        if (m_fontNameBytes.size() < kMaxFontName)
            m_fontNameBytes.append(b);
        break;
    case Dest::FieldInst:
        if (st().field >= 0 && m_fieldInstructions[size_t(st().field)].size() < kMaxFieldInstruction)
            m_decoders.append(m_fieldInstructions[size_t(st().field)], QByteArrayView(&b, 1),
                              m_docCodepage);
        break;
    case Dest::Pict:
        textBytes(&b, 1);
        break;
    default:
        break;
    }
}

void Parser::charOut(char16_t c)
{
    switch (st().dest) {
    case Dest::Text:
        resolveHighSurrogate();
        if (!beginOutput())
            return;
        decodePending();
        m_runText.append(QChar(c));
        break;
    case Dest::FontTable:
        m_decoders.append(m_fontName, m_fontNameBytes, m_docCodepage);
        m_fontNameBytes.clear();
        if (m_fontName.size() < kMaxFontName)
            m_fontName.append(QChar(c));
        break;
    case Dest::FieldInst:
        if (st().field >= 0 && m_fieldInstructions[size_t(st().field)].size() < kMaxFieldInstruction)
            m_fieldInstructions[size_t(st().field)].append(QChar(c));
        break;
    default:
        break;
    }
}

void Parser::unicodeOut(int32_t value)
{
    if (value < 0)
        value += 65536;
    if (value < 0 || value > 0xFFFF)
        value = 0xFFFD;
    const auto u = char16_t(value);
    if (st().dest != Dest::Text) {
        charOut(QChar::isSurrogate(u) ? char16_t(0xFFFD) : u);
        return;
    }
    if (QChar::isHighSurrogate(u)) {
        resolveHighSurrogate();
        m_highSurrogate = u;
        return;
    }
    if (QChar::isLowSurrogate(u)) {
        if (m_highSurrogate == 0) {
            charOut(0xFFFD);
            return;
        }
        const char16_t high = m_highSurrogate;
        m_highSurrogate = 0;
        if (!beginOutput())
            return;
        decodePending();
        m_runText.append(QChar(high));
        m_runText.append(QChar(u));
        return;
    }
    charOut(u);
}

void Parser::resolveHighSurrogate()
{
    if (m_highSurrogate == 0)
        return;
    m_highSurrogate = 0;
    if (!m_stack.empty())
        charOut(0xFFFD);
}

void Parser::decodePending()
{
    if (m_pendingBytes.isEmpty())
        return;
    m_decoders.append(m_runText, m_pendingBytes, m_pendingCodepage);
    m_pendingBytes.clear();
}

void Parser::flushRun()
{
    decodePending();
    if (m_runText.isEmpty())
        return;
    // Control characters (from \'0a, \u13 ...) would split the paragraph inside
    // QTextDocument or leave a stray object mark; they are not text.
    for (qsizetype i = 0; i < m_runText.size(); ++i) {
        const char16_t c = m_runText.at(i).unicode();
        if ((c < 0x20 && c != u'\t') || c == 0x2029 || c == QChar::ObjectReplacementCharacter
            || c == 0x7F) {
            qsizetype out = i;
            for (qsizetype j = i; j < m_runText.size(); ++j) {
                const char16_t d = m_runText.at(j).unicode();
                if (d == 0x2029)
                    m_runText[out++] = QChar::LineSeparator;
                else if (!((d < 0x20 && d != u'\t') || d == QChar::ObjectReplacementCharacter || d == 0x7F))
                    m_runText[out++] = QChar(d);
            }
            m_runText.truncate(out);
            break;
        }
    }
    if (m_runText.isEmpty())
        return;
    ensureBlock();
    m_cursor.insertText(m_runText, charFormat(m_runProps));
    m_runText.clear();
}

void Parser::ensureBlock()
{
    if (!m_needBlock)
        return;
    m_needBlock = false;
    const State& s = st();
    QTextBlockFormat bf = blockFormat(s.para);
    if (m_pageBreak)
        bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    m_cursor.insertBlock(bf, charFormat(s.chr));
    m_blockProps = s.para;
    m_blockPageBreak = m_pageBreak;
    m_pageBreak = false;
}

void Parser::endParagraph()
{
    resolveHighSurrogate();
    flushRun();
    ensureBlock();
    const State& s = st();
    if (!(s.para == m_blockProps)) {
        QTextBlockFormat bf = blockFormat(s.para);
        if (m_blockPageBreak)
            bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_cursor.setBlockFormat(bf);
        m_blockProps = s.para;
    }
    if (m_cursor.block().length() == 1 && !s.chr.hidden)
        m_cursor.setBlockCharFormat(charFormat(s.chr));
    m_needBlock = true;
    m_pendingTabs = 0;
}

void Parser::finish()
{
    if (m_stack.empty())
        return;
    // The file may end inside a picture; whatever arrived of it is used.
    while (m_stack.size() > 1 && m_pictActive)
        closeGroup();
    resolveHighSurrogate();
    flushRun();
    if (!m_needBlock && !(st().para == m_blockProps)) {
        QTextBlockFormat bf = blockFormat(st().para);
        if (m_blockPageBreak)
            bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_cursor.setBlockFormat(bf);
    }
}

void Parser::finishPicture()
{
    m_pictActive = false;
    const PictKind kind = m_pictKind;
    QByteArray data;
    data.swap(m_pictData);
    if (kind != PictPng && kind != PictJpeg)
        return;
    if (st().dest != Dest::Text || st().chr.hidden)
        return;
    QImage image;
    if (!image.loadFromData(data, kind == PictPng ? "PNG" : "JPEG") || image.isNull())
        return;
    const QString name = QStringLiteral("rtf-bild-%1").arg(++m_images);
    m_doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.merge(charFormat(st().chr));
    f.setName(name);
    const auto goal = [](int32_t twips, int32_t scale, int natural) {
        const double s = scale > 0 ? std::min(scale, 10000) / 100.0 : 1.0;
        return twips > 0 ? std::min(twips, 0x7FFFFF) * s / kTwipsPerPixel : natural * s;
    };
    f.setWidth(goal(m_picwGoal, m_scaleX, image.width()));
    f.setHeight(goal(m_pichGoal, m_scaleY, image.height()));
    resolveHighSurrogate();
    if (!beginOutput())
        return;
    flushRun();
    ensureBlock();
    m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), f);
}

// ---- formats --------------------------------------------------------------------------------

const QTextCharFormat& Parser::charFormat(const CharProps& p)
{
    if (m_lastFormat && p == m_lastKey)
        return *m_lastFormat;
    auto it = m_charFormats.find(p);
    if (it == m_charFormats.end()) {
        QTextCharFormat f;
        auto font = m_fonts.constFind(p.font < 0 ? m_deff : p.font);
        if (font == m_fonts.constEnd())
            font = m_fonts.constFind(m_deff);
        if (font != m_fonts.constEnd() && !font->name.isEmpty())
            f.setFontFamilies(QStringList {font->name});
        f.setFontPointSize(p.fs / 2.0);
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
        if (p.fg >= 0 && size_t(p.fg) < m_colors.size() && !m_colors[size_t(p.fg)].isAuto)
            f.setForeground(m_colors[size_t(p.fg)].color);
        if (p.bg >= 0 && size_t(p.bg) < m_colors.size() && !m_colors[size_t(p.bg)].isAuto)
            f.setBackground(m_colors[size_t(p.bg)].color);
        if (p.link >= 0 && size_t(p.link) < m_links.size()) {
            f.setAnchor(true);
            f.setAnchorHref(m_links[size_t(p.link)]);
        }
        it = m_charFormats.emplace(p, f).first;
    }
    m_lastKey = p;
    m_lastFormat = &it->second;
    return it->second;
}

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

// ---- control words --------------------------------------------------------------------------

bool Parser::formatting(Kw kw, bool hasParam, int32_t param, State& s)
{
    const bool on = !hasParam || param != 0;
    CharProps& c = s.chr;
    ParaProps& p = s.para;
    switch (kw) {
    case Kw::Plain: {
        const int32_t link = c.link;
        c = CharProps();
        c.link = link;
        return true;
    }
    case Kw::F: c.font = hasParam ? param : 0; return true;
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
    default: return false;
    }
}

void Parser::applyStyle(const QHash<int, Style>& styles, int number)
{
    // Base styles first; the chain is cut short so that loops among styles end.
    std::array<const Style*, kMaxStyleChain> chain {};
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

void Parser::keyword(Kw kw, bool hasParam, int32_t param)
{
    State& s = st();
    switch (s.dest) {
    case Dest::Skip:
        return;
    case Dest::Upr:
        if (kw == Kw::Ud)
            s.dest = Dest::Text;
        return;
    case Dest::FontTable:
        switch (kw) {
        case Kw::F:
            if (m_fontNumber >= 0 && (!m_fontNameBytes.isEmpty() || !m_fontName.isEmpty()))
                commitFont();
            m_fontNumber = hasParam ? std::max(param, 0) : 0;
            m_fontNameBytes.clear();
            m_fontName.clear();
            break;
        case Kw::Fcharset: m_fontCharset = param; break;
        case Kw::Cpg: m_fontCpg = param > 0 ? param : 0; break;
        case Kw::U: charOut(char16_t(param < 0 ? param + 65536 : std::min(param, 0xFFFD))); m_skip = s.uc; break;
        case Kw::Uc: s.uc = std::max(param, 0); break;
        case Kw::SkipDest: s.dest = Dest::Skip; break;
        default: break;
        }
        return;
    case Dest::ColorTable:
        switch (kw) {
        case Kw::Red: m_red = std::clamp(param, 0, 255); m_colorSet = true; break;
        case Kw::Green: m_green = std::clamp(param, 0, 255); m_colorSet = true; break;
        case Kw::Blue: m_blue = std::clamp(param, 0, 255); m_colorSet = true; break;
        default: break;
        }
        return;
    case Dest::StyleSheet:
        switch (kw) {
        case Kw::S: m_styleOpen = true; m_styleKind = 1; m_styleNumber = param; break;
        case Kw::Cs: m_styleOpen = true; m_styleKind = 2; m_styleNumber = param; break;
        case Kw::Ds:
        case Kw::Ts: m_styleOpen = true; m_styleKind = 0; break;
        case Kw::Sbasedon: m_style.basedOn = param; break;
        case Kw::SkipDest: s.dest = Dest::Skip; break;
        default: {
            State scratch;
            if (formatting(kw, hasParam, param, scratch)) {
                m_styleOpen = true;
                if (m_style.commands.size() < kMaxStyleCommands)
                    m_style.commands.push_back({kw, hasParam, param});
            }
            break;
        }
        }
        return;
    case Dest::Pict:
        switch (kw) {
        case Kw::Pngblip: m_pictKind = PictPng; break;
        case Kw::Jpegblip: m_pictKind = PictJpeg; break;
        case Kw::OtherBlip: m_pictKind = PictOther; break;
        case Kw::Picwgoal: m_picwGoal = param; break;
        case Kw::Pichgoal: m_pichGoal = param; break;
        case Kw::Picscalex: m_scaleX = param; break;
        case Kw::Picscaley: m_scaleY = param; break;
        case Kw::SkipDest: s.dest = Dest::Skip; break;
        default: break;
        }
        return;
    case Dest::FieldInst:
        switch (kw) {
        case Kw::U: unicodeOut(param); m_skip = s.uc; break;
        case Kw::Uc: s.uc = std::max(param, 0); break;
        case Kw::SkipDest: s.dest = Dest::Skip; break;
        default: break;
        }
        return;
    case Dest::Text:
        break;
    }

    if (formatting(kw, hasParam, param, s))
        return;

    switch (kw) {
    // document
    case Kw::Ansi: m_docCodepage = 1252; break;
    case Kw::Mac: m_docCodepage = 10000; break;
    case Kw::Pc: m_docCodepage = 437; break;
    case Kw::Pca: m_docCodepage = 850; break;
    case Kw::Ansicpg:
        if (param > 0)
            m_docCodepage = param;
        break;
    case Kw::Deff:
        m_deff = std::max(param, 0);
        m_lastFormat = nullptr;
        m_charFormats.clear();
        m_codepageFont = INT32_MIN;
        break;
    case Kw::Uc: s.uc = std::max(param, 0); break;
    case Kw::U:
        unicodeOut(param);
        m_skip = s.uc;
        break;

    // destinations
    case Kw::Fonttbl: s.dest = Dest::FontTable; break;
    case Kw::Colortbl: s.dest = Dest::ColorTable; m_colors.clear(); break;
    case Kw::Stylesheet: s.dest = Dest::StyleSheet; break;
    case Kw::SkipDest: s.dest = Dest::Skip; break;
    case Kw::TextDest: break;
    case Kw::Upr: s.dest = Dest::Upr; break;
    case Kw::Ud: break;
    case Kw::Field:
        s.field = int32_t(m_fieldInstructions.size());
        m_fieldInstructions.emplace_back();
        break;
    case Kw::Fldinst: s.dest = s.field >= 0 ? Dest::FieldInst : Dest::Skip; break;
    case Kw::Fldrslt: {
        const int link = linkFor(s.field);
        if (link >= 0)
            s.chr.link = link;
        break;
    }
    case Kw::Pict:
        if (m_pictActive) {
            s.dest = Dest::Skip;
            break;
        }
        m_pictActive = true;
        s.pictOwner = true;
        s.dest = Dest::Pict;
        m_pictKind = PictNone;
        m_pictData.clear();
        m_nibble = -1;
        m_picwGoal = m_pichGoal = 0;
        m_scaleX = m_scaleY = 100;
        break;

    // styles
    case Kw::S: applyStyle(m_paraStyles, param); break;
    case Kw::Cs: applyStyle(m_charStyles, param); break;

    // paragraphs
    case Kw::Pard: s.para = ParaProps(); break;
    case Kw::Intbl: s.para.intbl = hasParam ? param != 0 : 1; break;
    case Kw::Itap: s.para.intbl = param > 0; break;
    case Kw::Trowd: s.para.intbl = 1; break;
    case Kw::Par:
        if (s.para.intbl)
            charOut(QChar::LineSeparator); // a cell of several paragraphs stays in its row
        else
            endParagraph();
        break;
    case Kw::Sect: endParagraph(); break;
    case Kw::Page:
        endParagraph();
        m_pageBreak = true;
        break;
    case Kw::Cell:
    case Kw::Nestcell:
        if (!s.chr.hidden) {
            resolveHighSurrogate();
            ++m_pendingTabs;
        }
        break;
    case Kw::Row:
        m_pendingTabs = 0;
        endParagraph();
        s.para.intbl = 0;
        break;
    case Kw::Nestrow:
        m_pendingTabs = 0;
        charOut(QChar::LineSeparator);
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
    default: break;
    }
}

} // namespace

bool looksLikeRtf(const QByteArray& bytes)
{
    return bytes.startsWith("{\\rtf");
}

ReadResult read(const QByteArray& bytes, QTextDocument& doc)
{
    doc.clear();
    if (!looksLikeRtf(bytes))
        return {false, kErrFormat};
    bool ok;
    {
        Parser parser(bytes, doc);
        ok = parser.run();
    }
    if (!ok) {
        doc.clear();
        return {false, kErrNoRtf};
    }
    return {true, {}};
}

} // namespace rtf
