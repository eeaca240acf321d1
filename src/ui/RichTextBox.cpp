#include "ui/RichTextBox.h"

#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"
#include "rtf/TextDecoding.h"
#include "ui/Failures.h"
#include "ui/FileRead.h"
#include "ui/Twips.h"

#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

namespace {

// A paragraph's text as QTextDocument::toPlainText gives it.
QString blockText(const QTextBlock& block)
{
    QString t = block.text();
    for (QChar& c : t) {
        if (c == QChar::Nbsp)
            c = QLatin1Char(' ');
        else if (c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    }
    return t;
}

void appendItems(QString& out, QTextFrame::iterator it, QChar separator, bool skipEmpty);

// A table reads row by row: one line per row, its cells apart by tabs, the paragraphs
// of a cell (and tables inside it) apart by blanks, so that no two words run together.
void appendTable(QString& out, const QTextTable& table, QChar rowEnd)
{
    for (int r = 0; r < table.rows(); ++r) {
        if (r > 0)
            out += rowEnd;
        bool firstCell = true;
        for (int c = 0; c < table.columns();) {
            const QTextTableCell cell = table.cellAt(r, c);
            if (cell.row() == r) { // not the lower part of a cell merged downwards
                if (!firstCell)
                    out += QLatin1Char('\t');
                firstCell = false;
                appendItems(out, cell.begin(), QLatin1Char(' '), true);
            }
            c = std::max(c + 1, cell.column() + cell.columnSpan());
        }
    }
}

// The paragraphs and frames from it on, apart by the separator; in a cell an empty
// paragraph adds no blank.
void appendItems(QString& out, QTextFrame::iterator it, QChar separator, bool skipEmpty)
{
    bool first = true;
    for (; !it.atEnd(); ++it) {
        QString part;
        if (const auto* t = qobject_cast<const QTextTable*>(it.currentFrame()))
            appendTable(part, *t, separator);
        else if (it.currentFrame())
            appendItems(part, it.currentFrame()->begin(), separator, false);
        else
            part = blockText(it.currentBlock());
        if (skipEmpty && part.isEmpty())
            continue;
        if (!first)
            out += separator;
        first = false;
        out += part;
    }
}
} // namespace

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent) { setAcceptRichText(true); }

double RichTextBox::unitsToPixels(double units) const { return units * twipsPerUnit_ / twips::perPixel; }
double RichTextBox::pixelsToUnits(double px) const { return px * twips::perPixel / twipsPerUnit_; }

