#pragma once

#include "rtf/DocumentProperties.h"

#include <QByteArray>
#include <QString>

namespace rtf {

// What a folder of readings needs of each: the text and the properties, as the full reader
// gives them, read without building a document and without decoding a picture.
struct PlainText {
    bool isRtf = false; // as ReadResult::ok: false for bytes that are no valid rich text
    // As QTextDocument::toPlainText() of the full read: blocks end with '\n', a picture is
    // U+FFFC, a no-break space a blank.
    QString text;
    QString firstBlock; // as the text() of the full read's first block
    DocumentProperties properties;
    bool throughDocument = false; // the bytes needed the full read
};

// The text of the RTF document in bytes. Documents whose text only a laid-out document
// knows (tables, pictures without a size of their own) are read fully, with the same result.
PlainText readPlainText(const QByteArray& bytes);

} // namespace rtf
