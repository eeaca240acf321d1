#include "viewer/KarteZeigen.h"

#include "app/MDIForm1.h"
#include "catalogue/Katalog.h"
#include "catalogue/Praesets.h"
#include "ui/PictureBox.h"
#include "ui/RichTextBox.h"
#include "viewer/Form_tarotkarte.h"

namespace Module1 {

void karte_zeigen(MDIForm1& haupt, int n)
{
    Form_tarotkarte& viewer = *haupt.fensterTarotkarte();
    const QString ordner = haupt.anwendungsordner();
    viewer.Picture_karte->setPicture(ui::loadPicture(katalog::ressourcenpfad(ordner, katalog::grossesBild(n))));
    viewer.RTB_karte->loadFile(katalog::ressourcenpfad(ordner, katalog::kartentext(n)));
    kartentext_formatieren(haupt);
}

} // namespace Module1
