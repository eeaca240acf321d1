#pragma once

#include "rtf/DocumentProperties.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace rtf {

// True when the bytes begin with "{\rtf", or with a UTF-8 byte-order mark and then "{\rtf".
bool looksLikeRtf(const QByteArray& bytes);

struct ReadResult {
    bool ok = false;
    QString error;                 // German description of why the bytes are no valid rich text
    DocumentProperties properties; // the custom document properties, in the file's order
};

// Replaces the whole content of doc with the RTF document in bytes.
// On failure doc is left empty and the result says why.
ReadResult read(const QByteArray& bytes, QTextDocument& doc);

// Only the custom document properties, without building a document: cheap enough to
// run over a folder of readings. Empty for bytes that are no RTF.
DocumentProperties readProperties(const QByteArray& bytes);

// The value of the property called name, or a null string.
QString propertyValue(const DocumentProperties& properties, QStringView name);

} // namespace rtf
