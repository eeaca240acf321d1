#include "viewer/KarteZeigen.h"

#include "catalogue/Katalog.h"
#include "viewer/Form_tarotkarte.h"

namespace Module1 {

void karte_zeigen(Form_tarotkarte& viewer, int n)
{
    const QString& ordner = viewer.anwendungsordner();
    viewer.kartenbildLaden(katalog::ressourcenpfad(ordner, katalog::grossesBild(n)));
    viewer.kartentextLaden(katalog::ressourcenpfad(ordner, katalog::kartentext(n)));
}

} // namespace Module1
