/*
 * Gives a rich-text box one of four fixed looks: each Module1 function pairs the box with a
 * constant preset, and praesetAnwenden writes it through the box's selection.
 */
#include "catalogue/Praesets.h"

#include "ui/RichTextBox.h"

#include <QTextCursor>

namespace praesets {
const Praeset kartentext{QStringLiteral("Arial"), 12.0, QColor(90, 90, 90), 15, 15};
const Praeset willkommen{QStringLiteral("Arial"), 14.0, QColor(100, 100, 100), 15, 15};
const Praeset editortext{QStringLiteral("Arial"), 12.0, QColor(60, 60, 60), 150, 150};
// With three empty optionals only the indents of 15 are set.
const Praeset anleitung{std::nullopt, std::nullopt, std::nullopt, 15, 15};
} // namespace praesets

void praesetAnwenden(RichTextBox& box, const Praeset& p)
{
    // One edit block: the document is laid out once for all attributes, not once per attribute.
    QTextCursor block(box.document());
    block.beginEditBlock();
    // The setters below act on the selection, so it must exist before them and collapse after
    // them. It starts at the caret, so the whole text is covered only when the caret stands at the
    // start.
    box.setSelLength(box.text().size());
    if (p.schrift)
        box.setSelFontName(*p.schrift);
    if (p.groesse)
        box.setSelFontSize(*p.groesse);
    if (p.farbe)
        box.setSelColor(*p.farbe);
    box.setSelLeftIndent(p.einzugLinks);
    box.setSelRightIndent(p.einzugRechts);
    box.setSelLength(0);
    block.endEditBlock();
}

namespace Module1 {

void kartentext_formatieren(RichTextBox& box) { praesetAnwenden(box, praesets::kartentext); }

void willkommen_formatieren(RichTextBox& box, double hoehe)
{
    box.setBoxHeight(hoehe);
    box.setBoxWidth(430);
    praesetAnwenden(box, praesets::willkommen);
}

void editortext_formatieren(RichTextBox& box) { praesetAnwenden(box, praesets::editortext); }

void anleitung_formatieren(RichTextBox& box) { praesetAnwenden(box, praesets::anleitung); }

} // namespace Module1
