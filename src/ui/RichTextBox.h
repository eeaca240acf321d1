#pragma once

#include "rtf/RtfReader.h"
#include "ui/Result.h"
#include "ui/Twips.h"

#include <QTextEdit>

#include <memory>

class QTextDocument;

// A text control holding formatted text, with the members the windows rely on:
// plain text with CR LF paragraph ends, the whole content as RTF, file loading,
// and a selection whose font, colour and indents can be set. Indents and the box's
// own size are in the unit of the window that holds it (pixels or twips).
class RichTextBox : public QTextEdit {
public:
    explicit RichTextBox(QWidget* parent = nullptr);

    // The largest file any box loads: no card text, legend, manual or reading comes near
    // it; a file that does is not ours, and laying it out would freeze the window.
    static constexpr qint64 maxFileSize = qint64(32) * 1024 * 1024;

    // How many twips one unit of the holding window is: twips::perPixel for pixels, 1 for twips.
    void setTwipsPerUnit(double twipsPerUnit) { twipsPerUnit_ = twipsPerUnit; }
    double twipsPerUnit() const { return twipsPerUnit_; }

    // Replacing the whole content (setText, setTextRTF, loadFile) starts afresh: the
    // undo history is empty and the document counts as unmodified, so that
    // document()->isModified() tells whether the user has changed it since.
    QString text() const;
    void setText(const QString& text);

    QByteArray textRTF() const;
    // Fails when the bytes are no valid rich text; the content is then unchanged.
    ui::Result<> setTextRTF(const QByteArray& rtf);

    // Replaces the whole content with a file: RTF when it begins with "{\rtf",
    // otherwise plain text. Fails when the file is missing, unreadable or not valid
    // rich text; the content is then unchanged.
    ui::Result<> loadFile(const QString& path);

    int selStart() const;
    void setSelStart(int start);
    int selLength() const;
    // From the current selection start; clamped to the end of the text.
    void setSelLength(int length);
    QString selText() const;
    // Replaces the selection (or inserts at the caret) with plain text that takes the
    // format found there; the caret ends behind it.
    void setSelText(const QString& text);

    QString selFontName() const;
    void setSelFontName(const QString& name);
    double selFontSize() const;
    void setSelFontSize(double points);
    QColor selColor() const;
    void setSelColor(const QColor& color);
    double selLeftIndent() const;
    void setSelLeftIndent(double units);
    double selRightIndent() const;
    void setSelRightIndent(double units);

    double boxWidth() const;
    void setBoxWidth(double units);
    double boxHeight() const;
    void setBoxHeight(double units);

    // The custom document properties of the RTF last read into the box; textRTF writes
    // them back. Plain text (setText) has none.
    const rtf::DocumentProperties& documentProperties() const { return properties_; }
    void setDocumentProperties(rtf::DocumentProperties properties) { properties_ = std::move(properties); }

    // A detached copy of the selected text with its formatting.
    std::unique_ptr<QTextDocument> selectionCopy() const;

private:
    rtf::ReadResult readRtfInPlace(const QByteArray& bytes);
    void replaceDocument(QTextDocument* doc);
    void mergeSelectionCharFormat(const QTextCharFormat& format);
    void mergeSelectionBlockFormat(const QTextBlockFormat& format);
    double unitsToPixels(double units) const;
    double pixelsToUnits(double px) const;

    double twipsPerUnit_ = twips::perPixel;
    rtf::DocumentProperties properties_;
};
