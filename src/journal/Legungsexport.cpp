/*
 * Paints readings page by page into a PDF held in memory and puts it on disk only in schreiben().
 * The constructor opens the buffer and sets up A4 pages; legungAnhaengen() loads each reading into
 * a document of its own and paints it through the one shared painter. schreiben() gives up painter
 * and writer, so it comes last and is called once.
 */
#include "journal/Legungsexport.h"

#include "rtf/RtfReader.h"
#include "ui/AtomicFile.h"
#include "ui/FileRead.h"
#include "ui/RichTextBox.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Enough for the pictures to print sharp, few enough for small numbers on the page.
constexpr int aufloesung = 300;

void titelSetzen(QTextDocument& doc, const QString& titel)
{
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::Start);
    QTextBlockFormat absatz;
    absatz.setBottomMargin(12);
    QTextCharFormat schrift;
    schrift.setFontFamilies({QStringLiteral("Arial")});
    schrift.setFontPointSize(9);
    schrift.setForeground(Qt::darkGray);
    c.insertBlock(absatz, schrift);
    // insertBlock() leaves the cursor in the second block; without going back, the title would run
    // into the reading's first paragraph.
    c.movePosition(QTextCursor::Start);
    c.insertText(titel, schrift);
}

} // namespace

Legungsexport::Legungsexport() : puffer_(&pdf_)
{
    puffer_.open(QIODevice::WriteOnly);
    schreiber_ = std::make_unique<QPdfWriter>(&puffer_);
    schreiber_->setResolution(aufloesung);
    schreiber_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 15, 20, 15),
                                          QPageLayout::Millimeter));
    schreiber_->setCreator(QStringLiteral("velmora"));
    schreiber_->setTitle(QStringLiteral("Legungen"));
}

Legungsexport::~Legungsexport()
{
    // Still active after a cancelled export: the painter must end while its writer exists, and the
    // result stays in memory.
    if (maler_ && maler_->isActive())
        maler_->end();
}

void Legungsexport::seiteBeginnen()
{
    // Starting a painter on the writer already opens the first page; newPage() here would leave a
    // blank one in front.
    if (!maler_) {
        maler_ = std::make_unique<QPainter>(schreiber_.get());
    } else {
        schreiber_->newPage();
    }
    ++seiten_;
}

void Legungsexport::legungAnhaengen(const QString& pfad, const QString& titel)
{
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    const ui::Result<QByteArray> bytes = ui::readFile(pfad, RichTextBox::maxFileSize);
    bool gelesen = false;
    if (bytes && rtf::looksLikeRtf(*bytes))
        gelesen = rtf::read(*bytes, doc).ok;
    if (!gelesen) {
        // A failed read may have left part of the text behind.
        doc.clear();
        doc.setPlainText(QStringLiteral("Diese Legung ist nicht lesbar: keine RTF-Datei, beschädigt oder ohne "
                                        "Leserecht."));
    }
    titelSetzen(doc, titel);
    ++legungen_;

    // Set before the pages are counted, so that lines break by the writer's 300 dpi and not the
    // screen's.
    doc.documentLayout()->setPaintDevice(schreiber_.get());
    doc.setDocumentMargin(0);
    const QSizeF seite(schreiber_->width(), schreiber_->height());
    doc.setPageSize(seite);
    QAbstractTextDocumentLayout::PaintContext farben;
    // Text without a colour of its own would otherwise take the application's, which is light in a
    // dark theme.
    farben.palette.setColor(QPalette::Text, Qt::black);
    const int seiten = doc.pageCount();
    for (int i = 0; i < seiten; ++i) {
        seiteBeginnen();
        // A line that starts right at the page's lower edge belongs to the next page.
        const QRectF ausschnitt(0, i * seite.height(), seite.width(), seite.height() - 1);
        maler_->save();
        // Moves page i to the top: with a height of 3000, page 2 shifts up by 6000. The clip
        // follows in document coordinates, and restore() keeps the shifts from adding up.
        maler_->translate(0, -ausschnitt.top());
        maler_->setClipRect(ausschnitt);
        farben.clip = ausschnitt;
        doc.documentLayout()->draw(maler_.get(), farben);
        maler_->restore();
    }
}

ui::Result<> Legungsexport::schreiben(const QString& ziel)
{
    if (!maler_)
        seiteBeginnen(); // nothing to export still makes a valid, empty page
    if (!maler_->end())
        return ui::Failure{QStringLiteral("Die PDF-Datei ließ sich nicht erzeugen."), ziel, {}};
    // Painter before writer, writer before buffer: each still uses the next.
    maler_.reset();
    schreiber_.reset();
    puffer_.close();
    return ui::writeAtomically(ziel, pdf_);
}
