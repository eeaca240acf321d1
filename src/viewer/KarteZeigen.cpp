#include "viewer/KarteZeigen.h"

#include "catalogue/Katalog.h"
#include "catalogue/Praesets.h"
#include "ui/PictureBox.h"
#include "ui/PictureLoader.h"
#include "ui/RichTextBox.h"
#include "viewer/Form_tarotkarte.h"

namespace Module1 {

ui::Result<> karte_zeigen(Form_tarotkarte& viewer, int n)
{
    const QString& ordner = viewer.anwendungsordner();
    PictureBox& bild = *viewer.Picture_karte;
    const ui::Result<QPixmap> karte =
        ui::loadPicture(katalog::ressourcenpfad(ordner, katalog::grossesBild(n)), bild.devicePixelRatio());
    if (!karte)
        return karte.failure();
    bild.setPicture(*karte);
    if (ui::Result<> text = viewer.RTB_karte->loadFile(katalog::ressourcenpfad(ordner, katalog::kartentext(n))); !text)
        return text;
    kartentext_formatieren(*viewer.RTB_karte);
    return {};
}

} // namespace Module1
