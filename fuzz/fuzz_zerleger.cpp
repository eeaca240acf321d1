// Runs the RTF tokenizer alone over arbitrary bytes: every token must lie inside the input,
// each call must move on, and the depth must follow the braces within the limit.
#include "rtf/RtfTokenizer.h"

#include <cstdint>
#include <cstdlib>

using rtf::detail::Token;
using rtf::detail::TokenKind;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* const begin = reinterpret_cast<const char*>(data);
    const char* const end = begin + size;
    rtf::detail::Tokenizer tokenizer(QByteArrayView(begin, qsizetype(size)));
    const char* last = begin;
    size_t depth = 0;
    for (Token t = tokenizer.next(); t.kind != TokenKind::End; t = tokenizer.next()) {
        if (tokenizer.position() <= last || tokenizer.position() > end)
            std::abort(); // no token without bytes, none beyond them
        last = tokenizer.position();
        if ((t.kind == TokenKind::Text || t.kind == TokenKind::Bin)
            && (t.text.data() < begin || t.text.data() + t.text.size() > end))
            std::abort();
        if (t.kind == TokenKind::Text && t.text.empty())
            std::abort();
        if (t.kind == TokenKind::Word && t.text.size() > rtf::detail::kMaxWordLength)
            std::abort();
        if (t.kind == TokenKind::GroupOpen && t.kept)
            ++depth;
        if (t.kind == TokenKind::GroupClose && t.kept && depth > 0)
            --depth;
        if (depth != tokenizer.depth() || depth > rtf::detail::kMaxDepth)
            std::abort();
        // Readers ask for the fallback after \u with the count \uc set; a large one too.
        if (t.kind == TokenKind::Word && t.text == "u")
            tokenizer.skipFallback(t.hasParam ? t.param : INT32_MAX);
    }
    if (tokenizer.position() != end)
        std::abort(); // the end comes only when the bytes are used up
    return 0;
}
