#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <vector>

// How the arrow keys get around the table. Plain geometry, in twips.
namespace kartenfolge {

enum class Richtung { Links, Rechts, Hoch, Runter };

struct Ort {
    int karte;
    QPointF mitte;
};

// The card an arrow key leads to from card `von`, 0 when there is none that way.
// Left and Right walk all cards by their centres from left to right, Up and Down
// from top to bottom, so that every card can be reached either way whatever the
// scatter, and cards with the same centre are told apart by their numbers.
int nachbar(const std::vector<Ort>& orte, int von, Richtung richtung);

// Where a nudge one step in `richtung` puts a card, given as its rectangle on a
// table of size `tisch`: never past the table's edge, and a card that already lies
// partly beyond it is not pushed further out.
QPointF geschoben(const QRectF& karte, const QSizeF& tisch, Richtung richtung, double schritt);

} // namespace kartenfolge
