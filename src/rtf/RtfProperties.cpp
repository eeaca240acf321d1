/*
 * Scans an RTF document for its custom properties and writes such a group back. The scanner takes
 * one token at a time and keeps a stack of frames, whose top part decides what a word or text
 * means. Raw bytes gather in pending_ and are decoded into the name or the value; a pair is stored
 * when the next name or the end of the group arrives. The scan stops there, at the first content
 * of the body, or at the end of the input.
 */
#include "rtf/RtfProperties.h"

#include "rtf/RtfCodepages.h"
#include "rtf/RtfTokenizer.h"

#include <QList>

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace rtf::detail {

namespace {

// Enough for any real document; a hostile file must not grow the list without end.
constexpr int kMaxProperties = 1000;
// Counted in bytes for pending_ and in UTF-16 units in character(); what would pass the limit is
// left out and the scan goes on.
constexpr qsizetype kMaxText = 65536;

// Where text goes while the properties group is read.
// Member: a group in the list whose first word says what it is.
enum class Part : uint8_t { Outside, Group, Member, Name, Value, Skip };

struct Frame {
    Part part = Part::Outside;
    int32_t uc = 1;
};

// Serves one scan: run() moves properties_ out at the end. The text pointers lead into the
// caller's bytes, which must outlive the scan.
class Scanner {
public:
    explicit Scanner(QByteArrayView bytes) : tokens_(bytes) {}

    DocumentProperties run();

private:
    void controlWord(const Token& t);
    void controlSymbol(char c);
    void hexByte(char b);
    void text(const char* s, qsizetype n);
    void flushText();
    void character(char16_t c);
    void flush();
    void finishProperty();
    void bodyStarts() { done_ = true; }
    Part part() const { return stack_.empty() ? Part::Outside : stack_.back().part; }

    Tokenizer tokens_;
    QList<Frame> stack_;
    bool done_ = false;
    bool groupSeen_ = false;
    // The header words replace this default; flush() decodes with the value it holds at that
    // moment.
    int codepage_ = 1252;
    Decoders decoders_;
    // Text comes from the tokenizer in pieces (';', a tab and control bytes alone); here it
    // counts as one run as long as nothing else stands between the pieces.
    const char* textBegin_ = nullptr;
    const char* textEnd_ = nullptr;

    // the property being read
    QByteArray pending_;
    QString name_;
    QString value_;
    bool hasValue_ = false;
    DocumentProperties properties_;
};

DocumentProperties Scanner::run()
{
    stack_.reserve(16);
    while (!done_) {
        const Token t = tokens_.next();
        if (t.kind == TokenKind::Text || t.kind == TokenKind::ControlByte) {
            // A control byte is no reason to stop here: the scan reads leniently what it can.
            const char* s = t.kind == TokenKind::Text ? t.text.data() : tokens_.position() - 1;
            if (t.kind == TokenKind::ControlByte && tokens_.consumeFallback())
                continue;
            const char* e = t.kind == TokenKind::Text ? s + t.text.size() : tokens_.position();
            // Pieces are joined by comparing pointers into the input. A gap means that something
            // else stood between them, so the earlier run goes out first.
            if (textBegin_ && s != textEnd_)
                flushText();
            if (!textBegin_)
                textBegin_ = s;
            textEnd_ = e;
            continue;
        }
        flushText();
        // flushText() may just have met body text and set done_; the token at hand is then left
        // alone.
        if (done_ || t.kind == TokenKind::End)
            break;
        if (t.kind == TokenKind::GroupOpen) {
            // Only kept groups have a frame, and the same test at the closing brace keeps pushes
            // and pops in pairs.
            if (!t.kept)
                continue;
            // A group nested in a name or value inherits that part, so its text still counts. A
            // direct child of the properties group starts as Member until its first word is known.
            Frame f = stack_.empty() ? Frame() : stack_.back();
            if (f.part == Part::Group)
                f.part = Part::Member;
            stack_.push_back(f);
        } else if (t.kind == TokenKind::GroupClose) {
            if (!t.kept)
                continue;
            if (stack_.size() <= 1)
                break;
            const Part closing = part();
            // Must precede the pop: flush() chooses name_ or value_ by the part of the group that
            // is closing.
            flush();
            stack_.pop_back();
            if (closing == Part::Group && part() != Part::Group) {
                // No further \propname comes to complete the last pair, so it is stored here.
                finishProperty();
                break; // one properties group per document
            }
        } else if (stack_.empty()) {
            // controlWord() takes stack_.back(), so nothing ahead of the first group may reach it.
            continue;
        } else if (t.kind == TokenKind::Word) {
            controlWord(t);
        } else if (t.kind == TokenKind::Hex) {
            hexByte(char(t.byte));
        } else if (t.kind == TokenKind::Symbol) {
            controlSymbol(t.symbol);
        }
    }
    if (part() == Part::Name || part() == Part::Value || part() == Part::Group) {
        flush(); // a file cut inside the group keeps what was complete
        finishProperty();
    }
    return std::move(properties_);
}

void Scanner::flushText()
{
    if (!textBegin_)
        return;
    const char* s = textBegin_;
    const qsizetype n = textEnd_ - textBegin_;
    textBegin_ = textEnd_ = nullptr;
    text(s, n);
}

void Scanner::controlWord(const Token& t)
{
    const std::string_view word = t.text;
    const int32_t value = t.param;
    Frame& f = stack_.back();
    switch (f.part) {
    case Part::Outside:
        if (word == "userprops" && !groupSeen_) {
            groupSeen_ = true;
            f.part = Part::Group;
        } else if (stack_.size() == 1) {
            // The body begins where the first paragraph, section or character does.
            if (word == "ansicpg" && value > 0)
                codepage_ = value;
            else if (word == "mac")
                codepage_ = 10000;
            else if (word == "pc")
                codepage_ = 437;
            else if (word == "pca")
                codepage_ = 850;
            else if (word == "uc")
                f.uc = std::max(value, 0);
            else if (word == "par" || word == "pard" || word == "sect" || word == "page" || word == "line"
                     || word == "tab" || word == "u" || word == "cell" || word == "row" || word == "plain")
                bodyStarts();
        } else if (t.star) {
            f.part = Part::Skip; // an unknown destination: nothing of it is read
        }
        return;
    case Part::Group:
        if (word == "uc")
            f.uc = std::max(value, 0);
        return;
    case Part::Member:
        // A name, a value, or something else (\linkval ...) that is not read.
        if (word == "propname") {
            // Stores the previous pair and clears the buffers, so a name that had no \staticval is
            // not joined to this one.
            finishProperty();
            f.part = Part::Name;
        } else if (word == "staticval") {
            f.part = Part::Value;
            // Set by the word and not by its text, so an empty value still makes a property.
            hasValue_ = true;
        } else {
            f.part = Part::Skip;
        }
        return;
    case Part::Name:
    case Part::Value:
        if (word == "u") {
            // Bytes still pending stand before this character and must be decoded first to keep
            // the order.
            flush();
            character(char16_t(value < 0 ? value + 65536 : std::min(value, 0xFFFD)));
            tokens_.skipFallback(f.uc);
        } else if (word == "uc") {
            f.uc = std::max(value, 0);
        } else if (word == "tab") {
            flush();
            character(u'\t');
        } else if (word == "line" || word == "par") {
            flush();
            character(u'\n');
        } else if (t.star || word == "linkval") {
            f.part = Part::Skip;
        }
        return;
    case Part::Skip: return;
    }
}

void Scanner::hexByte(char b)
{
    if (stack_.size() == 1 && part() == Part::Outside) {
        bodyStarts();
        return;
    }
    // Bytes are only collected here, so a two-byte character written as two \'hh reaches the
    // decoder whole.
    text(&b, 1);
}

void Scanner::controlSymbol(char c)
{
    switch (c) {
    case '\\':
    case '{':
    case '}': text(&c, 1); break;
    case '~':
        flush();
        character(0x00A0);
        break;
    case '_':
        flush();
        character(0x2011);
        break;
    case '\r':
    case '\n':
        // A backslash before a line end stands for \par, so at the document's own level it begins
        // the body.
        if (stack_.size() == 1)
            bodyStarts();
        break;
    default: break;
    }
}

void Scanner::text(const char* s, qsizetype n)
{
    if (n == 0)
        return;
    switch (part()) {
    case Part::Outside:
        // Blank text between the header's groups does not end the scan, nor does text in deeper
        // groups such as the font table.
        if (stack_.size() == 1 && QByteArrayView(s, n).trimmed().size() > 0)
            bodyStarts();
        return;
    case Part::Name:
    case Part::Value:
        if (pending_.size() + n <= kMaxText)
            pending_.append(s, n);
        return;
    case Part::Group:
    case Part::Member:
    case Part::Skip: return;
    }
}

void Scanner::character(char16_t c)
{
    QString& out = part() == Part::Name ? name_ : value_;
    if (out.size() < kMaxText)
        out.append(QChar(c));
}

void Scanner::flush()
{
    if (pending_.isEmpty())
        return;
    QString& out = part() == Part::Name ? name_ : value_;
    if (part() == Part::Name || part() == Part::Value)
        decoders_.append(out, pending_, codepage_);
    pending_.clear();
}

void Scanner::finishProperty()
{
    // A pair without a name or without a \staticval is dropped, as is any beyond the limit; the
    // buffers are cleared either way.
    if (!name_.isEmpty() && hasValue_ && properties_.size() < kMaxProperties)
        properties_.append({name_, value_});
    name_.clear();
    value_.clear();
    hasValue_ = false;
}

// Text as the header carries it: 7-bit ASCII, Windows-1252 bytes as \'hh, the rest as \u.
void appendText(QByteArray& out, const QString& s)
{
    static const char digits[] = "0123456789abcdef";
    for (const QChar qc : s) {
        const char16_t ch = qc.unicode();
        if (ch >= 0x20 && ch < 0x7F) {
            if (ch == '\\' || ch == '{' || ch == '}')
                out += '\\';
            out += char(ch);
        } else if (const int b = ch >= 0x80 ? windows1252Byte(ch) : -1; b >= 0) {
            // U+20AC is byte 0x80 and becomes \'80. It reads back right only under a header whose
            // code page is 1252.
            out += "\\'";
            out += digits[b >> 4];
            out += digits[b & 15];
        } else {
            out += "\\u" + QByteArray::number(ch > 0x7FFF ? int(ch) - 0x10000 : int(ch)) + '?';
        }
    }
}

// A whole number that reads back as the same text: no sign of its own, no leading zero.
bool isPlainInteger(const QString& value)
{
    bool ok = false;
    // "12" and "-5" pass; "007" and "+5" read back differently, and "3000000000" does not fit an
    // int, so these stay text.
    const int v = value.toInt(&ok);
    return ok && QString::number(v) == value;
}

} // namespace

DocumentProperties scanProperties(QByteArrayView bytes) { return Scanner(bytes).run(); }

void appendProperties(QByteArray& out, const DocumentProperties& properties)
{
    bool open = false;
    for (const DocumentProperty& p : properties) {
        if (p.name.isEmpty())
            continue;
        // Opened at the first named property, so a list with none writes no empty group.
        if (!open) {
            out += "{\\*\\userprops ";
            open = true;
        }
        out += "{\\propname ";
        appendText(out, p.name);
        // Type 3 is a whole number and 30 a text. The pair Pages, 12 gives {\propname
        // Pages}\proptype3{\staticval 12}; the scanner above passes over the type and reads both
        // as text.
        if (isPlainInteger(p.value))
            out += "}\\proptype3{\\staticval ";
        else
            out += "}\\proptype30{\\staticval ";
        appendText(out, p.value);
        out += '}';
    }
    if (open)
        out += "}\n";
}

} // namespace rtf::detail
