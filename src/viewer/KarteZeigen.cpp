#include "viewer/KarteZeigen.h"

#include "catalogue/Katalog.h"
#include "viewer/Form_tarotkarte.h"

namespace Module1 {

ui::Result<> karte_zeigen(Form_tarotkarte& viewer, int n)
{
    const QString& ordner = viewer.anwendungsordner();
    if (ui::Result<> bild = viewer.kartenbildLaden(katalog::ressourcenpfad(ordner, katalog::grossesBild(n))); !bild)
        return bild;
    return viewer.kartentextLaden(katalog::ressourcenpfad(ordner, katalog::kartentext(n)));
}

} // namespace Module1
