/*
 * Works out, for keyboard use, which card comes next and how far a card may be moved. Both
 * functions depend only on their arguments and change nothing, so the caller must apply the
 * result.
 */
#include "table/Kartenfolge.h"

#include <algorithm>
#include <tuple>

namespace kartenfolge {

int nachbar(const std::vector<Ort>& orte, int von, Richtung richtung)
{
    const bool waagerecht = richtung == Richtung::Links || richtung == Richtung::Rechts;
    const auto schluessel = [waagerecht](const Ort& o) {
        return waagerecht ? std::make_tuple(o.mitte.x(), o.mitte.y(), o.karte)
                          : std::make_tuple(o.mitte.y(), o.mitte.x(), o.karte);
    };
    // A card missing from the list has no neighbour, so the result is 0.
    const auto start = std::find_if(orte.begin(), orte.end(), [von](const Ort& o) { return o.karte == von; });
    if (start == orte.end())
        return 0;
    const auto ab = schluessel(*start);
    const bool vorwaerts = richtung == Richtung::Rechts || richtung == Richtung::Runter;
    const Ort* bester = nullptr;
    for (const Ort& o : orte) {
        const auto s = schluessel(o);
        // Strict comparison also drops the start card itself. Cards 3 and 7 on one centre still
        // differ by number, so Right leads from 3 to 7 and Left back.
        if (vorwaerts ? !(ab < s) : !(s < ab))
            continue;
        if (!bester || (vorwaerts ? s < schluessel(*bester) : schluessel(*bester) < s))
            bester = &o;
    }
    return bester ? bester->karte : 0;
}

QPointF geschoben(const QRectF& karte, const QSizeF& tisch, Richtung richtung, double schritt)
{
    // With limit 250 and step 100, 200 stops at 250, while 300, already beyond, stays at 300
    // because of the outer max.
    const auto vor = [schritt](double wert, double grenze) { return std::max(wert, std::min(wert + schritt, grenze)); };
    const auto zurueck = [schritt](double wert) { return std::min(wert, std::max(wert - schritt, 0.0)); };
    QPointF ort = karte.topLeft();
    switch (richtung) {
    case Richtung::Links: ort.setX(zurueck(ort.x())); break;
    case Richtung::Rechts: ort.setX(vor(ort.x(), tisch.width() - karte.width())); break;
    case Richtung::Hoch: ort.setY(zurueck(ort.y())); break;
    case Richtung::Runter: ort.setY(vor(ort.y(), tisch.height() - karte.height())); break;
    }
    return ort;
}

} // namespace kartenfolge
