/*
 * Gathers the text and properties of an RTF document, by way of a parse that builds no document
 * where that suffices. readPlainText() turns away bytes that are not RTF, lets the parser fill a
 * plain string and maps its separators to those of toPlainText(). If the parser throws
 * DocumentNeeded, what was gathered is dropped and the bytes are read again through a
 * QTextDocument.
 */
#include "rtf/RtfPlainText.h"

#include "rtf/RtfParser.h"
#include "rtf/RtfProperties.h"
#include "rtf/RtfReader.h"

#include <QTextBlock>
#include <QTextDocument>

namespace rtf {

namespace {

// The full read, for the documents the text-only pass cannot finish.
PlainText readThroughDocument(const QByteArray& bytes)
{
    PlainText result;
    QTextDocument doc;
    const ReadResult read = rtf::read(bytes, doc);
    if (!read.ok)
        return result;
    result.isRtf = true;
    result.throughDocument = true;
    result.text = doc.toPlainText();
    result.firstBlock = doc.firstBlock().text();
    result.properties = read.properties;
    return result;
}

} // namespace

PlainText readPlainText(const QByteArray& bytes)
{
    PlainText result;
    if (!looksLikeRtf(bytes))
        return result;
    const QByteArrayView rtf = detail::withoutByteOrderMark(bytes);
    detail::PlainOutput out;
    try {
        detail::Parser parser(rtf, out);
        if (!parser.run())
            return result;
    } catch (const detail::DocumentNeeded&) {
        return readThroughDocument(bytes);
    }
    result.isRtf = true;
    // Has to come before the loop below, which turns paragraph separators and line breaks alike
    // into '\n', so that the end of the first block could no longer be told.
    const qsizetype firstEnd = out.text.indexOf(QChar::ParagraphSeparator);
    result.firstBlock = firstEnd < 0 ? out.text : out.text.left(firstEnd);
    // The characters QTextDocument::toPlainText() gives as line ends and blanks.
    for (QChar& c : out.text) {
        switch (c.unicode()) {
        case 0xFDD0:
        case 0xFDD1:
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator: c = u'\n'; break;
        case QChar::Nbsp: c = u' '; break;
        default: break;
        }
    }
    result.text = std::move(out.text);
    result.properties = detail::scanProperties(rtf);
    return result;
}

} // namespace rtf
