#pragma once

#include "rtf/RtfReader.h"

#include <QByteArray>

class QTextDocument;

namespace rtf {

// The whole document as one complete RTF document in pure 7-bit ASCII, with the custom
// document properties in its header.
QByteArray write(const QTextDocument& doc, const DocumentProperties& properties = {});

} // namespace rtf
