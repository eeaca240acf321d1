#pragma once

// What the RTF test programs share: their fixtures, the document's text and structure
// in one comparable string, a read that must succeed, our own round trip, and
// LibreOffice as a converter.

#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

inline QString fixture(const QString& name) { return QStringLiteral(VELMORA_FIXTURES "/rtf/") + name; }

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline QStringList blockTexts(const QTextDocument& doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

// The text as it is stored: unlike toPlainText() it keeps line breaks (U+2028) and
// no-break spaces apart from paragraph ends and blanks.
inline QString rawText(const QTextDocument& doc) { return blockTexts(doc).join(u'\n'); }

// Reads bytes that must load, failing the test otherwise.
inline void mustRead(const QByteArray& rtfBytes, QTextDocument& doc)
{
    const rtf::ReadResult r = rtf::read(rtfBytes, doc);
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY(r.error.isEmpty());
}

// The document's structure in one line: paragraphs apart by "/", a table as
// "[cell|cell;cell|cell]" with rows apart by ";", a merged cell with "^rows x columns".
inline QString shapeOfTable(const QTextTable& t)
{
    QStringList rows;
    for (int r = 0; r < t.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < t.columns(); ++c) {
            const QTextTableCell cell = t.cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            QStringList parts;
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                if (const auto* inner = qobject_cast<const QTextTable*>(it.currentFrame()))
                    parts << shapeOfTable(*inner);
                else
                    parts << it.currentBlock().text();
            }
            QString text = parts.join(u'/');
            if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                text += QStringLiteral("^%1x%2").arg(cell.rowSpan()).arg(cell.columnSpan());
            cells << text;
        }
        rows << cells.join(u'|');
    }
    return u'[' + rows.join(u';') + u']';
}

inline QString shapeOf(const QTextFrame& frame)
{
    QStringList parts;
    for (auto it = frame.begin(); !it.atEnd(); ++it) {
        if (const auto* t = qobject_cast<const QTextTable*>(it.currentFrame()))
            parts << shapeOfTable(*t);
        else
            parts << it.currentBlock().text();
    }
    return parts.join(u'/');
}

inline QString shapeOf(const QTextDocument& doc) { return shapeOf(*doc.rootFrame()); }

inline QTextTable* firstTable(const QTextDocument& doc)
{
    for (QTextFrame* f : doc.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f))
            return t;
    return nullptr;
}

// An image in a file format's bytes, as a file or a document resource holds it.
inline QByteArray encoded(const QImage& img, const char* format)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, format);
    return bytes;
}

// LibreOffice converts a file into another format; tests that need it must not pass
// unnoticed in CI, where the set-up installs it.
inline QString convertWithLibreOffice(const QString& file, const QString& format, const QString& outDir)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return {};
    QProcess lo;
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=")
                           + QUrl::fromLocalFile(outDir + QStringLiteral("/profil")).toString(),
                       QStringLiteral("--headless"), QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"),
                       outDir, file});
    if (!lo.waitForFinished(180000))
        return {};
    const QString base = QFileInfo(file).completeBaseName();
    return outDir + u'/' + base + u'.' + format.section(u':', 0, 0);
}

inline QByteArray roundTrip(const QTextDocument& in, QTextDocument& out)
{
    const QByteArray bytes = rtf::write(in);
    mustRead(bytes, out);
    return bytes;
}
