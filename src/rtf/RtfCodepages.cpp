/*
 * Turns the bytes of RTF text into UTF-16 according to their code page. Decoders::append() is the
 * main path: it handles Windows-1252, UTF-8 and the picture fonts itself, copies plain ASCII, and
 * gives the rest to a Qt decoder that decoderFor() creates once per code page and keeps.
 * codepageForCharset() finds the page for a font's charset, and windows1252Byte() goes the
 * opposite way, from a character to its byte.
 */
#include "rtf/RtfCodepages.h"

#include "rtf/TextDecoding.h"

// clang-format off
namespace rtf::detail {

namespace {

// The Symbol font from 0x20 on. Its bracket and extender pieces are given their
// Unicode look-alikes so the text stays readable in any font.
constexpr char16_t kSymbol[224] = {
    // 0x20
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B,
    0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    // 0x40
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393,
    0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,
    0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F,
    // 0x60
    0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9,
    0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0xF07F,
    // 0x80: unused by the font
    0xF080, 0xF081, 0xF082, 0xF083, 0xF084, 0xF085, 0xF086, 0xF087,
    0xF088, 0xF089, 0xF08A, 0xF08B, 0xF08C, 0xF08D, 0xF08E, 0xF08F,
    0xF090, 0xF091, 0xF092, 0xF093, 0xF094, 0xF095, 0xF096, 0xF097,
    0xF098, 0xF099, 0xF09A, 0xF09B, 0xF09C, 0xF09D, 0xF09E, 0xF09F,
    // 0xA0
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663,
    0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022,
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5,
    // 0xC0
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5,
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    // 0xE0
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C,
    0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA,
    0xF8FF, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F,
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0xF0FF,
};

// The Wingdings font from 0x20 on, where Unicode has the picture in its first plane;
// the rest stays in the private range where Windows puts it.
constexpr char16_t kWingdings[224] = {
    0x0020, 0x270F, 0x2702, 0x2701, 0xF024, 0xF025, 0xF026, 0xF027,
    0x260E, 0x2706, 0x2709, 0xF02B, 0xF02C, 0xF02D, 0xF02E, 0xF02F,
    0xF030, 0xF031, 0xF032, 0xF033, 0xF034, 0xF035, 0x231B, 0x2328,
    0xF038, 0xF039, 0xF03A, 0xF03B, 0xF03C, 0xF03D, 0x2707, 0x270D,
    0xF040, 0x270C, 0xF042, 0xF043, 0xF044, 0x261C, 0x261E, 0x261D,
    0x261F, 0xF049, 0x263A, 0xF04B, 0x2639, 0xF04D, 0x2620, 0xF04F,
    0xF050, 0x2708, 0x263C, 0xF053, 0x2744, 0x271D, 0x271E, 0xF057,
    0x2720, 0x2721, 0x262A, 0x262F, 0x0950, 0x2638, 0x2648, 0x2649,
    0x264A, 0x264B, 0x264C, 0x264D, 0x264E, 0x264F, 0x2650, 0x2651,
    0x2652, 0x2653, 0xF06A, 0xF06B, 0x25CF, 0x274D, 0x25A0, 0x25A1,
    0xF070, 0x2751, 0x2752, 0x2B27, 0x29EB, 0x25C6, 0x2756, 0x2B25,
    0x2327, 0x2BB9, 0x2318, 0xF07B, 0xF07C, 0x275D, 0x275E, 0xF07F,
    0x24EA, 0x2460, 0x2461, 0x2462, 0x2463, 0x2464, 0x2465, 0x2466,
    0x2467, 0x2468, 0x2469, 0x24FF, 0x2776, 0x2777, 0x2778, 0x2779,
    0x277A, 0x277B, 0x277C, 0x277D, 0x277E, 0x277F, 0xF096, 0xF097,
    0xF098, 0xF099, 0xF09A, 0xF09B, 0xF09C, 0xF09D, 0x00B7, 0x2022,
    0xF0A0, 0xF0A1, 0xF0A2, 0xF0A3, 0xF0A4, 0xF0A5, 0xF0A6, 0x25AA,
    0x25FB, 0xF0A9, 0xF0AA, 0x2605, 0xF0AC, 0xF0AD, 0xF0AE, 0xF0AF,
    0xF0B0, 0xF0B1, 0xF0B2, 0xF0B3, 0xF0B4, 0xF0B5, 0xF0B6, 0xF0B7,
    0xF0B8, 0xF0B9, 0xF0BA, 0xF0BB, 0xF0BC, 0xF0BD, 0xF0BE, 0xF0BF,
    0xF0C0, 0xF0C1, 0xF0C2, 0xF0C3, 0xF0C4, 0xF0C5, 0xF0C6, 0xF0C7,
    0xF0C8, 0xF0C9, 0xF0CA, 0xF0CB, 0xF0CC, 0xF0CD, 0xF0CE, 0xF0CF,
    0xF0D0, 0xF0D1, 0xF0D2, 0xF0D3, 0xF0D4, 0xF0D5, 0xF0D6, 0xF0D7,
    0x27A2, 0xF0D9, 0xF0DA, 0xF0DB, 0xF0DC, 0xF0DD, 0xF0DE, 0xF0DF,
    0xF0E0, 0xF0E1, 0xF0E2, 0xF0E3, 0xF0E4, 0xF0E5, 0xF0E6, 0xF0E7,
    0x2794, 0xF0E9, 0xF0EA, 0xF0EB, 0xF0EC, 0xF0ED, 0xF0EE, 0x21E6,
    0x21E8, 0x21E7, 0x21E9, 0x2B04, 0x21F3, 0x2B00, 0x2B01, 0x2B03,
    0x2B02, 0x25AD, 0x25AB, 0x2717, 0x2713, 0x2612, 0x2611, 0xF0FF,
};

// Bytes that Word's bullet lists take from Wingdings; any other byte is read as Symbol's.
bool isWingdingsBullet(uint8_t b)
{
    switch (b) {
    case 0x6C: case 0x6E: case 0x6F: case 0x71: case 0x72: case 0x75: case 0x76: case 0x77:
    case 0x9F: case 0xA7: case 0xA8: case 0xAB: case 0xD8: case 0xE8: case 0xFB: case 0xFC:
    case 0xFD: case 0xFE:
        return true;
    default:
        return false;
    }
}

// The name under which QStringDecoder is asked for a code page, or nullptr where none is listed.
// 1252 and 65001 are absent because append() deals with them before it needs a codec. A name is no
// promise that the codec exists; decoderFor() tests that.
const char* codecName(int codepage)
{
    switch (codepage) {
    case 437: return "IBM437";
    case 708: return "ISO-8859-6";
    case 720: return "ibm-720";
    case 737: return "ibm-737";
    case 775: return "IBM775";
    case 850: return "IBM850";
    case 852: return "IBM852";
    case 855: return "IBM855";
    case 857: return "IBM857";
    case 860: return "IBM860";
    case 861: return "IBM861";
    case 862: return "IBM862";
    case 863: return "IBM863";
    case 864: return "IBM864";
    case 865: return "IBM865";
    case 866: return "IBM866";
    case 869: return "IBM869";
    case 874: return "windows-874";
    case 932: return "windows-31j";
    case 936: return "windows-936";
    case 949: return "windows-949";
    case 950: return "windows-950";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 10000: return "macintosh";
    case 10001: return "x-mac-japanese";
    case 10006: return "x-mac-greek";
    case 10007: return "x-mac-cyrillic";
    case 10029: return "x-mac-centraleurroman";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 28591: return "ISO-8859-1";
    case 28592: return "ISO-8859-2";
    case 28595: return "ISO-8859-5";
    case 28597: return "ISO-8859-7";
    case 28605: return "ISO-8859-15";
    case 50220: return "ISO-2022-JP";
    case 51932: return "EUC-JP";
    case 51949: return "EUC-KR";
    case 54936: return "GB18030";
    default: return nullptr;
    }
}

void append1252(QString& out, QByteArrayView bytes)
{
    const qsizetype start = out.size();
    // Each byte becomes exactly one UTF-16 unit, so the final length is known and the string grows
    // once. The pointer below must be fetched after this, because resizing may move the buffer.
    out.resize(start + bytes.size());
    char16_t* dst = reinterpret_cast<char16_t*>(out.data()) + start;
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *dst++ = rtf::windows1252Char(u);
    }
}

} // namespace

