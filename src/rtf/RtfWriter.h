#pragma once

#include <QByteArray>

class QTextDocument;

namespace rtf {

// The whole document as one complete RTF document in pure 7-bit ASCII.
QByteArray write(const QTextDocument& doc);

} // namespace rtf
