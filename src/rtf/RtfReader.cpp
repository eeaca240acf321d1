#include "rtf/RtfReader.h"

#include "rtf/RtfCodepages.h"
#include "rtf/RtfKeywords.h"
#include "rtf/RtfProperties.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <QTextTable>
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
// Word nests tables at most 64 deep and puts a few dozen cells in a row; beyond these
// limits the text still comes through, in the deepest table or the last cell.
constexpr int kMaxTableDepth = 16;
constexpr int kMaxColumns = 64;
constexpr int kMaxRows = 1000;
constexpr int kRowBatch = 32;
// Edges of cells closer than this (in twips) are taken as one column boundary.
constexpr int32_t kEdgeTolerance = 30;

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
    uint8_t valign = 0, caps = 0, hidden = 0, note = 0; // note: the text of a footnote
    bool operator==(const CharProps&) const = default;
};

struct ParaProps {
    int32_t li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0;
    uint8_t slmult = 0, align = 0, keep = 0, pagebb = 0;
    uint8_t intbl = 0, itap = 0, pad2 = 0, pad3 = 0;
    bool operator==(const ParaProps&) const = default;
};

template <typename T> struct BytesHash {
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
    bool noteOwner = false;
    bool listText = false;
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

// One cell of a row definition: \cellx and the cell words before it.
struct CellDef {
    int32_t right = 0;              // right edge in twips
    int32_t bg = -1;                // colour table index of the shading
    uint8_t hmerge = 0, vmerge = 0; // 1 first cell of a merge, 2 merged into the one before / above
    uint8_t valign = 0;             // 0 top, 1 centre, 2 bottom
};

struct RowDef {
    std::vector<CellDef> cells;
    CellDef next;
    int32_t left = 0;
};

struct RowRecord {
    RowDef def;
    int count = 0; // cells the row holds in the table as read
};

struct OpenTable {
    QTextTable* table = nullptr;
    int row = 0;
    int cell = 0;
    bool entered = true; // the cursor stands in (row, cell)
    std::vector<RowRecord> rows;
};

// A footnote's bytes, read again after the body so that its text follows the document.
struct Note {
    const char* begin = nullptr;
    const char* end = nullptr;
    State state;
};

enum Underline : uint8_t { UlNone, UlSingle, UlDot, UlDash, UlDashDot, UlDashDotDot, UlWave };
enum VAlign : uint8_t { VNormal, VSuper, VSub };
enum Align : uint8_t { AlLeft, AlCenter, AlRight, AlJustify };
enum PictKind : uint8_t { PictNone, PictPng, PictJpeg, PictOther };

class Parser {
public:
    Parser(QByteArrayView bytes, QTextDocument& doc)
        : m_p(bytes.constData()), m_end(bytes.constData() + bytes.size()), m_doc(doc), m_cursor(&doc)
    {
        static const std::array<bool, 256> special = [] {
            std::array<bool, 256> t{};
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
    bool parseTokens(); // false when a control byte shows the bytes are binary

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
    void applyBlockFormat();

    // tables
    int tableLevel() const;
    void syncTables(int level);
    void openTable();
    void enterCell();
    void closeTable();
    void endCell(int level);
    void endRow(int level);
    void recordRow(OpenTable& t, int level);
    QTextTable* layoutTable(OpenTable& t);
    RowDef& rowDef(int level);

    // footnotes
    void noteMark(int number, bool superscript);
    void appendNotes();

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

    int32_t m_codepageFont = INT32_MIN;
    int m_codepageCached = 0;

    // paragraphs
    bool m_needBlock = false;
    bool m_pageBreak = false;
    ParaProps m_blockProps;
    bool m_blockPageBreak = false;

    bool m_blockFormatUnknown = false; // the block was made by a table, not by us

    std::vector<OpenTable> m_tables;
    std::vector<RowDef> m_rowDefs; // by nesting level
    int m_levelOverride = -1;
    bool m_cellFull = false;

    std::vector<Note> m_notes;
    int m_openNote = -1;
    int m_noteNumber = 0; // while the notes are read: the one being read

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

    if (!parseTokens()) {
        m_cursor.endEditBlock();
        return false;
    }
    finish();
    m_cursor.endEditBlock();
    return true;
}

bool Parser::parseTokens()
{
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
    return !m_binary;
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
    s.noteOwner = false;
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
    // Text of a table paragraph must not slip into the paragraph outside the group.
    if (closing.para.intbl != m_stack[m_stack.size() - 2].para.intbl
        || closing.para.itap != m_stack[m_stack.size() - 2].para.itap)
        flushRun();
    m_stack.pop_back();
    if (closing.noteOwner && m_openNote >= 0) {
        m_notes[size_t(m_openNote)].end = m_p - 1;
        m_openNote = -1;
    }
    if (closing.dest == Dest::FontTable && m_fontNumber >= 0 && (!m_fontNameBytes.isEmpty() || !m_fontName.isEmpty()))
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
    case '\\':
    case '{':
    case '}': byteOut(c); break;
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
    case Dest::StyleSheet: tableText(s, n); break;
    case Dest::FieldInst:
        if (m_stack.back().field >= 0) {
            QString& inst = m_fieldInstructions[size_t(st().field)];
            if (inst.size() < kMaxFieldInstruction)
                m_decoders.append(inst, QByteArrayView(s, std::min<qsizetype>(n, kMaxFieldInstruction)), m_docCodepage);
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
    case Dest::Upr: break;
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
        m_decoders.append(m_fontName, m_fontNameBytes, cp == detail::kSymbolCodepage || cp == 0 ? m_docCodepage : cp);
        info.name = m_fontName.trimmed();
        // Word names its bullet fonts, whatever charset it declares for them.
        if (info.name.compare(u"Symbol", Qt::CaseInsensitive) == 0)
            cp = detail::kSymbolCodepage;
        else if (info.name.compare(u"Wingdings", Qt::CaseInsensitive) == 0)
            cp = detail::kWingdingsCodepage;
        else if (cp == detail::kSymbolCodepage)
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
    case Dest::Text: bytesOut(&b, 1); break;
    case Dest::FontTable:
        if (m_fontNameBytes.size() < kMaxFontName)
            m_fontNameBytes.append(b);
        break;
    case Dest::FieldInst:
        if (st().field >= 0 && m_fieldInstructions[size_t(st().field)].size() < kMaxFieldInstruction)
            m_decoders.append(m_fieldInstructions[size_t(st().field)], QByteArrayView(&b, 1), m_docCodepage);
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
    default: break;
    }
}

void Parser::unicodeOut(int32_t value)
{
    if (value < 0)
        value += 65536;
    if (value < 0 || value > 0xFFFF)
        value = 0xFFFD;
    auto u = char16_t(value);
    // Symbol fonts' characters as Windows stores them in Unicode: U+F000 plus the byte.
    // LibreOffice writes a list's bullet that way without its font; there it is a guess.
    if (u >= 0xF020 && u <= 0xF0FF && st().dest == Dest::Text) {
        const int cp = codepageOf(st().chr.font);
        if (cp == detail::kSymbolCodepage || cp == detail::kWingdingsCodepage
            || (st().listText && cp != detail::kPrivateCodepage))
            u = detail::symbolFontChar(cp, uint8_t(u - 0xF000));
    }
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
        if ((c < 0x20 && c != u'\t') || c == 0x2029 || c == QChar::ObjectReplacementCharacter || c == 0x7F) {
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
    if (m_cellFull) {
        m_cellFull = false;
        m_runText.prepend(u' ');
    }
    m_cursor.insertText(m_runText, charFormat(m_runProps));
    m_runText.clear();
}

void Parser::ensureBlock()
{
    syncTables(tableLevel());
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
    applyBlockFormat();
    m_needBlock = true;
}

void Parser::applyBlockFormat()
{
    const State& s = st();
    if (m_blockFormatUnknown || !(s.para == m_blockProps)) {
        QTextBlockFormat bf = blockFormat(s.para);
        if (m_blockPageBreak && !m_blockFormatUnknown)
            bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_cursor.setBlockFormat(bf);
        m_blockProps = s.para;
        m_blockFormatUnknown = false;
    }
    if (m_cursor.block().length() == 1 && !s.chr.hidden)
        m_cursor.setBlockCharFormat(charFormat(s.chr));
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
    if (!m_tables.empty()) {
        m_levelOverride = 0;
        syncTables(0);
        m_levelOverride = -1;
    }
    if (!m_needBlock && (m_blockFormatUnknown || !(st().para == m_blockProps))) {
        QTextBlockFormat bf = blockFormat(st().para);
        if (m_blockPageBreak && !m_blockFormatUnknown)
            bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_cursor.setBlockFormat(bf);
    }
    appendNotes();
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

// ---- tables ---------------------------------------------------------------------------------
//
// Cells are read straight into a QTextTable that grows a row or a column whenever text
// arrives for a cell it does not have yet. Row definitions (\cellx and the cell words) may
// come before or after a row's cells, so widths and merges are applied when the table ends.

int Parser::tableLevel() const
{
    if (m_levelOverride >= 0)
        return m_levelOverride;
    const ParaProps& p = m_stack.back().para;
    return p.intbl ? std::max<int>(p.itap, 1) : p.itap;
}

RowDef& Parser::rowDef(int level)
{
    const size_t i = size_t(std::clamp(level, 1, kMaxTableDepth) - 1);
    if (m_rowDefs.size() <= i)
        m_rowDefs.resize(i + 1);
    return m_rowDefs[i];
}

void Parser::syncTables(int level)
{
    level = std::min(level, kMaxTableDepth);
    if (int(m_tables.size()) == level && (level == 0 || m_tables.back().entered))
        return;
    while (int(m_tables.size()) > level)
        closeTable();
    if (!m_tables.empty() && !m_tables.back().entered)
        enterCell();
    while (int(m_tables.size()) < level)
        openTable();
}

void Parser::openTable()
{
    QTextTableFormat tf;
    tf.setBorder(1);
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    tf.setBorderCollapse(true);
    tf.setCellSpacing(0);
    tf.setCellPadding(3);
    OpenTable t;
    t.table = m_cursor.insertTable(1, 1, tf);
    m_tables.push_back(std::move(t));
    m_needBlock = false;
    m_blockFormatUnknown = true;
}

void Parser::enterCell()
{
    // Every change of the row count makes QTextTable rebuild its grid of all cells: rows
    // come in batches, and a long table goes on in a new one before that grows quadratic.
    if (m_tables.back().row >= kMaxRows) {
        closeTable();
        openTable();
        return;
    }
    OpenTable& t = m_tables.back();
    if (t.row >= t.table->rows())
        t.table->appendRows(std::max(t.row - t.table->rows() + 1, std::min(t.table->rows(), kRowBatch)));
    if (t.cell >= t.table->columns())
        t.table->appendColumns(t.cell - t.table->columns() + 1);
    m_cursor.setPosition(t.table->cellAt(t.row, t.cell).firstPosition());
    t.entered = true;
    m_needBlock = false;
    m_blockFormatUnknown = true;
}

void Parser::endCell(int level)
{
    resolveHighSurrogate();
    m_levelOverride = level;
    flushRun();
    ensureBlock();
    m_levelOverride = -1;
    applyBlockFormat();
    OpenTable& t = m_tables.back();
    if (t.cell + 1 < kMaxColumns) {
        ++t.cell;
        t.entered = false;
    } else {
        m_cellFull = true; // the row is full: what follows goes into its last cell, apart
    }
    m_needBlock = false;
}

void Parser::recordRow(OpenTable& t, int level)
{
    RowRecord rec;
    rec.def = rowDef(level);
    if (rec.def.cells.empty() && !t.rows.empty())
        rec.def = t.rows.back().def; // a file cut right after \trowd: the row is like the one before
    rec.count = t.entered ? t.cell + 1 : t.cell;
    t.rows.push_back(std::move(rec));
}

void Parser::endRow(int level)
{
    resolveHighSurrogate();
    decodePending();
    if (!m_runText.isEmpty()) {
        m_levelOverride = level; // text before \row without \cell: the row's last cell
        flushRun();
        m_levelOverride = -1;
    }
    while (int(m_tables.size()) > level)
        closeTable();
    if (int(m_tables.size()) < level)
        return; // a row definition without cells
    OpenTable& t = m_tables.back();
    if (!t.entered && t.cell == 0)
        return;
    if (t.entered)
        applyBlockFormat();
    recordRow(t, level);
    m_cellFull = false;
    ++t.row;
    t.cell = 0;
    t.entered = false;
    m_needBlock = false;
}

void Parser::closeTable()
{
    OpenTable t = std::move(m_tables.back());
    m_tables.pop_back();
    if (t.entered || t.cell > 0)
        recordRow(t, int(m_tables.size()) + 1);                  // a row without \row: a cut or careless file
    if (t.table->rows() > int(t.rows.size()) && !t.rows.empty()) // the rest of the last batch
        t.table->removeRows(int(t.rows.size()), t.table->rows() - int(t.rows.size()));
    QTextTable* table = layoutTable(t);
    m_cursor.setPosition(table->lastPosition() + 1);
    m_needBlock = false;
    m_blockFormatUnknown = true;
}

namespace {

bool cellIsEmpty(const QTextTableCell& cell) { return cell.firstPosition() == cell.lastPosition(); }

struct Span {
    int row = 0, first = 0, last = 0, rows = 1;
    const CellDef* def = nullptr;
    std::vector<std::pair<int, int>> sources; // cells of the table as read, in reading order
    bool absorbed = false;                    // merged into the span above
};

} // namespace

QTextTable* Parser::layoutTable(OpenTable& t)
{
    QTextTable* table = t.table;
    const int rows = std::min(int(t.rows.size()), table->rows());
    bool widths = false;
    for (int r = 0; r < rows; ++r) {
        RowRecord& rec = t.rows[size_t(r)];
        // LibreOffice ends a row with a nested table by one empty cell too many.
        while (rec.count > 1 && rec.count > int(rec.def.cells.size()) && cellIsEmpty(table->cellAt(r, rec.count - 1)))
            --rec.count;
        widths = widths || !rec.def.cells.empty();
    }

    // Right edges of every cell; cells without a definition get an inch each.
    std::vector<std::vector<int32_t>> edges(static_cast<size_t>(rows));
    std::vector<int32_t> grid;
    int32_t left = INT32_MAX;
    for (int r = 0; r < rows; ++r) {
        const RowRecord& rec = t.rows[size_t(r)];
        int32_t prev = rec.def.left;
        left = std::min(left, prev);
        for (int j = 0; j < rec.count; ++j) {
            int32_t e = j < int(rec.def.cells.size()) ? rec.def.cells[size_t(j)].right : prev + 1440;
            if (int64_t(e) < int64_t(prev) + kEdgeTolerance)
                e = prev > INT32_MAX - 2 * kEdgeTolerance ? prev : prev + 2 * kEdgeTolerance;
            edges[size_t(r)].push_back(e);
            grid.push_back(e);
            prev = e;
        }
    }
    std::sort(grid.begin(), grid.end());
    std::vector<int32_t> columns;
    for (int32_t e : grid)
        if (columns.empty() || int64_t(e) - columns.back() >= kEdgeTolerance)
            columns.push_back(e);
    const auto columnOf = [&](int32_t e) {
        auto it = std::upper_bound(columns.begin(), columns.end(), e);
        const int i = int(it - columns.begin()) - 1; // the last boundary at or before e
        return std::max(i, 0);
    };

    // Spans on the grid, then the merges the row definitions ask for.
    std::vector<std::vector<Span>> spans(static_cast<size_t>(rows));
    int gridColumns = 0;
    bool inPlace = true;
    for (int r = 0; r < rows; ++r) {
        const RowRecord& rec = t.rows[size_t(r)];
        int next = 0;
        for (int j = 0; j < rec.count; ++j) {
            Span sp;
            sp.row = r;
            sp.first = next;
            sp.last = std::max(next, columnOf(edges[size_t(r)][size_t(j)]));
            sp.def = j < int(rec.def.cells.size()) ? &rec.def.cells[size_t(j)] : nullptr;
            sp.sources.push_back({r, j});
            inPlace = inPlace && sp.first == j && sp.last == j;
            next = sp.last + 1;
            if (sp.def && sp.def->hmerge == 2 && !spans[size_t(r)].empty()) {
                Span& before = spans[size_t(r)].back();
                before.last = sp.last;
                before.sources.push_back({r, j});
                continue;
            }
            spans[size_t(r)].push_back(std::move(sp));
        }
        // Cells merged into the row's last one may have no \cell of their own.
        for (int j = rec.count;
             j < int(rec.def.cells.size()) && rec.def.cells[size_t(j)].hmerge == 2 && !spans[size_t(r)].empty(); ++j) {
            Span& last = spans[size_t(r)].back();
            last.last = std::max(last.last, columnOf(std::max(rec.def.cells[size_t(j)].right, columns.front())));
            inPlace = false;
            next = last.last + 1;
        }
        gridColumns = std::max(gridColumns, next);
    }
    for (int r = 1; r < rows; ++r) {
        for (Span& sp : spans[size_t(r)]) {
            if (!sp.def || sp.def->vmerge != 2)
                continue;
            for (int up = r - 1; up >= 0; --up) {
                auto above = std::find_if(spans[size_t(up)].begin(), spans[size_t(up)].end(),
                                          [&](const Span& a) { return a.first == sp.first; });
                if (above == spans[size_t(up)].end())
                    break;
                if (above->absorbed)
                    continue;
                if (above->row + above->rows == r && above->last == sp.last) {
                    ++above->rows;
                    for (const auto& src : sp.sources)
                        above->sources.push_back(src);
                    sp.absorbed = true;
                }
                break;
            }
        }
    }

    // When every cell sits in its own grid column, the table as read is the table;
    // otherwise the cells move into a new table laid out on the grid.
    QTextTable* out = table;
    if (!inPlace) {
        QTextCursor c(&m_doc);
        c.setPosition(table->lastPosition() + 1);
        out = c.insertTable(std::max(rows, 1), std::max(gridColumns, 1), table->format());
    } else if (gridColumns > table->columns()) {
        table->appendColumns(gridColumns - table->columns());
    } else if (gridColumns > 0 && gridColumns < table->columns()) {
        table->removeColumns(gridColumns, table->columns() - gridColumns); // only empty cells are there
    }
    for (int r = 0; r < rows; ++r) {
        for (const Span& sp : spans[size_t(r)]) {
            if (sp.absorbed)
                continue;
            if (sp.rows > 1 || sp.last > sp.first)
                out->mergeCells(r, sp.first, sp.rows, sp.last - sp.first + 1);
            if (!inPlace) {
                QTextCursor to = out->cellAt(r, sp.first).lastCursorPosition();
                bool first = true;
                for (const auto& [sr, sc] : sp.sources) {
                    const QTextTableCell from = table->cellAt(sr, sc);
                    if (cellIsEmpty(from))
                        continue;
                    QTextCursor sel(&m_doc);
                    sel.setPosition(from.firstPosition());
                    sel.setPosition(from.lastPosition(), QTextCursor::KeepAnchor);
                    if (!first)
                        to.insertBlock();
                    const QTextBlockFormat bf = sel.document()->findBlock(from.firstPosition()).blockFormat();
                    to.insertFragment(sel.selection());
                    if (first)
                        QTextCursor(out->cellAt(r, sp.first).firstCursorPosition()).setBlockFormat(bf);
                    first = false;
                }
            }
            QTextTableCellFormat cf;
            bool formatted = false;
            if (sp.def && sp.def->bg >= 0 && size_t(sp.def->bg) < m_colors.size()
                && !m_colors[size_t(sp.def->bg)].isAuto) {
                cf.setBackground(m_colors[size_t(sp.def->bg)].color);
                formatted = true;
            }
            if (sp.def && sp.def->valign) {
                cf.setVerticalAlignment(sp.def->valign == 1 ? QTextCharFormat::AlignMiddle
                                                            : QTextCharFormat::AlignBottom);
                formatted = true;
            }
            if (formatted) {
                QTextTableCell cell = out->cellAt(r, sp.first);
                QTextCharFormat f = cell.format();
                f.merge(cf);
                cell.setFormat(f);
            }
        }
    }
    if (!inPlace)
        table->removeRows(0, table->rows());

    if (widths && !columns.empty() && int(columns.size()) == out->columns()) {
        QList<QTextLength> lengths;
        int32_t prev = left == INT32_MAX ? 0 : left;
        for (int32_t e : columns) {
            lengths.append(
                QTextLength(QTextLength::FixedLength, std::max<double>(double(e) - prev, 1.0) / kTwipsPerPixel));
            prev = e;
        }
        QTextTableFormat tf = out->format();
        tf.setColumnWidthConstraints(lengths);
        out->setFormat(tf);
    }
    return out;
}

// ---- footnotes ------------------------------------------------------------------------------

void Parser::noteMark(int number, bool superscript)
{
    State& s = st();
    const uint8_t valign = s.chr.valign;
    if (superscript)
        s.chr.valign = VSuper;
    for (const QChar c : QString::number(number))
        charOut(c.unicode());
    s.chr.valign = valign;
}

void Parser::appendNotes()
{
    if (m_notes.empty())
        return;
    // A page has its foot; a box without pages shows the notes after the body, under a rule.
    if (!m_needBlock)
        endParagraph();
    const char* const end = m_end;
    m_overflow = 0;
    const size_t base = m_stack.size();
    for (size_t i = 0; i < m_notes.size(); ++i) {
        const Note& n = m_notes[i];
        State s = n.state;
        s.dest = Dest::Text;
        s.para = ParaProps();
        s.chr.note = 1;
        s.chr.link = -1;
        s.chr.valign = VNormal;
        s.field = -1;
        s.pictOwner = s.noteOwner = false;
        m_stack.push_back(s);
        if (i == 0) {
            for (int k = 0; k < 10; ++k)
                charOut(u'_');
            endParagraph();
        }
        m_noteNumber = int(i + 1);
        m_p = n.begin;
        m_end = n.end ? n.end : end;
        m_skip = 0;
        m_star = false;
        if (!QByteArrayView(m_p, m_end - m_p).contains("\\chftn")) {
            noteMark(m_noteNumber, false);
            charOut(u' ');
        }
        parseTokens();
        resolveHighSurrogate();
        flushRun();
        m_levelOverride = 0;
        syncTables(0);
        m_levelOverride = -1;
        if (!m_needBlock)
            endParagraph();
        m_stack.resize(base);
    }
    m_noteNumber = 0;
    m_end = end;
    m_p = end;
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
        // Text of a symbol font is read as the Unicode characters it shows; any font shows those.
        if (font != m_fonts.constEnd() && !font->name.isEmpty() && font->codepage != detail::kSymbolCodepage
            && font->codepage != detail::kWingdingsCodepage)
            f.setFontFamilies(QStringList{font->name});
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
        const uint8_t note = c.note;
        c = CharProps();
        c.link = link;
        c.note = note;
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
    std::array<const Style*, kMaxStyleChain> chain{};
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
    case Dest::Skip: return;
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
        case Kw::U:
            charOut(char16_t(param < 0 ? param + 65536 : std::min(param, 0xFFFD)));
            m_skip = s.uc;
            break;
        case Kw::Uc: s.uc = std::max(param, 0); break;
        case Kw::SkipDest: s.dest = Dest::Skip; break;
        default: break;
        }
        return;
    case Dest::ColorTable:
        switch (kw) {
        case Kw::Red:
            m_red = std::clamp(param, 0, 255);
            m_colorSet = true;
            break;
        case Kw::Green:
            m_green = std::clamp(param, 0, 255);
            m_colorSet = true;
            break;
        case Kw::Blue:
            m_blue = std::clamp(param, 0, 255);
            m_colorSet = true;
            break;
        default: break;
        }
        return;
    case Dest::StyleSheet:
        switch (kw) {
        case Kw::S:
            m_styleOpen = true;
            m_styleKind = 1;
            m_styleNumber = param;
            break;
        case Kw::Cs:
            m_styleOpen = true;
            m_styleKind = 2;
            m_styleNumber = param;
            break;
        case Kw::Ds:
        case Kw::Ts:
            m_styleOpen = true;
            m_styleKind = 0;
            break;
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
        case Kw::U:
            unicodeOut(param);
            m_skip = s.uc;
            break;
        case Kw::Uc: s.uc = std::max(param, 0); break;
        case Kw::SkipDest: s.dest = Dest::Skip; break;
        default: break;
        }
        return;
    case Dest::Text: break;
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
    case Kw::Colortbl:
        s.dest = Dest::ColorTable;
        m_colors.clear();
        break;
    case Kw::Stylesheet: s.dest = Dest::StyleSheet; break;
    case Kw::SkipDest: s.dest = Dest::Skip; break;
    case Kw::TextDest: break;
    case Kw::ListText: s.listText = true; break;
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
        s.para.itap = uint8_t(std::clamp(param, 0, kMaxTableDepth));
        break;
    case Kw::Par: endParagraph(); break;
    case Kw::Sect: endParagraph(); break;
    case Kw::Page:
        endParagraph();
        m_pageBreak = true;
        break;

    // tables
    case Kw::Trowd:
        if (tableLevel() == 0) {
            flushRun();
            s.para.intbl = 1; // a row definition says the paragraphs after it are cells
        }
        rowDef(tableLevel()) = RowDef();
        break;
    case Kw::Trleft: rowDef(tableLevel()).left = param; break;
    case Kw::Cellx: {
        RowDef& d = rowDef(tableLevel());
        if (d.cells.size() < size_t(kMaxColumns)) {
            d.next.right = param;
            d.cells.push_back(d.next);
        }
        d.next = CellDef();
        break;
    }
    case Kw::Clmgf: rowDef(tableLevel()).next.hmerge = 1; break;
    case Kw::Clmrg: rowDef(tableLevel()).next.hmerge = 2; break;
    case Kw::Clvmgf: rowDef(tableLevel()).next.vmerge = 1; break;
    case Kw::Clvmrg: rowDef(tableLevel()).next.vmerge = 2; break;
    case Kw::Clcbpat: rowDef(tableLevel()).next.bg = param; break;
    case Kw::Clvertalt: rowDef(tableLevel()).next.valign = 0; break;
    case Kw::Clvertalc: rowDef(tableLevel()).next.valign = 1; break;
    case Kw::Clvertalb: rowDef(tableLevel()).next.valign = 2; break;
    case Kw::Cell:
        if (!s.chr.hidden)
            endCell(1);
        break;
    case Kw::Nestcell:
        if (!s.chr.hidden)
            endCell(std::max(2, tableLevel()));
        break;
    case Kw::Row: endRow(1); break;
    case Kw::Nestrow: endRow(std::max(2, tableLevel())); break;

    // footnotes: the text is read after the body (appendNotes)
    case Kw::Footnote:
        if (m_noteNumber > 0 || m_openNote >= 0 || s.chr.hidden) {
            s.dest = Dest::Skip;
            break;
        }
        m_notes.push_back(Note{m_p, nullptr, s});
        m_openNote = int(m_notes.size() - 1);
        s.noteOwner = true;
        s.dest = Dest::Skip;
        break;
    case Kw::Chftn:
        if (m_noteNumber > 0)
            noteMark(m_noteNumber, false);
        else
            noteMark(int(m_notes.size()) + 1, true);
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

namespace {
// Editors on other systems put a UTF-8 byte-order mark in front of the RTF.
QByteArrayView withoutByteOrderMark(const QByteArray& bytes)
{
    QByteArrayView v(bytes);
    return v.startsWith("\xEF\xBB\xBF") ? v.sliced(3) : v;
}
} // namespace

bool looksLikeRtf(const QByteArray& bytes) { return withoutByteOrderMark(bytes).startsWith("{\\rtf"); }

ReadResult read(const QByteArray& bytes, QTextDocument& doc)
{
    // Emptied inside the edit block that fills it: a layout attached to the document then
    // sees one change that replaces everything, which it lays out lazily, page by page.
    doc.setUndoRedoEnabled(false);
    QTextCursor edit(&doc);
    edit.beginEditBlock();
    doc.clear();
    bool ok = looksLikeRtf(bytes);
    if (ok) {
        Parser parser(withoutByteOrderMark(bytes), doc);
        ok = parser.run();
        if (!ok)
            doc.clear();
    }
    edit.endEditBlock();
    if (!ok)
        return {false, looksLikeRtf(bytes) ? kErrNoRtf : kErrFormat, {}};
    return {true, {}, detail::scanProperties(withoutByteOrderMark(bytes))};
}

} // namespace rtf

namespace rtf {

DocumentProperties readProperties(const QByteArray& bytes)
{
    if (!looksLikeRtf(bytes))
        return {};
    return detail::scanProperties(withoutByteOrderMark(bytes));
}

QString propertyValue(const DocumentProperties& properties, QStringView name)
{
    for (const DocumentProperty& p : properties)
        if (p.name == name)
            return p.value;
    return {};
}

} // namespace rtf