// The result 0 is a signal, not a code page. append() reads 0 as Windows-1252, so a caller that
// wants the document's code page has to put it in place of 0 beforehand.
int codepageForCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    // Not a real code page but a marker that sends append() to the kSymbol table instead of a
    // codec.
    case 2: return kSymbolCodepage;
    case 77: return 10000;
    case 78: return 10001;
    case 84: return 10004;
    case 85: return 10005;
    case 87: return 10007;
    case 88: return 10029;
    case 89: return 10007;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0; // 1 (default) and anything unknown: the document's code page
    }
}

// The byte that stands for ch in Windows-1252, or -1 if there is none. Below 0x80 and from 0xA0 to
// 0xFF the byte equals the character; the 32 places between are searched, which finds 0x80 for the
// euro sign U+20AC.
int windows1252Byte(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    // The second condition refuses the control characters U+0080 to U+009F, even if the table maps
    // a byte to its own value, so they give -1.
    for (int b = 0x80; b < 0xA0; ++b)
        if (rtf::windows1252Char(static_cast<unsigned char>(b)) == ch && !(ch >= 0x80 && ch < 0xA0))
            return b;
    return -1;
}

char16_t symbolFontChar(int codepage, uint8_t byte)
{
    // The tables begin at 0x20, so a smaller byte would index before their start. It goes to the
    // private range instead: 0x0A becomes 0xF00A.
    if (byte < 0x20)
        return char16_t(0xF000 + byte);
    // The 224 entries cover 0x20 to 0xFF, so after the check above no byte can run past the end.
    // Byte 0x41 has index 0x21: U+0391 in kSymbol, U+270C in kWingdings.
    switch (codepage) {
    case kSymbolCodepage: return kSymbol[byte - 0x20];
    case kWingdingsCodepage: return kWingdings[byte - 0x20];
    case kPrivateCodepage: return char16_t(0xF000 + byte);
    // Any other code page gets the mixture: 0xA7 is a listed bullet and becomes Wingdings' U+25AA,
    // while 0xB7 is not and becomes Symbol's U+2022.
    default: return isWingdingsBullet(byte) ? kWingdings[byte - 0x20] : kSymbol[byte - 0x20];
    }
}

