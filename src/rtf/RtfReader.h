#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace rtf {

// True when the bytes begin with "{\rtf", or with a UTF-8 byte-order mark and then "{\rtf".
bool looksLikeRtf(const QByteArray& bytes);

struct ReadResult {
    bool ok = false;
    QString error; // German description of why the bytes are no valid rich text
};

// Replaces the whole content of doc with the RTF document in bytes.
// On failure doc is left empty and the result says why.
ReadResult read(const QByteArray& bytes, QTextDocument& doc);

} // namespace rtf
