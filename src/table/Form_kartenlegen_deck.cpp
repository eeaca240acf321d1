// The table's pictures from another deck.
#include "catalogue/Kartendeck.h"
#include "catalogue/Katalog.h"
#include "table/Form_kartenlegen.h"
#include "ui/AppError.h"

void Form_kartenlegen::kartenbilderErneuern()
{
    // One back for the whole deck, as a shuffle loads it; the cards keep their places,
    // their orientation and their drag modes.
    const QPixmap ruecken =
        ui::orThrow(kartendeck::bildLaden(anwendungsordner_, kartendeck::rueckseite(), devicePixelRatio(), &bilder_));
    for (int n = 1; n <= katalog::anzahlKarten; ++n) {
        Tischkarte& karte = *karten_[n];
        if (karte.offen())
            karte.zeigeVorderseite(ui::orThrow(kartendeck::bildLaden(anwendungsordner_, kartendeck::kleinesBild(n),
                                                                     karte.devicePixelRatio(), &bilder_)));
        else
            karte.zeigeRueckseite(ruecken);
    }
}
