#pragma once

// The reader's parser, shared by the files that hold its parts:
//   RtfParser.cpp  groups and the dispatch of the tokens (RtfTokenizer.h) and control words
//   RtfText.cpp    text, paragraphs, pictures and the formats they get
//   RtfTables.cpp  table rows and cells
//   RtfHead.cpp    the document head (fonts, colours, styles), fields and footnotes
// Private to rtf/: the public face is RtfReader.h.

#include "rtf/RtfCodepages.h"
#include "rtf/RtfKeywords.h"
#include "rtf/RtfTableGrid.h"
#include "rtf/RtfTokenizer.h"
#include "rtf/RtfUnits.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QHash>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>

#include <array>
#include <climits>
#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <vector>

class QTextBlockFormat;
class QTextDocument;
class QTextTable;

namespace rtf::detail {

// The bytes of an RTF document without the UTF-8 byte-order mark some editors put in front.
QByteArrayView withoutByteOrderMark(const QByteArray& bytes);

inline constexpr int kMaxFieldInstruction = 2048;
inline constexpr int kMaxFontName = 256;
inline constexpr int kMaxStyleCommands = 96;
inline constexpr int kMaxStyleChain = 8;
// Word nests tables at most 64 deep and puts a few dozen cells in a row; beyond these
// limits the text still comes through, in the deepest table or the last cell.
inline constexpr int kMaxTableDepth = 16;
inline constexpr int kMaxColumns = 64;
inline constexpr int kMaxRows = 1000;
inline constexpr int kRowBatch = 32;
// Decoded pictures of one document together: Qt's limit of 256 MB per picture alone would
// let a hundred large pictures through.
inline constexpr qint64 kMaxPictureBytes = qint64(256) << 20;

// Shape: inside a drawing object's properties, where only the picture (pib) is read.
enum class Dest : uint8_t {
    Text,
    Skip,
    FontTable,
    ColorTable,
    StyleSheet,
    FieldInst,
    Pict,
    Upr,
    Shape,
    ShapeName,
    ShapePicture
};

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

// What a group carries: it is copied when a group opens and dropped when it closes.
struct State {
    CharProps chr;
    ParaProps para;
    Dest dest = Dest::Text;
    bool pictOwner = false;
    bool noteOwner = false;
    bool listText = false;
    int32_t uc = 1;
    int32_t field = -1;
    int32_t shape = -1; // the drawing object the group belongs to
};

enum Underline : uint8_t { UlNone, UlSingle, UlDot, UlDash, UlDashDot, UlDashDotDot, UlWave };
enum VAlign : uint8_t { VNormal, VSuper, VSub };
enum Align : uint8_t { AlLeft, AlCenter, AlRight, AlJustify };
enum PictKind : uint8_t { PictNone, PictPng, PictJpeg, PictOther };

// ---- the state, by concern ----

struct Groups {
    std::vector<State> stack; // the groups within kMaxDepth
};

struct FontInfo {
    QString name;
    int codepage = 0; // 0: the document's
};

struct Fonts {
    QHash<int32_t, FontInfo> table;
    int docCodepage = 1252;
    int32_t deff = 0;
    // the entry being read
    int32_t number = -1;
    int charset = -1;
    int cpg = 0;
    QByteArray nameBytes;
    QString name;
};

struct ColorEntry {
    QColor color;
    bool isAuto = true;
};

struct Colors {
    std::vector<ColorEntry> table;
    int red = 0, green = 0, blue = 0; // the entry being read
    bool set = false;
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

struct Styles {
    QHash<int, Style> paragraph;
    QHash<int, Style> character;
    // the entry being read
    Style current;
    int number = 0;
    int kind = 1; // 1 paragraph, 2 character, 0 others (table styles...)
    bool open = false;
};

struct Fields {
    std::vector<QString> instructions;
    std::vector<QString> links;
};

struct Picture {
    bool active = false;
    PictKind kind = PictNone;
    QByteArray data;
    int nibble = -1;
    int32_t wGoal = 0, hGoal = 0, scaleX = 100, scaleY = 100;
    int32_t w = 0, h = 0; // \picw, \pich: pixels, for metafiles hundredths of a millimetre
    int count = 0;        // pictures in the document so far
    qint64 decoded = 0;   // bytes of the pictures decoded so far
    QString greyBox;      // the resource that stands for pictures that cannot be shown
};

struct Shapes {
    int32_t count = 0;
    int32_t shown = -1;                               // the drawing object whose own picture is in the document
    QByteArray name;                                  // the property being read
    int32_t left = 0, top = 0, right = 0, bottom = 0; // the object's frame in twips
};

// The run of equally formatted text not yet in the document.
struct Run {
    CharProps props;
    QString text;
    QByteArray pendingBytes;
    int pendingCodepage = 0;
    char16_t highSurrogate = 0;
    int32_t codepageFont = INT32_MIN;
    int codepageCached = 0;
};

struct Paragraph {
    bool needBlock = false;
    bool pageBreak = false;
    ParaProps blockProps;
    bool blockPageBreak = false;
    bool blockFormatUnknown = false; // the block was made by a table, not by us
};

struct OpenTable {
    QTextTable* table = nullptr;
    int row = 0;
    int cell = 0;
    bool entered = true; // the cursor stands in (row, cell)
    std::vector<RowRecord> rows;
};

struct Tables {
    std::vector<OpenTable> open;
    std::vector<RowDef> rowDefs; // by nesting level
    int levelOverride = -1;      // the level text goes to while a cell or row ends
    bool cellFull = false;
};

// A footnote's bytes, read again after the body so that its text follows the document.
struct Note {
    const char* begin = nullptr;
    const char* end = nullptr;
    State state;
};

struct Notes {
    std::vector<Note> list;
    int open = -1;
    int number = 0; // while the notes are read: the one being read
};

struct Formats {
    std::unordered_map<CharProps, QTextCharFormat, BytesHash<CharProps>> cache;
    CharProps lastKey;
    const QTextCharFormat* last = nullptr;
};

// The text a document would hold, gathered without building one: its blocks separated by
// U+2029, a picture as U+FFFC, a line break as U+2028.
struct PlainOutput {
    QString text;
};

// Thrown inside a text-only pass when the text depends on what only a document knows: a
// table's cells, or a picture whose place depends on its decoded size. Caught by the
// caller of the pass (readPlainText), which then reads the bytes fully; never leaves rtf/.
struct DocumentNeeded {};

class Parser {
public:
    Parser(QByteArrayView bytes, QTextDocument& doc);
    // Text only: the same walk over the bytes, its text into plain. Pictures are skipped
    // undecoded. May throw DocumentNeeded.
    Parser(QByteArrayView bytes, PlainOutput& plain);

    bool run();

private:
    State& st() { return groups_.stack.back(); }
    bool parseTokens(); // false when a control byte shows the bytes are binary

    // tokens
    void openGroup(bool kept);
    bool closeGroup(bool kept); // false when the document's own group closed
    void controlWord(const Token& t);
    void controlSymbol(char c);
    void textBytes(const char* s, qsizetype n);
    void keyword(Kw kw, bool hasParam, int32_t param);
    void headKeyword(Kw kw, bool hasParam, int32_t param, State& s); // in the head's tables
    bool tableKeyword(Kw kw, int32_t param, State& s);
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
    void startPicture(State& s);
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

    // the input
    Tokenizer tokens_;
    // the output: a document, or the plain text alone
    QTextDocument* doc_ = nullptr;
    PlainOutput* plain_ = nullptr;
    QTextCursor cursor_;
    Decoders decoders_;

    Groups groups_;
    Fonts fonts_;
    Colors colors_;
    Styles styles_;
    Fields fields_;
    Picture pict_;
    Shapes shapes_;
    Run run_;
    Paragraph para_;
    Tables tables_;
    Notes notes_;
    Formats formats_;
};

} // namespace rtf::detail
