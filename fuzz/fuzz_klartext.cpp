// Plain-text decoding of data files: UTF-8 when valid, otherwise Windows-1252.
#include "rtf/TextDecoding.h"

#include <QByteArray>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = rtf::decodePlainText(bytes);
    // Windows-1252 maps every byte to exactly one character.
    if (rtf::decodeWindows1252(bytes).size() != bytes.size())
        std::abort();
    if (text.size() > bytes.size())
        std::abort();
    return 0;
}
