#include "viewer/KarteZeigen.h"

#include "catalogue/Katalog.h"
#include "catalogue/Praesets.h"
#include "ui/PictureBox.h"
#include "ui/RichTextBox.h"
#include "viewer/Form_tarotkarte.h"

namespace Module1 {

void karte_zeigen(Form_tarotkarte& viewer, int n)
{
    const QString& ordner = viewer.anwendungsordner();
    viewer.Picture_karte->setPicture(ui::loadPicture(katalog::ressourcenpfad(ordner, katalog::grossesBild(n))));
    viewer.RTB_karte->loadFile(katalog::ressourcenpfad(ordner, katalog::kartentext(n)));
    kartentext_formatieren(*viewer.RTB_karte);
}

} // namespace Module1
