#include "rtf/RtfReader.h"

#include "rtf/RtfParser.h"
#include "rtf/RtfProperties.h"

#include <QTextCursor>
#include <QTextDocument>

namespace rtf {

namespace {

const QString kErrFormat = QStringLiteral("Ungültiges Dateiformat");
const QString kErrNoRtf = QStringLiteral("Die Datei enthält kein gültiges RTF");

} // namespace

// Editors on other systems put a UTF-8 byte-order mark in front of the RTF.
QByteArrayView detail::withoutByteOrderMark(const QByteArray& bytes)
{
    QByteArrayView v(bytes);
    return v.startsWith("\xEF\xBB\xBF") ? v.sliced(3) : v;
}

bool looksLikeRtf(const QByteArray& bytes) { return detail::withoutByteOrderMark(bytes).startsWith("{\\rtf"); }

ReadResult read(const QByteArray& bytes, QTextDocument& doc)
{
    // Emptied inside the edit block that fills it: a layout attached to the document then
    // sees one change that replaces everything, which it lays out lazily, page by page.
    doc.setUndoRedoEnabled(false);
    QTextCursor edit(&doc);
    edit.beginEditBlock();
    doc.clear();
    bool ok = looksLikeRtf(bytes);
    if (ok) {
        detail::Parser parser(detail::withoutByteOrderMark(bytes), doc);
        ok = parser.run();
        if (!ok)
            doc.clear();
    }
    edit.endEditBlock();
    if (!ok)
        return {false, looksLikeRtf(bytes) ? kErrNoRtf : kErrFormat, {}};
    return {true, {}, detail::scanProperties(detail::withoutByteOrderMark(bytes))};
}

} // namespace rtf

namespace rtf {

DocumentProperties readProperties(const QByteArray& bytes)
{
    if (!looksLikeRtf(bytes))
        return {};
    return detail::scanProperties(detail::withoutByteOrderMark(bytes));
}

QString propertyValue(const DocumentProperties& properties, QStringView name)
{
    for (const DocumentProperty& p : properties)
        if (p.name == name)
            return p.value;
    return {};
}

} // namespace rtf
