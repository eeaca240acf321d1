// "Legebild einfügen": the spread on the table goes into the reading as a picture,
// a list of the positions, and document properties that other programs keep: two, and
// for an own spread its definition besides.
#include "catalogue/Legebild.h"
#include "catalogue/Praesets.h"
#include "editor/Form_editor.h"
#include "ui/ErrorReport.h"
#include "ui/Platform.h"
#include "ui/RichTextBox.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace {

// The document properties belong to the insertion: undoing it brings back the ones before.
class EigenschaftenWechsel final : public QAbstractUndoItem {
public:
    EigenschaftenWechsel(RichTextBox& box, rtf::DocumentProperties vorher, rtf::DocumentProperties nachher)
        : box_(&box), vorher_(std::move(vorher)), nachher_(std::move(nachher))
    {
    }
    void undo() override
    {
        if (box_)
            box_->setDocumentProperties(vorher_);
    }
    void redo() override
    {
        if (box_)
            box_->setDocumentProperties(nachher_);
    }

private:
    QPointer<RichTextBox> box_;
    rtf::DocumentProperties vorher_;
    rtf::DocumentProperties nachher_;
};

// The list takes the editor's own look, whatever the caret stands in.
QTextCharFormat listenformat()
{
    QTextCharFormat f;
    f.setFontFamilies({*praesets::editortext.schrift});
    f.setFontPointSize(*praesets::editortext.groesse);
    f.setForeground(*praesets::editortext.farbe);
    return f;
}

// A name for the picture that no other picture of the document has.
QUrl freierName(QTextDocument& doc)
{
    for (int n = 1;; ++n) {
        const QUrl name(QStringLiteral("velmora-legebild:%1").arg(n));
        if (!doc.resource(QTextDocument::ImageResource, name).isValid())
            return name;
    }
}

} // namespace

void Form_editor::legebildEinrichten()
{
    legebildAktion_ = new QAction(QStringLiteral("Legebild einfügen"), this);
    legebildAktion_->setObjectName(QStringLiteral("legebild"));
    legebildAktion_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    legebildAktion_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    legebildAktion_->setToolTip(
        QStringLiteral("Die Karten auf den Positionen des Legemusters als Bild und Liste einfügen"));
    addAction(legebildAktion_);
    ui::connectGuarded(legebildAktion_, &QAction::triggered, this, *plattform_.messages,
                       [this] { legebildEinfuegen(); });

    textFeld_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(textFeld_, &QWidget::customContextMenuRequested, this, [this](QPoint punkt) {
        QMenu* menue = kontextmenue(punkt);
        menue->setAttribute(Qt::WA_DeleteOnClose);
        menue->popup(textFeld_->viewport()->mapToGlobal(punkt));
    });
}

QMenu* Form_editor::kontextmenue(QPoint punkt)
{
    // The box's own menu wants the point in the document, where links are found.
    const QPoint imDokument =
        punkt + QPoint(textFeld_->horizontalScrollBar()->value(), textFeld_->verticalScrollBar()->value());
    QMenu* menue = textFeld_->createStandardContextMenu(imDokument);
    menue->insertAction(menue->actions().value(0), legebildAktion_);
    menue->insertSeparator(menue->actions().value(1));
    return menue;
}

void Form_editor::legebildEinfuegen()
{
    const std::optional<legebild::Aufnahme> aufnahme = aktuellesLegebild ? aktuellesLegebild() : std::nullopt;
    if (!aufnahme || !legebild::hatMuster(*aufnahme) || aufnahme->bild.isNull()) {
        plattform_.messages->show(ui::MessageBoxes::Icon::Information, QStringLiteral("velmora"),
                                  QStringLiteral("Es liegt kein Legemuster auf dem Kartentisch.\r\n"
                                                 "Bitte öffnen Sie den Kartentisch (Kartenlegen → Legemuster, "
                                                 "Kartenlegen), wählen Sie ein Legemuster und legen Sie die Karten."));
        return;
    }
    QTextDocument& doc = *textFeld_->document();
    const QUrl name = freierName(doc);
    doc.addResource(QTextDocument::ImageResource, name, aufnahme->bild);

    QTextCursor c = textFeld_->textCursor();
    const QString alternativ = legebild::alternativtext(*aufnahme);
    QTextImageFormat bild;
    bild.setName(name.toString());
    // Qt keeps these for HTML's alt and title; the tooltip shows it to whoever points at it.
    bild.setProperty(QTextFormat::ImageAltText, alternativ);
    bild.setProperty(QTextFormat::ImageTitle, alternativ);
    bild.setToolTip(alternativ);
    // As large as on the table, but never wider than the text has room for.
    const QSizeF groesse = aufnahme->bild.deviceIndependentSize();
    const QTextBlockFormat absatz = c.blockFormat();
    const qreal platz =
        textFeld_->viewport()->width() - 2 * doc.documentMargin() - absatz.leftMargin() - absatz.rightMargin() - 2;
    const qreal massstab = platz > 0 && groesse.width() > platz ? platz / groesse.width() : 1.0;
    bild.setWidth(groesse.width() * massstab);
    bild.setHeight(groesse.height() * massstab);

    rtf::DocumentProperties eigenschaften = textFeld_->documentProperties();
    const rtf::DocumentProperties vorher = eigenschaften;
    // The pattern and its cards; an own spread with its whole definition, so that the
    // reading needs nothing else to be laid again.
    legebild::eigenschaftenSetzen(eigenschaften, *aufnahme);

    const QTextCharFormat text = listenformat();
    // One edit: one Ctrl+Z takes picture, list and properties away again.
    c.beginEditBlock();
    c.removeSelectedText();
    if (!c.atBlockStart())
        c.insertBlock(absatz, text);
    c.insertImage(bild);
    c.insertBlock(absatz, text);
    c.insertText(legebild::liste(*aufnahme).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), text);
    c.insertBlock(absatz, text);
    doc.appendUndoItem(new EigenschaftenWechsel(*textFeld_, vorher, eigenschaften));
    textFeld_->setDocumentProperties(eigenschaften);
    c.endEditBlock();
    textFeld_->setTextCursor(c);
}
