/*
 * Turns bytes into text, trying strict UTF-8 first for plain text and falling back to a
 * Windows-1252 table lookup that accepts every byte.
 */
#include "rtf/TextDecoding.h"

#include <QStringDecoder>

namespace rtf {

namespace {
// 0x80..0x9F differ from Latin-1; the five holes map to themselves as Windows does.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
} // namespace

char16_t windows1252Char(unsigned char b) { return (b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80] : char16_t(b); }

QString decodeWindows1252(const QByteArray& bytes)
{
    // One byte gives exactly one UTF-16 unit, so the loop fills the whole uninitialized buffer.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (char c : bytes)
        *dst++ = QChar(windows1252Char(static_cast<unsigned char>(c)));
    return out;
}

QString decodePlainText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Converting to QString runs the decoder, so hasError() is meaningful only afterwards; being
    // stateless, it also counts a sequence cut off at the end.
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    return decodeWindows1252(bytes);
}

} // namespace rtf
