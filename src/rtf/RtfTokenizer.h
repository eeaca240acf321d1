#pragma once

// The one place that cuts RTF bytes into tokens. The body's parser and the scan for the
// document properties both read through it, so braces, control words, \bin, \'hh and the
// fallback characters after \u count the same for both, and the limits that keep a hostile
// file cheap hold for both.

#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rtf::detail {

// Groups deeper than this share the state of the deepest kept one; no real document
// comes near it, and a file of nothing but braces must not cost memory per brace.
inline constexpr size_t kMaxDepth = 2048;
// RTF's own limit for the letters of a control word; a longer one is no word anybody knows.
inline constexpr size_t kMaxWordLength = 32;

enum class TokenKind : uint8_t {
    End,         // the bytes are used up
    GroupOpen,   // '{'
    GroupClose,  // '}'
    Word,        // a control word, with its number if it has one
    Symbol,      // a control symbol other than \' and \*: "\~", "\{", "\<newline>" ...
    Hex,         // \'hh
    Bin,         // the data of \binN
    Text,        // a run of text bytes; ';' and a tab come alone, as the header's tables end entries with ';'
    ControlByte, // a byte below 0x20 other than tab, CR and LF, outside \bin data
};

struct Token {
    TokenKind kind = TokenKind::End;
    // GroupOpen, GroupClose: the group lies within kMaxDepth. A group beyond it has no state
    // of its own, but its braces still end a fallback and a pending \*.
    bool kept = true;
    bool star = false;     // Word: \* came right before it
    bool hasParam = false; // Word
    char symbol = 0;       // Symbol: the character after the backslash; ControlByte: the byte
    uint8_t byte = 0;      // Hex
    int32_t param = 0;     // Word: clamped to 32 bits
    // Word: the name, empty when longer than kMaxWordLength; Text, Bin: the bytes.
    std::string_view text;
};

class Tokenizer {
public:
    // depth: the groups already open around the bytes, for a part of a document read again.
    explicit Tokenizer(QByteArrayView bytes, size_t depth = 0)
        : p_(bytes.constData()), end_(bytes.constData() + bytes.size()), depth_(depth)
    {
    }

    Token next();

    // After \u: the next count characters are the fallback for readers without Unicode and
    // are dropped here. Text bytes, \'hh, control symbols, \bin and control words each count
    // one; a break (\tab, \par, ...) is no stand-in for a character and ends the fallback,
    // as do braces.
    void skipFallback(int32_t count) { skip_ = count; }
    // For a caller that takes a token as text although it is none (a control byte).
    bool consumeFallback()
    {
        if (skip_ <= 0)
            return false;
        --skip_;
        return true;
    }

    const char* position() const { return p_; }
    const char* end() const { return end_; }
    size_t depth() const { return depth_; }

private:
    // Both false when the word or symbol gives no token (a fallback, \*, \' without digits).
    bool controlWord(Token& t);
    bool controlSymbol(Token& t);

    const char* p_;
    const char* end_;
    size_t depth_;
    size_t overflow_ = 0; // groups opened beyond kMaxDepth
    int32_t skip_ = 0;
    bool star_ = false;
};

inline Token Tokenizer::next()
{
    // Bytes that end a run of text.
    static constexpr std::array<bool, 256> kSpecial = [] {
        std::array<bool, 256> t{};
        for (int c = 0; c < 0x20; ++c)
            t[size_t(c)] = true;
        t['{'] = t['}'] = t['\\'] = t[';'] = true;
        return t;
    }();
    Token t;
    while (p_ < end_) {
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '{') {
            ++p_;
            skip_ = 0;
            star_ = false;
            t.kind = TokenKind::GroupOpen;
            if (depth_ >= kMaxDepth) {
                ++overflow_;
                t.kept = false;
            } else {
                ++depth_;
            }
            return t;
        }
        if (c == '}') {
            ++p_;
            skip_ = 0;
            star_ = false;
            t.kind = TokenKind::GroupClose;
            if (overflow_ > 0) {
                --overflow_;
                t.kept = false;
            } else if (depth_ > 0) {
                --depth_;
            }
            return t;
        }
        if (c == '\\') {
            ++p_;
            if (p_ >= end_)
                break;
            const char n = *p_;
            if ((n >= 'a' && n <= 'z') || (n >= 'A' && n <= 'Z') ? controlWord(t) : controlSymbol(t))
                return t;
            t = Token();
            continue;
        }
        if (c == '\r' || c == '\n') {
            ++p_;
            continue;
        }
        if (c < 0x20 && c != '\t') {
            ++p_;
            star_ = false;
            t.kind = TokenKind::ControlByte;
            t.symbol = char(c);
            return t;
        }
        const char* s = p_++;
        if (c != ';' && c != '\t')
            while (p_ < end_ && !kSpecial[static_cast<unsigned char>(*p_)])
                ++p_;
        star_ = false;
        if (skip_ > 0) {
            const int64_t k = std::min<int64_t>(p_ - s, skip_);
            skip_ -= int32_t(k);
            s += k;
            if (s == p_)
                continue;
        }
        t.kind = TokenKind::Text;
        t.text = std::string_view(s, size_t(p_ - s));
        return t;
    }
    t.kind = TokenKind::End;
    return t;
}

} // namespace rtf::detail
