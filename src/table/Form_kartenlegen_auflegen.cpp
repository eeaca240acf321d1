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
    const bool eigen = muster.eigen();
    if (eigen ? legemuster::fehler(muster).has_value() : !legemuster::gueltig(muster.eingebaut))
        return;
    const legemuster::Muster neu = eigen ? muster : legemuster::eingebautes(muster.eingebaut);
    // Back to the deck, face down, whatever lies on a position of the seven patterns, of
    // the spread shown and of the new one: an earlier spread's cards would otherwise lie
    // above this one's and be what "Legebild einfügen" records.
    QList<QRectF> rahmen;
    for (int k = 1; k <= legemuster::positionen; ++k)
        rahmen << QRectF(legemuster::platz(k).links, legemuster::platz(k).oben, legemuster::rahmenBreite,
                         legemuster::rahmenHoehe);
    const legemuster::Muster* gezeigt[] = {eigenesMuster_ ? &*eigenesMuster_ : nullptr, eigen ? &neu : nullptr};
    for (const legemuster::Muster* m : gezeigt)
        if (m)
            for (const legemuster::Position& p : m->positionen)
                rahmen << p.rahmen();
    QPixmap ruecken;
    for (int n = 1; n <= katalog::anzahlKarten; ++n) {
        if (!liegtAufPosition(n, rahmen))
            continue;
        if (ruecken.isNull())
            ruecken = ui::orThrow(
                kartendeck::bildLaden(anwendungsordner_, kartendeck::rueckseite(), devicePixelRatio(), &bilder_));
        karten_[n]->zeigeRueckseite(ruecken);
        karten_[n]->setUmgekehrt(false);
        karten_[n]->setQuer(false);
        const QPointF platz = streuplatz();
        karten_[n]->moveTwips(platz.x(), platz.y());
        streuorte_[std::size_t(n)] = platz;
    }
    // As the user's choice: a built-in pattern's button selected, then its handler
    // (legend and positions); an own spread as the menu shows it.
    legemusterZeigen(neu);

    QList<legebild::Belegung> geordnet = belegungen;
    std::stable_sort(geordnet.begin(), geordnet.end(),
                     [](const legebild::Belegung& a, const legebild::Belegung& b) { return a.position < b.position; });
    int zuletztAufgedeckt = 0;
    for (const legebild::Belegung& b : std::as_const(geordnet)) {
        if (!katalog::gueltig(b.karte))
            continue;
        // A number the spread does not have leaves the card where it lies.
        const legemuster::Position* position = neu.position(b.position);
        if (!position)
            continue;
        // Centred on the frame, as a drop at its centre lays a card of the table's size;
        // across where the position crosses another.
        karteLegen(b.karte, position->mitte(), position->quer);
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

bool Form_kartenlegen::liegtAufPosition(int n, const QList<QRectF>& rahmen) const
{
    const Tischkarte& karte = *karten_[n];
    const QPointF mitte(karte.leftTwips() + twips::fromPixels(karte.width()) / 2,
                        karte.topTwips() + twips::fromPixels(karte.height()) / 2);
    return std::any_of(rahmen.cbegin(), rahmen.cend(), [&](const QRectF& r) { return r.contains(mitte); });
}
