#pragma once

#include "ui/RichTextBox.h"

#include <QString>
#include <QTest>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

// The character format in effect at a position of a document's plain text: the
// format of the character that starts there.
inline QTextCharFormat formatAt(const QTextDocument& doc, int pos)
{
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(pos + 1);
    return c.charFormat();
}
inline QTextCharFormat formatAt(const QTextDocument* doc, int pos) { return formatAt(*doc, pos); }
inline QTextCharFormat formatAt(const RichTextBox* box, int pos) { return formatAt(*box->document(), pos); }

// The format at the first occurrence of word in the box's plain text.
inline QTextCharFormat formatOf(const RichTextBox* box, const QString& word)
{
    return formatAt(box, int(box->document()->toPlainText().indexOf(word)));
}

// The user types at the end of the box's text, as anyone writing up a reading does.
inline void amEndeTippen(RichTextBox* box, const QString& text)
{
    box->setFocus();
    QTextCursor c = box->textCursor();
    c.movePosition(QTextCursor::End);
    box->setTextCursor(c);
    QTest::keyClicks(box, text);
}