// The decoder for a code page, or null if there is none. The map keeps ownership, so the caller
// must not delete the pointer.
QStringDecoder* Decoders::decoderFor(int codepage)
{
    auto it = decoders_.find(codepage);
    // The entry found may hold null: a failed attempt is remembered too, so it is not repeated for
    // every run of text.
    if (it != decoders_.end())
        return it->second.get();
    std::unique_ptr<QStringDecoder> dec;
    if (const char* name = codecName(codepage)) {
        // Stateless because one decoder serves many unrelated runs: half a character at the end of
        // one must not leak into the start of the next.
        dec = std::make_unique<QStringDecoder>(name, QStringDecoder::Flag::Stateless);
        // Qt may lack the codec, depending on how it was built; the null then leads append() to
        // its fallback.
        if (!dec->isValid())
            dec.reset();
    }
    if (!dec && codepage == 1361) {
        // ICU has no Johab; its Hangul survives best as the Unified Hangul Code.
        dec = std::make_unique<QStringDecoder>("windows-949", QStringDecoder::Flag::Stateless);
        if (!dec->isValid())
            dec.reset();
    }
    // Taken before the move, which leaves dec empty. The decoder itself stays where it is, so the
    // pointer remains good while the map holds the entry.
    QStringDecoder* raw = dec.get();
    decoders_.emplace(codepage, std::move(dec));
    return raw;
}

void Decoders::append(QString& out, QByteArrayView bytes, int codepage)
{
    if (bytes.isEmpty())
        return;
    switch (codepage) {
    case 0:
    // Code page 0, meaning none given, is read as Windows-1252.
    case 1252:
        append1252(out, bytes);
        return;
    case 65001:
        // Malformed sequences come out as replacement characters; they do not stop the decoding.
        out += QString::fromUtf8(bytes);
        return;
    case kSymbolCodepage:
    case kWingdingsCodepage:
    case kPrivateCodepage:
        for (char b : bytes) {
            const auto u = static_cast<unsigned char>(b);
            // Control bytes stay as they are, so a tab remains a tab; symbolFontChar() would turn
            // 0x09 into 0xF009.
            out += QChar(u < 0x20 ? char16_t(u) : symbolFontChar(codepage, u));
        }
        return;
    default:
        break;
    }
    // Pure ASCII is the same in every code page we meet in practice; skip the codec.
    bool ascii = true;
    for (char b : bytes)
        if (static_cast<unsigned char>(b) >= 0x80) {
            // One high byte sends the whole run to the decoder, not just that byte: in a
            // double-byte page such as 932 the second half of a character can lie below 0x80, as
            // in 0x83 0x5C.
            ascii = false;
            break;
        }
    // 50220 is ISO-2022-JP, which writes Japanese in 7-bit bytes between escape sequences. Such a
    // run looks like ASCII but still needs the decoder.
    if (ascii && codepage != 50220) {
        out += QLatin1String(bytes.data(), bytes.size());
        return;
    }
    if (QStringDecoder* dec = decoderFor(codepage)) {
        out += dec->decode(bytes);
        return;
    }
    // Last resort without a decoder, as for the Mac pages 10004 and 10005: each byte still yields
    // one character, so the text keeps its length.
    append1252(out, bytes);
}

} // namespace rtf::detail
// clang-format on
