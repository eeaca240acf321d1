// Laying a saved spread back on the table.
#include "catalogue/Kartendeck.h"
#include "catalogue/Katalog.h"
#include "catalogue/Legebild.h"
#include "catalogue/Legemuster.h"
#include "table/Form_kartenlegen.h"
#include "ui/AppError.h"
#include "ui/Twips.h"

#include <QRadioButton>
#include <QScopedValueRollback>

#include <algorithm>

void Form_kartenlegen::legebildAuflegen(const legemuster::Muster& muster, const QList<legebild::Belegung>& belegungen)
{
    const int eingebaut = muster.eingebaut;
    if (!legemuster::gueltig(eingebaut))
        return;
    // Back to the deck, face down, whatever lies on a position: an earlier spread's
    // cards would otherwise lie above this one's and be what "Legebild einfügen" records.
    QPixmap ruecken;
    for (int n = 1; n <= katalog::anzahlKarten; ++n) {
        if (!liegtAufPosition(n))
            continue;
        if (ruecken.isNull())
            ruecken = ui::orThrow(
                kartendeck::bildLaden(anwendungsordner_, kartendeck::rueckseite(), devicePixelRatio(), &bilder_));
        karten_[n]->zeigeRueckseite(ruecken);
        karten_[n]->setUmgekehrt(false);
        const QPointF platz = streuplatz();
        karten_[n]->moveTwips(platz.x(), platz.y());
    }
    // As the user's click: the button selected, then its handler (legend and positions).
    {
        const QScopedValueRollback selbst(musterSelbstGesetzt_, true);
        musterKnoepfe_[eingebaut]->setChecked(true);
    }
    legemusterGewaehlt(eingebaut);

    QList<legebild::Belegung> geordnet = belegungen;
    std::stable_sort(geordnet.begin(), geordnet.end(),
                     [](const legebild::Belegung& a, const legebild::Belegung& b) { return a.position < b.position; });
    int zuletztAufgedeckt = 0;
    for (const legebild::Belegung& b : std::as_const(geordnet)) {
        if (!katalog::gueltig(b.karte))
            continue;
        // The frame whose label shows the saved position number; a number the pattern
        // does not have leaves the card where it lies.
        int rahmen = 0;
        for (int k = 1; k <= legemuster::positionen && rahmen == 0; ++k)
            if (legemuster::nummer(eingebaut, k) == b.position)
                rahmen = k;
        if (rahmen == 0)
            continue;
        const legemuster::Platz platz = legemuster::platz(rahmen);
        // Centred on the frame, as a drop at its centre lays a card of the table's size.
        karten_[b.karte]->moveTwips(platz.links + legemuster::rahmenBreite / 2 - 375,
                                    platz.oben + legemuster::rahmenHoehe / 2 - 585);
        // As it lay when it was saved, whether reversed cards are in play now or not.
        karten_[b.karte]->setUmgekehrt(b.umgekehrt);
        if (b.offen) {
            karten_[b.karte]->zeigeVorderseite(ui::orThrow(kartendeck::bildLaden(
                anwendungsordner_, kartendeck::kleinesBild(b.karte), karten_[b.karte]->devicePixelRatio(), &bilder_)));
            zuletztAufgedeckt = b.karte;
        } else {
            karten_[b.karte]->zeigeRueckseite(ui::orThrow(kartendeck::bildLaden(
                anwendungsordner_, kartendeck::rueckseite(), karten_[b.karte]->devicePixelRatio(), &bilder_)));
        }
    }
    // The viewer shows the last turned card in position order, once, as a turn by hand would have left it.
    if (zuletztAufgedeckt != 0)
        emit karteAufgedeckt(zuletztAufgedeckt, karten_[zuletztAufgedeckt]->umgekehrt());
}

bool Form_kartenlegen::liegtAufPosition(int n) const
{
    const Tischkarte& karte = *karten_[n];
    const QPointF mitte(karte.leftTwips() + twips::fromPixels(karte.width()) / 2,
                        karte.topTwips() + twips::fromPixels(karte.height()) / 2);
    for (int k = 1; k <= legemuster::positionen; ++k) {
        const legemuster::Platz platz = legemuster::platz(k);
        if (QRectF(platz.links, platz.oben, legemuster::rahmenBreite, legemuster::rahmenHoehe).contains(mitte))
            return true;
    }
    return false;
}