QString RichTextBox::text() const
{
    QString t;
    if (document()->rootFrame()->childFrames().isEmpty()) {
        t = document()->toPlainText();
    } else {
        t.reserve(document()->characterCount());
        appendItems(t, document()->rootFrame()->begin(), QLatin1Char('\n'), false);
    }
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

void RichTextBox::setText(const QString& text)
{
    // Straight to the document: QTextEdit::setPlainText would keep the character
    // format found at the caret, and writing the plain text must drop all formatting.
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The document's own setPlainText clears every format and lays the text out
    // once; a new document would be laid out twice when the box takes it.
    QTextDocument* doc = document();
    doc->setDefaultFont(font());
    doc->setPlainText(t);
    properties_.clear();
    // Content put here from code is where the user starts: nothing to undo, no edit of theirs.
    doc->clearUndoRedoStacks();
    doc->setModified(false);
    setTextCursor(QTextCursor(doc));
}

QByteArray RichTextBox::textRTF() const { return rtf::write(*document(), properties_); }

ui::Result<> RichTextBox::setTextRTF(const QByteArray& bytes)
{
    const rtf::ReadResult result = readRtfInPlace(bytes);
    if (!result.ok)
        return ui::invalidFormat({}, result.error);
    return {};
}

rtf::ReadResult RichTextBox::readRtfInPlace(const QByteArray& bytes)
{
    // Read into the box's own document, in the reader's one edit block, so the text is
    // laid out once; a new document would be laid out twice when the box takes it. A
    // detached copy of the old content stands by for bytes that turn out not to be RTF.
    QTextDocument* doc = document();
    std::unique_ptr<QTextDocument> vorher(doc->clone());
    vorher->setModified(doc->isModified()); // whether it holds unsaved changes stays as it was
    const rtf::ReadResult result = rtf::read(bytes, *doc);
    if (!result.ok) {
        vorher->setParent(this);
        replaceDocument(vorher.release());
        return result;
    }
    doc->setUndoRedoEnabled(true);
    doc->clearUndoRedoStacks();
    doc->setModified(false);
    setTextCursor(QTextCursor(doc));
    properties_ = result.properties;
    return result;
}

ui::Result<> RichTextBox::loadFile(const QString& path)
{
    const ui::Result<QByteArray> read = ui::readFile(path, maxFileSize);
    if (!read)
        return read.failure();
    const QByteArray& bytes = *read;

    if (rtf::looksLikeRtf(bytes)) {
        const rtf::ReadResult result = readRtfInPlace(bytes);
        if (!result.ok)
            return ui::invalidFormat(path, result.error);
        return {};
    }
    // Text files never hold NUL bytes; a file that does is a picture, an archive
    // or some other binary, and showing it as text would only show garbage.
    if (bytes.contains('\0'))
        return ui::invalidFormat(path, QStringLiteral("keine Textdatei"),
                                 QStringLiteral("Sie enthält Nullbytes, wie sie Bilder, Archive und andere "
                                                "Binärdateien haben, aber keine Textdatei."));
    setText(rtf::decodePlainText(bytes));
    return {};
}

void RichTextBox::replaceDocument(QTextDocument* doc)
{
    // setDocument deletes only the document the text control made itself; the ones
    // this box made are its children and would pile up until the box is destroyed.
    const QPointer<QTextDocument> old = document();
    setDocument(doc);
    setTextCursor(QTextCursor(doc));
    if (old && old != doc && old->parent() == this)
        delete old.data();
}

int RichTextBox::selStart() const { return textCursor().selectionStart(); }

void RichTextBox::setSelStart(int start)
{
    QTextCursor c = textCursor();
    const int end = qMax(0, document()->characterCount() - 1);
    c.setPosition(qBound(0, start, end));
    setTextCursor(c);
}

int RichTextBox::selLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void RichTextBox::setSelLength(int length)
{
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    const int end = qMax(0, document()->characterCount() - 1);
    c.setPosition(start);
    c.setPosition(qBound(start, start + qMax(0, length), end), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString RichTextBox::selText() const
{
    QString t = textCursor().selectedText();
    t.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    t.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return t;
}

void RichTextBox::setSelText(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextCursor c = textCursor();
    c.insertText(t);
    setTextCursor(c);
}

void RichTextBox::mergeSelectionCharFormat(const QTextCharFormat& format)
{
    QTextCursor c = textCursor();
    if (c.hasSelection()) {
        // The paragraphs' own format too: an empty paragraph has no characters, and
        // its height would otherwise stay that of the box's default font.
        c.mergeBlockCharFormat(format);
        c.mergeCharFormat(format);
    } else {
        // An empty selection formats the insertion point, so that text typed next
        // takes the format; an empty paragraph keeps it in its own format too.
        if (c.block().length() <= 1)
            c.mergeBlockCharFormat(format);
        c.mergeCharFormat(format);
    }
    setTextCursor(c);
}

void RichTextBox::mergeSelectionBlockFormat(const QTextBlockFormat& format)
{
    QTextCursor c = textCursor();
    c.mergeBlockFormat(format);
    setTextCursor(c);
}

QString RichTextBox::selFontName() const
{
    const QTextCharFormat f = textCursor().charFormat();
    const QStringList families = f.fontFamilies().toStringList();
    return families.isEmpty() ? f.font().family() : families.first();
}

void RichTextBox::setSelFontName(const QString& name)
{
    QTextCharFormat f;
    f.setFontFamilies({name});
    mergeSelectionCharFormat(f);
}

double RichTextBox::selFontSize() const { return textCursor().charFormat().font().pointSizeF(); }

void RichTextBox::setSelFontSize(double points)
{
    QTextCharFormat f;
    f.setFontPointSize(points);
    mergeSelectionCharFormat(f);
}

QColor RichTextBox::selColor() const { return textCursor().charFormat().foreground().color(); }

void RichTextBox::setSelColor(const QColor& color)
{
    QTextCharFormat f;
    f.setForeground(color);
    mergeSelectionCharFormat(f);
}

double RichTextBox::selLeftIndent() const { return pixelsToUnits(textCursor().blockFormat().leftMargin()); }

void RichTextBox::setSelLeftIndent(double units)
{
    QTextBlockFormat f;
    f.setLeftMargin(unitsToPixels(units));
    mergeSelectionBlockFormat(f);
}

double RichTextBox::selRightIndent() const { return pixelsToUnits(textCursor().blockFormat().rightMargin()); }

void RichTextBox::setSelRightIndent(double units)
{
    QTextBlockFormat f;
    f.setRightMargin(unitsToPixels(units));
    mergeSelectionBlockFormat(f);
}

double RichTextBox::boxWidth() const { return pixelsToUnits(width()); }
void RichTextBox::setBoxWidth(double units) { resize(qRound(unitsToPixels(units)), height()); }
double RichTextBox::boxHeight() const { return pixelsToUnits(height()); }
void RichTextBox::setBoxHeight(double units) { resize(width(), qRound(unitsToPixels(units))); }

std::unique_ptr<QTextDocument> RichTextBox::selectionCopy() const
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(font());
    QTextCursor(doc.get()).insertFragment(textCursor().selection());
    return doc;
}
