#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace rtf::detail {

// Pseudo code pages for the two charsets that have no real code page behind them.
inline constexpr int kSymbolCodepage = -2;    // the "Symbol" font: Greek letters and math signs
inline constexpr int kPrivateCodepage = -3;   // other symbol fonts: Windows maps them to U+F0xx
inline constexpr int kWingdingsCodepage = -4; // the "Wingdings" font: bullets, arrows, pictograms

// The character a byte of a symbol font shows, for a font of the given code page. Fonts that
// are no symbol font get a guess: what Word's bullets in Symbol and Wingdings show.
char16_t symbolFontChar(int codepage, uint8_t byte);

// Code page a font's \fcharset stands for; 0 when the charset says "use the document's".
int codepageForCharset(int charset);

// Windows-1252 byte for a UTF-16 code unit, or -1 when the character is not in that code page.
int windows1252Byte(char16_t ch);

// Turns bytes of one code page into text. Decoders are made on first use and kept,
// since documents switch between a handful of code pages thousands of times.
class Decoders {
public:
    void append(QString& out, QByteArrayView bytes, int codepage);

private:
    QStringDecoder* decoderFor(int codepage);
    std::unordered_map<int, std::unique_ptr<QStringDecoder>> decoders_;
};

} // namespace rtf::detail
