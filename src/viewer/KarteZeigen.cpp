/*
 * Puts one card into the viewer, picture before text, so a picture that fails to load leaves the
 * old text standing.
 */
#include "viewer/KarteZeigen.h"

#include "catalogue/Katalog.h"
#include "viewer/Form_tarotkarte.h"

namespace Module1 {

ui::Result<> karte_zeigen(Form_tarotkarte& viewer, int n, bool umgekehrt)
{
    const QString& ordner = viewer.anwendungsordner();
    if (ui::Result<> bild = viewer.kartenbildLaden(n, umgekehrt ? 2 : 0); !bild)
        return bild;
    if (ui::Result<> text = viewer.kartentextLaden(katalog::ressourcenpfad(ordner, katalog::kartentext(n))); !text)
        return text;
    // Follows the text load, since the addition goes into the loaded text's first line.
    if (umgekehrt)
        viewer.titelErgaenzen(QStringLiteral(" (umgekehrt)"));
    return {};
}

} // namespace Module1
