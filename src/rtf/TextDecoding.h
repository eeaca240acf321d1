#pragma once

#include <QByteArray>
#include <QString>

namespace rtf {

// Windows-1252, the code page of the data files written on the old platform.
QString decodeWindows1252(const QByteArray& bytes);
// The one character of Windows-1252 byte b.
char16_t windows1252Char(unsigned char b);

// Plain text files: UTF-8 when the bytes are valid UTF-8, otherwise Windows-1252.
QString decodePlainText(const QByteArray& bytes);

} // namespace rtf
