#include "designer/Platzregeln.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platzregeln {

namespace {

using legemuster::Position;

// Down or up to the grid, or to whole twips with schritt 1, with a little room for the
// rounding of values that lie on a line already.
double abwaerts(double wert, double schritt) { return std::floor(wert / schritt + 1e-9) * schritt; }
double aufwaerts(double wert, double schritt) { return std::ceil(wert / schritt - 1e-9) * schritt; }
double gerundet(double wert, double schritt) { return std::round(wert / schritt) * schritt; }

} // namespace

QRectF flaeche(const Position& p) { return p.rahmen() | p.nummernfeld(); }

bool erlaubt(const Position& p)
{
    const QRectF f = flaeche(p);
    return legemuster::tisch.contains(f) && !f.intersects(legemuster::legendenRahmen)
           && !f.intersects(legemuster::musterRahmen);
}

std::optional<QPointF> naechsterPlatz(const Position& p, QPointF wunsch, double schritt)
{
    // The covered area relative to the frame's top left, as the position is turned.
    Position null = p;
    null.links = 0;
    null.oben = 0;
    const QRectF a = flaeche(null);
    const QRectF& t = legemuster::tisch;
    // The frame's top left may lie within these bounds on the table …
    const double xMin = aufwaerts(t.left() - a.left(), schritt);
    const double xMax = abwaerts(t.right() - a.right(), schritt);
    const double yMin = aufwaerts(t.top() - a.top(), schritt);
    const double yMax = abwaerts(t.bottom() - a.bottom(), schritt);
    if (xMin > xMax || yMin > yMax)
        return std::nullopt;
    // … but not where the area would overlap a group frame. Touching one is allowed.
    // The nearest allowed place is the wish itself, held within the table, or lies on an
    // edge of the part a group frame closes off: combining the candidates of both axes
    // finds it.
    QList<double> xs{std::clamp(gerundet(wunsch.x(), schritt), xMin, xMax)};
    QList<double> ys{std::clamp(gerundet(wunsch.y(), schritt), yMin, yMax)};
    for (const QRectF& g : {legemuster::legendenRahmen, legemuster::musterRahmen}) {
        xs << abwaerts(g.left() - a.right(), schritt) << aufwaerts(g.right() - a.left(), schritt);
        ys << abwaerts(g.top() - a.bottom(), schritt) << aufwaerts(g.bottom() - a.top(), schritt);
    }
    std::optional<QPointF> bester;
    double besterAbstand = std::numeric_limits<double>::infinity();
    for (const double x : std::as_const(xs)) {
        for (const double y : std::as_const(ys)) {
            if (x < xMin || x > xMax || y < yMin || y > yMax)
                continue;
            Position versuch = p;
            versuch.links = x;
            versuch.oben = y;
            if (!erlaubt(versuch))
                continue;
            const double abstand = std::hypot(x - wunsch.x(), y - wunsch.y());
            if (abstand < besterAbstand) {
                besterAbstand = abstand;
                bester = QPointF(x, y);
            }
        }
    }
    return bester;
}

Position gedreht(Position p)
{
    const QPointF mitte = p.mitte();
    p.quer = !p.quer;
    const QRectF r = p.rahmen();
    p.links = mitte.x() - r.width() / 2;
    p.oben = mitte.y() - r.height() / 2;
    return p;
}

QPointF platzFuerNeue(const QList<Position>& positionen)
{
    const auto frei = [&](double links, double oben) {
        Position neu;
        neu.links = links;
        neu.oben = oben;
        if (!erlaubt(neu))
            return false;
        return std::none_of(positionen.begin(), positionen.end(),
                            [&](const Position& p) { return p.rahmen().intersects(neu.rahmen()); });
    };
    for (int k = 1; k <= legemuster::positionen; ++k) {
        const legemuster::Platz platz = legemuster::platz(k);
        if (frei(platz.links, platz.oben))
            return {platz.links, platz.oben};
    }
    // Then the same columns and rows carried on over the table, and at last any place on the grid.
    for (const double oben : {3840, 2040, 240})
        for (const double links : {3360, 4560, 5760, 6960, 8160, 2160, 960, 9360, 10560})
            if (frei(links, oben))
                return {links, oben};
    for (double oben = 0; oben + legemuster::rahmenHoehe <= legemuster::tisch.bottom(); oben += raster)
        for (double links = 0; links + legemuster::rahmenBreite <= legemuster::tisch.right(); links += raster)
            if (frei(links, oben))
                return {links, oben};
    return {legemuster::platz(2).links, legemuster::platz(2).oben};
}

} // namespace platzregeln
