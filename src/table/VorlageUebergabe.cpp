#include "table/Form_kartenlegen.h"

#include "app/MDIForm1.h"
#include "catalogue/Katalog.h"
#include "catalogue/Praesets.h"
#include "catalogue/Produkt.h"
#include "editor/Form_editor.h"
#include "table/Legemuster.h"
#include "ui/RichTextBox.h"

namespace {

QString fusszeile()
{
    return QString(29, QLatin1Char('_')) + QStringLiteral("\r\n\r\n© 2020 ") + QString::fromUtf8(produkt::autorin)
           + QStringLiteral(" · ") + QString::fromUtf8(produkt::name) + QStringLiteral(" · ")
           + QString::fromLatin1(produkt::webAdresse) + QStringLiteral("\r\n");
}

} // namespace

// Only the template's words reach the reading: writing them back as plain text
// drops whatever formatting the file brought, and the editor preset sets the look.
void Form_kartenlegen::Com_editor_Click()
{
    const int muster = ausgewaehltesLegemuster();
    if (legemuster::gueltig(muster)) {
        RichTextBox& text = *haupt_.fensterEditor()->editortext;
        text.loadFile(katalog::ressourcenpfad(haupt_.anwendungsordner(), QStringLiteral("\\texte\\vorlage-")
                                                                           + legemuster::dateistamm(muster)
                                                                           + QStringLiteral(".txt")));
        text.setText(text.text() + fusszeile());
    }
    Module1::editortext_formatieren(haupt_);
    haupt_.zeigeEditor();
}
