#pragma once

#include "rtf/DocumentProperties.h"

#include <QByteArray>
#include <QByteArrayView>

// The custom document properties ({\*\userprops}) apart from the body's reader: they sit
// in the header, and a folder of readings is searched for them without building documents.
namespace rtf::detail {

// Reads the first properties group of the document in bytes (without byte-order mark).
// The scan ends at the first text of the body, so it costs little on any file.
DocumentProperties scanProperties(QByteArrayView bytes);

// Appends the properties group as Word writes it; nothing for an empty list.
void appendProperties(QByteArray& out, const DocumentProperties& properties);

} // namespace rtf::detail
