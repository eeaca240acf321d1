#include "rtf/RtfTokenizer.h"

#include "rtf/RtfHex.h"

#include <climits>

namespace rtf::detail {

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Every digit is read, however many; the value stops growing long before it could overflow
// and is then clamped to 32 bits.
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

// Words that stand for a break, not a character: some writers put one right after \u
// without any fallback ("\u8226 \tab"), and the break belongs to the text.
bool breaksText(std::string_view word)
{
    switch (word.size()) {
    case 3: return word == "par" || word == "tab" || word == "row" || word == "lbr";
    case 4: return word == "line" || word == "page" || word == "sect" || word == "cell";
    case 7: return word == "nestrow";
    case 8: return word == "nestcell";
    default: return false;
    }
}

} // namespace

bool Tokenizer::controlWord(Token& t)
{
    const char* name = p_;
    while (p_ < end_ && isLetter(*p_))
        ++p_;
    t.kind = TokenKind::Word;
    if (size_t(p_ - name) <= kMaxWordLength)
        t.text = std::string_view(name, size_t(p_ - name));
    if (p_ < end_) {
        if (*p_ == '-' && p_ + 1 < end_ && p_[1] >= '0' && p_[1] <= '9') {
            ++p_;
            t.hasParam = true;
            t.param = clampedNumber(p_, end_, true);
        } else if (*p_ >= '0' && *p_ <= '9') {
            t.hasParam = true;
            t.param = clampedNumber(p_, end_, false);
        }
        if (p_ < end_ && *p_ == ' ')
            ++p_;
    }
    t.star = star_;
    star_ = false;

    if (t.text == "bin") {
        // The data is skipped wherever it is; as a fallback it counts as one character.
        const int64_t n = t.hasParam && t.param > 0 ? std::min<int64_t>(t.param, end_ - p_) : 0;
        t.kind = TokenKind::Bin;
        t.text = std::string_view(p_, size_t(n));
        p_ += n;
        return !consumeFallback();
    }
    if (skip_ > 0) {
        if (!breaksText(t.text)) {
            --skip_;
            return false;
        }
        skip_ = 0;
    }
    return true;
}

bool Tokenizer::controlSymbol(Token& t)
{
    const char c = *p_++;
    if (c == '*') {
        star_ = true;
        return false;
    }
    star_ = false;
    if (c == '\'') {
        int v = 0;
        int digits = 0;
        while (digits < 2 && p_ < end_) {
            const int h = hexValue(*p_);
            if (h < 0)
                break;
            v = v * 16 + h;
            ++p_;
            ++digits;
        }
        if (consumeFallback() || digits == 0)
            return false;
        t.kind = TokenKind::Hex;
        t.byte = uint8_t(v);
        return true;
    }
    if (consumeFallback())
        return false;
    t.kind = TokenKind::Symbol;
    t.symbol = c;
    return true;
}

} // namespace rtf::detail
