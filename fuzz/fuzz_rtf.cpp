// Feeds arbitrary bytes to the RTF reader, then writes what was read and reads that back:
// neither direction may crash, hang or leak, whatever the bytes are. The journal's text-only
// pass reads the same bytes and must give the document's text.
#include "rtf/RtfPlainText.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument doc;
    const rtf::ReadResult result = rtf::read(bytes, doc);
    const rtf::PlainText plain = rtf::readPlainText(bytes);
    if (plain.isRtf != result.ok)
        std::abort();
    if (result.ok
        && (plain.text != doc.toPlainText() || plain.firstBlock != doc.firstBlock().text()
            || plain.properties != result.properties))
        std::abort(); // the text-only pass must read what the document holds
    if (!result.ok) {
        if (!doc.isEmpty())
            std::abort(); // a failed load must leave nothing behind
        return 0;
    }
    const QByteArray written = rtf::write(doc);
    for (char c : written)
        if (static_cast<unsigned char>(c) >= 0x80)
            std::abort(); // the writer promises 7-bit ASCII
    QTextDocument again;
    if (!rtf::read(written, again).ok)
        std::abort(); // what we write we must be able to read
    if (again.blockCount() != doc.blockCount())
        std::abort();
    return 0;
}
