#include "catalogue/Praesets.h"

#include "app/MDIForm1.h"
#include "editor/Form_editor.h"
#include "ui/RichTextBox.h"
#include "ui/Twips.h"
#include "viewer/Form_tarotkarte.h"

#include <QTextCursor>

namespace praesets {
const Praeset kartentext{QStringLiteral("Arial"), 12.0, QColor(90, 90, 90), 15, 15};
const Praeset willkommen{QStringLiteral("Arial"), 14.0, QColor(100, 100, 100), 15, 15};
const Praeset editortext{QStringLiteral("Arial"), 12.0, QColor(60, 60, 60), 150, 150};
const Praeset anleitung{std::nullopt, std::nullopt, std::nullopt, 15, 15};
} // namespace praesets

void praeset_anwenden(RichTextBox& box, const Praeset& p)
{
    // One edit block: the document is laid out once for all attributes, not once per attribute.
    QTextCursor block(box.document());
    block.beginEditBlock();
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

void kartentext_formatieren(MDIForm1& haupt)
{
    praeset_anwenden(*haupt.fensterTarotkarte()->RTB_karte, praesets::kartentext);
}

void willkommen_formatieren(MDIForm1& haupt)
{
    Form_tarotkarte& viewer = *haupt.fensterTarotkarte();
    viewer.RTB_karte->setBoxHeight(viewer.hoeheTwips() / twips::perPixel);
    viewer.RTB_karte->setBoxWidth(430);
    praeset_anwenden(*viewer.RTB_karte, praesets::willkommen);
}

void editortext_formatieren(MDIForm1& haupt)
{
    praeset_anwenden(*haupt.fensterEditor()->editortext, praesets::editortext);
}

void anleitung_formatieren(MDIForm1& haupt)
{
    praeset_anwenden(*haupt.fensterTarotkarte()->RTB_karte, praesets::anleitung);
}

} // namespace Module1
