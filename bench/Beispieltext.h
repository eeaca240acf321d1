/*
 * Builds a document in memory from the run number alone, so the same size gives the same content
 * each time. One cursor appends the runs inside a single edit block, with undo off. The caller
 * owns the result and needs a GUI application before the call.
 */
#pragma once

// A reading's text for the speed measurements: runs of a few words, each with its own
// mix of formatting, 40,000 runs per MB of RTF.
#include <QColor>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

inline std::unique_ptr<QTextDocument> beispieltext(int megabytes)
{
    static const char* const words[] = {"Karte", "Schwert", "Kelch",   "Stab", "Münze",   "Turm",   "Stern",
                                        "Mond",  "Sonne",   "Gericht", "Welt", "Narr",    "Magier", "Liebe",
                                        "Wagen", "Kraft",   "Eremit",  "Rad",  "Zukunft", "Deutung"};
    const QColor colours[] = {Qt::black, QColor(0xa0, 0x20, 0x20), QColor(0x20, 0x40, 0xa0), QColor(0x30, 0x80, 0x30)};
    auto doc = std::make_unique<QTextDocument>();
    doc->setUndoRedoEnabled(false);
    QTextCursor c(doc.get());
    c.beginEditBlock();
    const int runs = 40000 * megabytes;
    for (int r = 0; r < runs; ++r) {
        QTextCharFormat f;
        f.setFontWeight(r % 3 == 0 ? QFont::Bold : QFont::Normal);
        f.setFontItalic(r % 5 == 1);
        f.setFontUnderline(r % 7 == 2);
        f.setFontPointSize(r % 4 == 0 ? 14 : 12);
        // Neighbouring runs never share a colour, so the document cannot join them into one.
        f.setForeground(colours[r % 4]);
        f.setFontFamilies({r % 6 == 0 ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans")});
        QString text;
        for (int w = 0; w < 3; ++w) {
            // Run 1 takes words 7, 10 and 13: "Mond Welt Liebe ".
            text += QString::fromUtf8(words[(r * 7 + w * 3) % 20]);
            text += u' ';
        }
        c.insertText(text, f);
        // The format goes to the paragraph being opened: left-aligned after run 24, justified
        // after run 49.
        if (r % 25 == 24) {
            QTextBlockFormat b;
            b.setAlignment(r % 50 == 49 ? Qt::AlignJustify : Qt::AlignLeft);
            b.setBottomMargin(8);
            c.insertBlock(b);
        }
    }
    c.endEditBlock();
    return doc;
}
