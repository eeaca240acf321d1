/*
 * Draws the suit symbols, court emblems and trump pictures as vector paths around the origin, in a
 * box of about -50 to 50 with y growing downwards. The caller places and scales the painter first,
 * then picks a picture through one of the three dispatchers at the end and passes an ink with the
 * colours and edge width. Each picture builds paths from the small helpers and paints them back to
 * front, so the order of the calls decides what hides what. Parts meant to look like one piece are
 * united before painting, since each painted path gets its own edge.
 */
#include "symbols.h"

#include "paint.h"

#include <QLinearGradient>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QtMath>

using paint::mix;
using paint::shape;

namespace symbols {
namespace {

// The gradient is fixed in the painter's coordinates and not fitted to each path, so parts painted
// under the same transform share one light from the upper left. Where a picture rotates the
// painter, the light turns with it.
QBrush metal(const Ink& ink)
{
    QLinearGradient g(-40, -50, 40, 50);
    g.setColorAt(0, ink.shine);
    g.setColorAt(0.45, ink.fill);
    g.setColorAt(1, mix(ink.fill, ink.edge, 0.35));
    return g;
}

// Runs from near white through the shine to the accent colour at the given radius. Beyond that
// radius the accent colour simply continues, so a shape may be larger than its glow.
QBrush glow(const Ink& ink, QPointF centre, double radius)
{
    QRadialGradient g(centre, radius);
    g.setColorAt(0, QColor(255, 255, 240));
    g.setColorAt(0.35, ink.shine);
    g.setColorAt(1, ink.accent);
    return g;
}

// The usual look of a solid part: metal gradient and full edge. Its counterpart below takes one
// plain colour instead.
void body(QPainter& p, const QPainterPath& path, const Ink& ink)
{
    shape(p, path, metal(ink), ink.edge, ink.edgeWidth);
}
void flat(QPainter& p, const QPainterPath& path, const QColor& c, const Ink& ink)
{
    shape(p, path, c, ink.edge, ink.edgeWidth);
}

// Turns a line drawing into an outline that can be filled and edged like any shape.
QPainterPath thick(const QPainterPath& line, double width, Qt::PenCapStyle cap = Qt::RoundCap)
{
    QPainterPathStroker s;
    s.setWidth(width);
    s.setCapStyle(cap);
    s.setJoinStyle(Qt::RoundJoin);
    // Stroking a line that crosses or touches itself gives overlapping outlines. Simplifying
    // merges them, so that no edge is drawn across the inside where the strokes meet.
    return s.createStroke(line).simplified();
}

QPainterPath circle(QPointF c, double r)
{
    QPainterPath path;
    path.addEllipse(c, r, r);
    return path;
}

QPainterPath ellipse(QPointF c, double rx, double ry)
{
    QPainterPath path;
    path.addEllipse(c, rx, ry);
    return path;
}

QPainterPath rect(double x, double y, double w, double h, double radius = 0)
{
    QPainterPath path;
    if (radius > 0)
        path.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    else
        path.addRect(QRectF(x, y, w, h));
    return path;
}

QPainterPath line(QPointF a, QPointF b)
{
    QPainterPath path(a);
    path.lineTo(b);
    return path;
}

QPainterPath mirrored(const QPainterPath& path) { return QTransform::fromScale(-1, 1).map(path); }

// Starts at the lower point, climbs the left side to the notch and comes back down the mirrored
// right side. At size 30 the point is at y 27 and the notch at -10.5.
QPainterPath heart(double size)
{
    QPainterPath h;
    h.moveTo(0, size * 0.9);
    h.cubicTo(-size * 1.2, size * 0.1, -size * 1.0, -size * 0.9, 0, -size * 0.35);
    h.cubicTo(size * 1.0, -size * 0.9, size * 1.2, size * 0.1, 0, size * 0.9);
    return h;
}

// The tip is at -height, but the base bulges below the origin by about 0.225 of the height, so a
// flame of 24 reaches down to 5.4. Callers use that overlap to cover what the flame stands on. The
// width is measured from the axis to one side.
QPainterPath flame(double height, double width)
{
    QPainterPath f;
    f.moveTo(0, -height);
    f.cubicTo(width * 0.5, -height * 0.6, width, -height * 0.25, width * 0.8, 0);
    f.cubicTo(width * 0.6, height * 0.3, -width * 0.6, height * 0.3, -width * 0.8, 0);
    f.cubicTo(-width, -height * 0.25, -width * 0.5, -height * 0.6, 0, -height);
    return f;
}

// ---- the four suits ----

void cup(QPainter& p, const Ink& ink)
{
    QPainterPath foot;
    foot.moveTo(-7, 30);
    foot.cubicTo(-9, 38, -22, 39, -28, 44);
    foot.lineTo(28, 44);
    foot.cubicTo(22, 39, 9, 38, 7, 30);
    foot.closeSubpath();
    // Uniting the foot with the ellipse under it leaves one outline and no line across the base.
    body(p, foot.united(ellipse({0, 44}, 28, 4)), ink);
    // The stem runs from y 6 to 34, into both the foot, which begins at 30, and the bowl, which
    // ends at 10. The bowl is painted later and hides the upper joint.
    body(p, rect(-5, 6, 10, 28), ink);
    body(p, ellipse({0, 20}, 10, 5), ink);
    QPainterPath bowl;
    bowl.moveTo(-38, -36);
    bowl.cubicTo(-38, -4, -18, 10, 0, 10);
    bowl.cubicTo(18, 10, 38, -4, 38, -36);
    bowl.closeSubpath();
    body(p, bowl, ink);
    // The water in the bowl.
    QLinearGradient water(0, -44, 0, -28);
    water.setColorAt(0, ink.shine);
    water.setColorAt(1, ink.accent);
    // The ellipse is as wide as the bowl's rim and centred on it, so it also covers the straight
    // edge that closes the bowl.
    shape(p, ellipse({0, -36}, 38, 8), water, ink.edge, ink.edgeWidth);
}

void disk(QPainter& p, const Ink& ink)
{
    // With the widest edge used for suits, 4, half of it lies outside the path and the disk
    // reaches 49, still inside the box.
    body(p, circle({0, 0}, 47), ink);
    shape(p, circle({0, 0}, 38), mix(ink.fill, ink.shine, 0.25), ink.edge, ink.edgeWidth * 0.8);
    const QPainterPath pentagram = paint::star(5, 33, 13);
    shape(p, pentagram, ink.shine, ink.edge, ink.edgeWidth * 0.8);
    shape(p, circle({0, 0}, 7), ink.accent, ink.edge, ink.edgeWidth * 0.6);
}

void sword(QPainter& p, const Ink& ink)
{
    QPainterPath blade;
    blade.moveTo(0, -50);
    blade.lineTo(7, -38);
    blade.lineTo(7, 16);
    blade.lineTo(-7, 16);
    blade.lineTo(-7, -38);
    blade.closeSubpath();
    // The steel colours are fixed and do not come from the ink, so the blade looks the same
    // whatever palette is passed. The gradient spans exactly the blade's width, light on the left
    // and dark on the right.
    QLinearGradient steel(-7, 0, 7, 0);
    steel.setColorAt(0, QColor(250, 252, 255));
    steel.setColorAt(0.5, QColor(200, 208, 220));
    steel.setColorAt(1, QColor(130, 140, 158));
    shape(p, blade, steel, ink.edge, ink.edgeWidth);
    p.save();
    p.setPen(QPen(mix(ink.edge, QColor(200, 208, 220), 0.5), ink.edgeWidth * 0.5));
    p.drawLine(QPointF(0, -36), QPointF(0, 12));
    p.restore();
    QPainterPath guard = rect(-27, 14, 54, 9, 4);
    // The guard starts at y 14 and covers the blade's end at 16. The knobs are united with it so
    // that their edges don't cut through the bar.
    guard = guard.united(circle({-28, 18.5}, 5.5)).united(circle({28, 18.5}, 5.5));
    body(p, guard, ink);
    shape(p, rect(-4.5, 23, 9, 17), mix(ink.accent, ink.edge, 0.3), ink.edge, ink.edgeWidth);
    body(p, circle({0, 44}, 6.5), ink);
}

void wand(QPainter& p, const Ink& ink)
{
    QLinearGradient wood(-6, 0, 6, 0);
    wood.setColorAt(0, mix(ink.fill, ink.shine, 0.4));
    wood.setColorAt(1, mix(ink.fill, ink.edge, 0.4));
    shape(p, rect(-6, -24, 12, 72, 4), wood, ink.edge, ink.edgeWidth);
    for (double y : {-18.0, 12.0, 38.0})
        shape(p, rect(-8, y, 16, 5, 2), ink.shine, ink.edge, ink.edgeWidth * 0.7);
    p.save();
    // Path and gradient are both given relative to the flame's base at y -28. The base bulges down
    // to about -22.6 and so hides the shaft's upper end at -24.
    p.translate(0, -28);
    QRadialGradient fire(QPointF(0, -4), 24);
    fire.setColorAt(0, QColor(255, 250, 200));
    fire.setColorAt(0.5, ink.shine);
    fire.setColorAt(1, ink.accent);
    shape(p, flame(24, 17), fire, ink.edge, ink.edgeWidth);
    shape(p, flame(12, 8).translated(0, 2), QColor(255, 244, 190), Qt::transparent, 0);
    p.restore();
}

// ---- court emblems ----

void rose(QPainter& p, const Ink& ink)
{
    // Leaves first, then two rings of petals.
    const QColor leaf(70, 130, 60);
    for (int side : {-1, 1}) {
        QPainterPath l;
        l.moveTo(0, 24);
        l.cubicTo(side * 18, 30, side * 38, 40, side * 48, 30);
        l.cubicTo(side * 38, 20, side * 16, 18, 0, 24);
        flat(p, l, leaf, ink);
    }
    for (int i = 0; i < 5; ++i) {
        // Starting at -90 degrees puts the first petal straight up, with the others 72 degrees
        // apart.
        const double a = qDegreesToRadians(-90.0 + i * 72);
        flat(p, circle({24 * std::cos(a), 24 * std::sin(a)}, 19), ink.accent, ink);
    }
    for (int i = 0; i < 5; ++i) {
        // -54 is -90 plus 36, half a step, so each inner petal covers the gap between two outer
        // ones.
        const double a = qDegreesToRadians(-54.0 + i * 72);
        flat(p, circle({12 * std::cos(a), 12 * std::sin(a)}, 12), mix(ink.accent, ink.shine, 0.35), ink);
    }
    body(p, circle({0, 0}, 7), ink);
}

void crown(QPainter& p, const Ink& ink)
{
    QPainterPath c;
    c.moveTo(-38, 22);
    c.lineTo(-44, -20);
    c.lineTo(-20, 0);
    c.lineTo(0, -32);
    c.lineTo(20, 0);
    c.lineTo(44, -20);
    c.lineTo(38, 22);
    c.closeSubpath();
    body(p, c, ink);
    // The band is painted after the crown and hides its lower edge at y 22. Its own middle is at
    // 26, which is where the stones are centred.
    body(p, rect(-40, 18, 80, 16, 3), ink);
    for (QPointF tip : {QPointF(-44, -22), QPointF(0, -36), QPointF(44, -22)})
        shape(p, circle(tip, 6.5), QColor(250, 250, 245), ink.edge, ink.edgeWidth);
    for (double x : {-24.0, 0.0, 24.0})
        shape(p, paint::regularPolygon(4, 6).translated(x, 26), ink.accent, ink.edge, ink.edgeWidth * 0.7);
}

void helmet(QPainter& p, const Ink& ink)
{
    // The plume sweeps back from the crest.
    QPainterPath plume;
    plume.moveTo(0, -30);
    plume.cubicTo(10, -54, 40, -50, 48, -30);
    plume.cubicTo(36, -38, 18, -34, 8, -22);
    plume.closeSubpath();
    // The plume comes before the helmet so that its root disappears behind it. The top of the
    // helmet's curve is at three quarters of the control height of -40, at y -30, which is where
    // the plume starts.
    flat(p, plume, ink.accent, ink);
    QPainterPath h;
    h.moveTo(-32, 44);
    h.lineTo(-32, 0);
    h.cubicTo(-32, -40, 32, -40, 32, 0);
    h.lineTo(32, 44);
    h.cubicTo(16, 36, -16, 36, -32, 44);
    h.closeSubpath();
    body(p, h, ink);
    // Eye slit and breathing slit form a cross.
    shape(p, rect(-24, -4, 48, 7, 3), ink.edge, ink.edge, 0);
    shape(p, rect(-3.5, -4, 7, 30, 3), ink.edge, ink.edge, 0);
}

void shield(QPainter& p, const Ink& ink)
{
    QPainterPath s;
    s.moveTo(-36, -40);
    s.lineTo(36, -40);
    s.lineTo(36, 0);
    s.cubicTo(36, 26, 12, 40, 0, 50);
    s.cubicTo(-12, 40, -36, 26, -36, 0);
    s.closeSubpath();
    body(p, s, ink);
    p.save();
    // The bars are longer than the shield and are cut to its outline by the clip.
    p.setClipPath(s);
    shape(p, rect(-8, -50, 16, 110), ink.accent, ink.edge, ink.edgeWidth * 0.7);
    shape(p, rect(-50, -14, 100, 16), ink.accent, ink.edge, ink.edgeWidth * 0.7);
    p.restore();
    // The bars have painted over the inner half of the shield's edge, so the edge is stroked
    // again, without a fill that would hide them.
    shape(p, s, Qt::NoBrush, ink.edge, ink.edgeWidth);
}

// ---- the trumps ----

void fool(QPainter& p, const Ink& ink)
{
    QPainterPath left;
    left.moveTo(-34, 22);
    left.cubicTo(-40, 0, -44, -14, -46, -34);
    left.cubicTo(-30, -24, -16, -6, -10, 22);
    left.closeSubpath();
    QPainterPath middle;
    middle.moveTo(-14, 22);
    middle.cubicTo(-12, -10, -6, -30, 0, -46);
    middle.cubicTo(6, -30, 12, -10, 14, 22);
    middle.closeSubpath();
    flat(p, left, ink.accent, ink);
    // Mirroring the left point keeps both sides identical. The middle one is painted afterwards
    // and covers their inner edges.
    flat(p, mirrored(left), ink.accent, ink);
    body(p, middle, ink);
    body(p, rect(-38, 18, 76, 16, 7), ink);
    for (QPointF tip : {QPointF(-46, -36), QPointF(0, -48), QPointF(46, -36)})
        shape(p, circle(tip, 6), ink.shine, ink.edge, ink.edgeWidth);
    for (double x : {-24.0, -8.0, 8.0, 24.0})
        shape(p, circle({x, 26}, 3), ink.accent, ink.edge, ink.edgeWidth * 0.5);
    shape(p, circle({0, 44}, 5), ink.shine, ink.edge, ink.edgeWidth);
}

void magician(QPainter& p, const Ink& ink)
{
    QPainterPath inf;
    for (int i = 0; i <= 96; ++i) {
        const double t = i * 2 * M_PI / 96;
        // This is the lemniscate of Bernoulli, a figure eight lying on its side with half-width
        // 38. At t = 0 the divisor is 1 and the point is (38, -26); at a quarter turn it is 2 and
        // the curve passes its crossing at (0, -26). Step 96 returns to the start, so the loop
        // includes it to close the line.
        const double d = 1 + std::sin(t) * std::sin(t);
        const QPointF pt(38 * std::cos(t) / d, -26 + 38 * std::sin(t) * std::cos(t) / d);
        if (i == 0)
            inf.moveTo(pt);
        else
            inf.lineTo(pt);
    }
    body(p, thick(inf, 8), ink);
    body(p, rect(-4.5, 0, 9, 44, 3), ink);
    shape(p, circle({0, 0}, 6), ink.shine, ink.edge, ink.edgeWidth);
    shape(p, circle({0, 46}, 5), ink.accent, ink.edge, ink.edgeWidth);
}

// Leaves the part of the first circle that the second does not cover, so the crescent is thickest
// on the side away from the cut. The circles must partly overlap: a cut that misses leaves a full
// disc, and one that covers everything leaves an empty path.
QPainterPath crescent(QPointF c, double r, QPointF cut, double cutR)
{
    return circle(c, r).subtracted(circle(cut, cutR));
}

void priestess(QPainter& p, const Ink& ink)
{
    QPainterPath veil;
    veil.moveTo(-24, -20);
    veil.cubicTo(-8, -12, 8, -12, 24, -20);
    veil.lineTo(24, 40);
    veil.cubicTo(8, 34, -8, 34, -24, 40);
    veil.closeSubpath();
    QColor v = ink.accent;
    // The veil is translucent and is painted before the pillars, whose inner edges at x -24 and 24
    // meet its sides.
    v.setAlpha(150);
    shape(p, veil, v, ink.edge, ink.edgeWidth * 0.6);
    for (int side : {-1, 1}) {
        const double x = side * 32;
        const QColor col = side < 0 ? mix(ink.edge, ink.fill, 0.35) : QColor(245, 242, 230);
        shape(p, rect(x - 8, -18, 16, 62), col, ink.edge, ink.edgeWidth);
        body(p, rect(x - 11, -26, 22, 8, 2), ink);
        body(p, rect(x - 11, 42, 22, 6, 2), ink);
    }
    body(p, crescent({0, -24}, 16, {7, -29}, 14), ink);
    // The little star lies on the thick lower part of the crescent, since the cut is towards the
    // upper right.
    shape(p, paint::star(4, 5, 2).translated(-2, -12), ink.shine, ink.edge, 0);
}

void empress(QPainter& p, const Ink& ink)
{
    QPainterPath sign = circle({0, -14}, 24);
    // The stem starts at y 10, the lowest point of the circle's line, so the two strokes merge
    // into one outline. Flat caps end it exactly at 48, where round ones would add another 5.
    sign.moveTo(0, 10);
    sign.lineTo(0, 48);
    sign.moveTo(-18, 30);
    sign.lineTo(18, 30);
    body(p, thick(sign, 10, Qt::FlatCap), ink);
    shape(p, circle({0, -14}, 8), ink.accent, ink.edge, ink.edgeWidth);
}

void emperor(QPainter& p, const Ink& ink)
{
    QPainterPath cross = line({0, -48}, {0, -14});
    cross.moveTo(-13, -36);
    cross.lineTo(13, -36);
    // Square caps lengthen each end by half the width, 4 units. The lower end thus reaches y -10
    // and is hidden by the orb, whose top is at -16.
    body(p, thick(cross, 8, Qt::SquareCap), ink);
    body(p, circle({0, 14}, 30), ink);
    p.save();
    p.setClipPath(circle({0, 14}, 30));
    shape(p, rect(-40, 10, 80, 8), ink.accent, ink.edge, ink.edgeWidth * 0.7);
    shape(p, rect(-4, -20, 8, 30), ink.accent, ink.edge, ink.edgeWidth * 0.7);
    p.restore();
    // As on the shield, the clipped bands cover part of the edge, so it is stroked once more
    // without a fill.
    shape(p, circle({0, 14}, 30), Qt::NoBrush, ink.edge, ink.edgeWidth);
    shape(p, circle({-12, 30}, 3.5), ink.shine, ink.edge, ink.edgeWidth * 0.5);
    shape(p, circle({12, 30}, 3.5), ink.shine, ink.edge, ink.edgeWidth * 0.5);
}

void hierophant(QPainter& p, const Ink& ink)
{
    QPainterPath bow = circle({0, -28}, 19).subtracted(circle({0, -28}, 9));
    // The shaft begins at y -11, where it overlaps the ring that ends at -9, yet stays clear of
    // the hole, which ends at -19. The union therefore keeps the hole open, and the star sits in
    // it.
    QPainterPath key = bow.united(rect(-5, -11, 10, 59, 2));
    key = key.united(rect(5, 28, 16, 7)).united(rect(5, 39, 12, 7));
    body(p, key, ink);
    shape(p, paint::star(4, 6, 2.5).translated(0, -28), ink.accent, ink.edge, 0);
}

void lovers(QPainter& p, const Ink& ink)
{
    p.save();
    p.translate(-13, -6);
    p.rotate(-14);
    flat(p, heart(30), ink.accent, ink);
    // Restoring here lets the second heart be placed from the origin again, not from the first
    // heart's turned position. Being painted later, it lies in front.
    p.restore();
    p.save();
    p.translate(13, 8);
    p.rotate(14);
    body(p, heart(30), ink);
    p.restore();
}

void chariot(QPainter& p, const Ink& ink)
{
    // Canopy on four posts above the car, with its wheel in front.
    for (double x : {-34.0, -12.0, 10.0})
        body(p, rect(x - 2.5, -34, 5, 26), ink);
    QPainterPath roof;
    roof.moveTo(-42, -32);
    roof.cubicTo(-30, -52, 18, -52, 30, -32);
    roof.closeSubpath();
    flat(p, roof, ink.accent, ink);
    QPainterPath car;
    car.moveTo(-42, -10);
    car.lineTo(22, -10);
    car.cubicTo(40, -10, 44, 22, 26, 24);
    car.lineTo(-42, 24);
    car.closeSubpath();
    body(p, car, ink);
    body(p, thick(line({24, 12}, {50, 2}), 5), ink);
    const QPointF hub(-10, 26);
    shape(p, circle(hub, 22).subtracted(circle(hub, 15)), mix(ink.fill, ink.edge, 0.3), ink.edge, ink.edgeWidth);
    QPainterPath spokes;
    for (int i = 0; i < 6; ++i) {
        const double a = i * M_PI / 3;
        spokes.moveTo(hub);
        // The spokes end at 16, just inside the wheel's ring, which begins at 15, so there is no
        // gap. The hub disc hides the place where they all meet.
        spokes.lineTo(hub + QPointF(16 * std::cos(a), 16 * std::sin(a)));
    }
    body(p, thick(spokes, 4), ink);
    shape(p, circle(hub, 5), ink.shine, ink.edge, ink.edgeWidth);
}

void balance(QPainter& p, const Ink& ink)
{
    QPainterPath chains;
    for (int side : {-1, 1}) {
        chains.moveTo(side * 38, -28);
        chains.lineTo(side * 24, 8);
        chains.moveTo(side * 38, -28);
        chains.lineTo(side * 52, 8);
    }
    p.save();
    p.setPen(QPen(ink.edge, ink.edgeWidth * 0.9));
    // These are plain pen lines; each piece has just two points, so the current brush has no area
    // to fill. They come first so that the beam covers their upper ends at y -28.
    p.drawPath(chains);
    p.restore();
    QPainterPath base;
    base.moveTo(-22, 48);
    base.lineTo(-8, 36);
    base.lineTo(8, 36);
    base.lineTo(22, 48);
    base.closeSubpath();
    // Post and foot are united, so the post seems to grow out of the foot without a line between
    // them.
    body(p, base.united(rect(-4, -36, 8, 76)), ink);
    body(p, rect(-42, -32, 84, 7, 3), ink);
    shape(p, circle({0, -40}, 7), ink.shine, ink.edge, ink.edgeWidth);
    for (int side : {-1, 1}) {
        QPainterPath pan;
        // Each pan is 32 wide around the same x of 38 as its chains, which land 2 units inside its
        // rim.
        pan.moveTo(side * 38 - 16, 8);
        pan.cubicTo(side * 38 - 14, 24, side * 38 + 14, 24, side * 38 + 16, 8);
        pan.closeSubpath();
        flat(p, pan, ink.accent, ink);
    }
}

void hermit(QPainter& p, const Ink& ink)
{
    shape(p, circle({0, -42}, 6).subtracted(circle({0, -42}, 3)), metal(ink), ink.edge, ink.edgeWidth);
    QPainterPath cap;
    cap.moveTo(-8, -36);
    cap.lineTo(8, -36);
    cap.lineTo(24, -22);
    cap.lineTo(-24, -22);
    cap.closeSubpath();
    body(p, cap, ink);
    QPainterPath glass = rect(-20, -22, 40, 50, 4);
    // The glow and the star share the centre (0, 2), so the light seems to come from the star.
    shape(p, glass, glow(ink, {0, 2}, 30), ink.edge, ink.edgeWidth);
    shape(p, paint::star(6, 12, 5).translated(0, 2), QColor(255, 255, 235), ink.edge, ink.edgeWidth * 0.5);
    for (double x : {-20.0, 20.0})
        body(p, rect(x - 3, -22, 6, 50), ink);
    QPainterPath base;
    base.moveTo(-24, 28);
    base.lineTo(24, 28);
    base.lineTo(16, 42);
    base.lineTo(-16, 42);
    base.closeSubpath();
    body(p, base, ink);
}

void fortune(QPainter& p, const Ink& ink)
{
    QPainterPath handles;
    for (int i = 0; i < 8; ++i) {
        // The extra eighth of pi turns everything by 22.5 degrees, so that no handle points
        // straight up. The spokes use the same angles and stay in line with the handles.
        const double a = i * M_PI / 4 + M_PI / 8;
        handles.moveTo(QPointF(30 * std::cos(a), 30 * std::sin(a)));
        handles.lineTo(QPointF(46 * std::cos(a), 46 * std::sin(a)));
    }
    // The round caps add 3.5 to the end at 46, which takes the handles to 49.5, still within the
    // box.
    body(p, thick(handles, 7), ink);
    QPainterPath spokes;
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4 + M_PI / 8;
        spokes.moveTo(0, 0);
        spokes.lineTo(QPointF(30 * std::cos(a), 30 * std::sin(a)));
    }
    body(p, thick(spokes, 5), ink);
    // The ring from 28 to 36 is painted over the spokes and hides their outer ends, which reach
    // about 32.5 with their caps.
    body(p, circle({0, 0}, 36).subtracted(circle({0, 0}, 28)), ink);
    shape(p, circle({0, 0}, 11), ink.accent, ink.edge, ink.edgeWidth);
    shape(p, circle({0, 0}, 4), ink.shine, ink.edge, ink.edgeWidth * 0.5);
}

void strength(QPainter& p, const Ink& ink)
{
    shape(p, paint::star(16, 48, 36, -90), mix(ink.accent, ink.edge, 0.15), ink.edge, ink.edgeWidth);
    for (int side : {-1, 1})
        body(p, circle({side * 21.0, -21}, 9), ink);
    body(p, circle({0, 2}, 29), ink);
    QPainterPath muzzle = ellipse({0, 14}, 15, 11);
    shape(p, muzzle, ink.shine, ink.edge, ink.edgeWidth * 0.7);
    for (int side : {-1, 1})
        shape(p, ellipse({side * 11.0, -4}, 4, 3), ink.edge, ink.edge, 0);
    QPainterPath nose;
    nose.moveTo(-6, 6);
    nose.lineTo(6, 6);
    nose.lineTo(0, 13);
    nose.closeSubpath();
    shape(p, nose, ink.edge, ink.edge, ink.edgeWidth * 0.5);
    QPainterPath mouth;
    mouth.moveTo(0, 13);
    mouth.lineTo(0, 18);
    mouth.moveTo(-8, 20);
    mouth.quadTo(0, 24, 8, 20);
    p.save();
    p.setPen(QPen(ink.edge, ink.edgeWidth * 0.8, Qt::SolidLine, Qt::RoundCap));
    // The curve of the mouth encloses an area, and a brush left over from earlier drawing would
    // fill it.
    p.setBrush(Qt::NoBrush);
    p.drawPath(mouth);
    p.restore();
}

void hanged(QPainter& p, const Ink& ink)
{
    body(p, rect(-42, -48, 84, 9, 3), ink);
    p.save();
    p.setPen(QPen(ink.edge, ink.edgeWidth * 1.3));
    p.drawLine(QPointF(0, -39), QPointF(0, -30));
    p.restore();
    // Hung by one foot, the other leg crossed behind it, arms folded back, head in a halo.
    shape(p, circle({0, 36}, 15), glow(ink, {0, 36}, 15), ink.edge, ink.edgeWidth * 0.6);
    QPainterPath legs = line({0, -30}, {-2, 2});
    legs.moveTo(-1, -6);
    legs.lineTo(16, -16);
    legs.lineTo(14, -2);
    QPainterPath arms;
    arms.moveTo(-8, 20);
    arms.lineTo(-16, 8);
    arms.moveTo(8, 20);
    arms.lineTo(16, 8);
    // Legs, arms, body and head are collected in one path, so overlapping limbs show a single
    // outline instead of edges running across the body.
    QPainterPath figure = thick(legs, 7).united(thick(arms, 6));
    figure = figure.united(rect(-9, 0, 18, 24, 6)).united(circle({0, 34}, 8.5));
    body(p, figure, ink);
}

void death(QPainter& p, const Ink& ink)
{
    QPainterPath snath;
    snath.moveTo(26, 48);
    snath.cubicTo(20, 10, 6, -20, -4, -40);
    QLinearGradient wood(-10, 0, 10, 0);
    wood.setColorAt(0, mix(ink.accent, ink.shine, 0.3));
    wood.setColorAt(1, mix(ink.accent, ink.edge, 0.4));
    shape(p, thick(snath, 7), wood, ink.edge, ink.edgeWidth);
    QPainterPath blade;
    blade.moveTo(-2, -44);
    blade.cubicTo(-26, -50, -46, -38, -50, -14);
    blade.cubicTo(-38, -30, -22, -34, -2, -32);
    blade.closeSubpath();
    QLinearGradient steel(-40, -40, -10, -30);
    steel.setColorAt(0, QColor(250, 252, 255));
    steel.setColorAt(1, QColor(150, 160, 176));
    // The blade is painted after the handle and covers its upper end. Its steel is made of fixed
    // colours, like the sword's.
    shape(p, blade, steel, ink.edge, ink.edgeWidth);
    body(p, thick(line({4, 2}, {20, -2}), 6), ink);
}

void art(QPainter& p, const Ink& ink)
{
    const QColor bands[] = {QColor(220, 60, 50), ink.shine, QColor(70, 140, 220)};
    for (int i = 0; i < 3; ++i) {
        // The radii are 42, 35 and 28. Each band is 6.5 wide at a spacing of 7, so their edges
        // nearly close the small gaps.
        const double r = 42 - i * 7;
        QPainterPath arc;
        // Moving to the arc's start first avoids a stray line from the origin. Angles count
        // anticlockwise, so a sweep of -180 from the left end passes over the top to the right
        // end.
        arc.arcMoveTo(QRectF(-r, -r - 8, 2 * r, 2 * r), 180);
        arc.arcTo(QRectF(-r, -r - 8, 2 * r, 2 * r), 180, -180);
        shape(p, thick(arc, 6.5, Qt::FlatCap), bands[i], ink.edge, ink.edgeWidth * 0.6);
    }
    for (int i = -1; i <= 1; ++i) {
        QRadialGradient g(QPointF(i * 12, 38), 14);
        g.setColorAt(0, QColor(255, 240, 170));
        g.setColorAt(1, QColor(230, 90, 30));
        // The tips reach up to y 28, while the pot's curve bottoms out at 19, so the flames stay
        // visible beneath it.
        shape(p, flame(14, 6).translated(i * 12, 42), g, ink.edge, ink.edgeWidth * 0.6);
    }
    QPainterPath pot;
    pot.moveTo(-28, -2);
    pot.cubicTo(-30, 26, 30, 26, 28, -2);
    pot.closeSubpath();
    body(p, pot, ink);
    shape(p, ellipse({0, -2}, 28, 6), ink.accent, ink.edge, ink.edgeWidth);
}

void devil(QPainter& p, const Ink& ink)
{
    QPainterPath fork;
    fork.moveTo(-26, -34);
    fork.lineTo(-26, -20);
    fork.cubicTo(-26, -6, 26, -6, 26, -20);
    fork.lineTo(26, -34);
    fork.moveTo(0, -40);
    fork.lineTo(0, 48);
    QPainterPath all = thick(fork, 8);
    for (double x : {-26.0, 0.0, 26.0}) {
        QPainterPath tip;
        // The middle prong ends 6 units higher than the outer two. Each point's base lies 2 units
        // below its prong's end, so the union below has an overlap to merge.
        const double y = x == 0 ? -40 : -34;
        tip.moveTo(x, y - 14);
        tip.lineTo(x + 8, y + 2);
        tip.lineTo(x - 8, y + 2);
        tip.closeSubpath();
        all = all.united(tip);
    }
    body(p, all, ink);
    shape(p, rect(-8, 14, 16, 8, 2), ink.accent, ink.edge, ink.edgeWidth);
}

void tower(QPainter& p, const Ink& ink)
{
    QPainterPath t;
    t.moveTo(-24, 48);
    t.lineTo(-18, -20);
    t.lineTo(18, -20);
    t.lineTo(24, 48);
    t.closeSubpath();
    // The head spans y -30 to -18 and so overlaps the walls, which begin at -20; united they have
    // no line between them.
    QPainterPath top = rect(-24, -30, 48, 12);
    for (double x : {-24.0, -8.0, 8.0})
        top = top.united(rect(x + (x < 0 ? 0 : 8), -40, 8, 12));
    body(p, t.united(top), ink);
    // Each point is a window's upper left corner. The corner radius of 5 is half the width, which
    // makes the ends fully round.
    for (QPointF w : {QPointF(-5, -6), QPointF(-5, 16)})
        shape(p, rect(w.x(), w.y(), 10, 14, 5), ink.edge, ink.edge, 0);
    shape(p, rect(-7, 34, 14, 14, 6), ink.edge, ink.edge, 0);
    QPainterPath bolt;
    bolt.moveTo(38, -54);
    bolt.lineTo(52, -54);
    bolt.lineTo(38, -34);
    bolt.lineTo(48, -34);
    bolt.lineTo(16, -4);
    bolt.lineTo(28, -28);
    bolt.lineTo(19, -28);
    bolt.closeSubpath();
    // The bolt is painted last because its lower tip at (16, -4) lies on the tower.
    shape(p, bolt, QColor(255, 250, 190), ink.edge, ink.edgeWidth);
}

void starCard(QPainter& p, const Ink& ink)
{
    for (QPointF c : {QPointF(-38, -36), QPointF(38, -34), QPointF(-36, 38), QPointF(40, 36)})
        shape(p, paint::star(4, 8, 2.5).translated(c), ink.shine, ink.edge, ink.edgeWidth * 0.5);
    body(p, paint::star(7, 46, 19), ink);
    // The glow's radius equals the small star's outer radius, so its points just reach the accent
    // colour.
    shape(p, paint::star(7, 20, 9), glow(ink, {0, 0}, 20), ink.edge, ink.edgeWidth * 0.6);
}

void moon(QPainter& p, const Ink& ink)
{
    for (int side : {-1, 1}) {
        const double x = side * 36;
        QPainterPath t = rect(x - 7, 10, 14, 38);
        QPainterPath roof;
        roof.moveTo(x - 10, 12);
        roof.lineTo(x, -2);
        roof.lineTo(x + 10, 12);
        roof.closeSubpath();
        // The roof starts 2 units below the top of the wall, so both merge into one silhouette.
        flat(p, t.united(roof), mix(ink.edge, ink.fill, 0.35), ink);
        shape(p, rect(x - 2.5, 20, 5, 9, 2.5), ink.shine, ink.edge, 0);
    }
    body(p, crescent({-2, -14}, 33, {13, -22}, 28), ink);
    for (QPointF d : {QPointF(0, 32), QPointF(-9, 44), QPointF(9, 44)}) {
        QPainterPath drop;
        // A drop starts at its point, 8 above the centre, swings round to 5 below it and returns
        // along the mirrored side.
        drop.moveTo(d + QPointF(0, -8));
        drop.cubicTo(d + QPointF(6, 0), d + QPointF(5, 5), d + QPointF(0, 5));
        drop.cubicTo(d + QPointF(-5, 5), d + QPointF(-6, 0), d + QPointF(0, -8));
        shape(p, drop, ink.accent, ink.edge, ink.edgeWidth * 0.5);
    }
}

void sun(QPainter& p, const Ink& ink)
{
    shape(p, paint::star(12, 49, 26, -90), ink.shine, ink.edge, ink.edgeWidth);
    // Twelve rays are 30 degrees apart, so starting at -75 instead of -90 places these shorter
    // ones between the long ones. Both stars narrow to 26, the radius of the disc painted over
    // them.
    shape(p, paint::star(12, 40, 26, -75), mix(ink.fill, ink.accent, 0.4), ink.edge, ink.edgeWidth);
    shape(p, circle({0, 0}, 26), glow(ink, {-6, -6}, 30), ink.edge, ink.edgeWidth);
}

void aeon(QPainter& p, const Ink& ink)
{
    // Two wings fanned out from the disc, the longest feather on top.
    for (int side : {-1, 1}) {
        // Counting down paints the shortest feather first and leaves the longest on top.
        for (int i = 3; i >= 0; --i) {
            p.save();
            p.translate(side * 12.0, 2);
            // Positive angles turn clockwise. On the right, feather 0 is turned by -28 degrees and
            // rises, while feather 3 is turned by 17 and droops; the factor side mirrors this on
            // the left.
            p.rotate(-side * (28.0 - i * 15));
            const double len = 42 - i * 5.0;
            const QColor c = i % 2 == 0 ? ink.fill : mix(ink.fill, ink.shine, 0.5);
            // Centring the ellipse at half its length puts one end on the pivot, 12 from the
            // middle, where the disc of radius 16 later hides it.
            shape(p, ellipse({side * len / 2, 0}, len / 2, 6.5), c, ink.edge, ink.edgeWidth * 0.8);
            p.restore();
        }
    }
    shape(p, circle({0, 0}, 16), glow(ink, {-4, -4}, 18), ink.edge, ink.edgeWidth);
    QRadialGradient f(QPointF(0, -30), 18);
    f.setColorAt(0, QColor(255, 250, 200));
    f.setColorAt(1, ink.accent);
    shape(p, flame(16, 8).translated(0, -26), f, ink.edge, ink.edgeWidth * 0.8);
}

void universe(QPainter& p, const Ink& ink)
{
    const QColor leaf(90, 160, 80);
    for (int i = 0; i < 24; ++i) {
        const double a = i * 2 * M_PI / 24;
        p.save();
        p.translate(32 * std::cos(a), 44 * std::sin(a));
        // The leaf is drawn upright, so the added 90 degrees lay its long axis along the angle a.
        // Even leaves then lean 25 degrees one way and odd ones the other, which makes the wreath
        // look loose.
        p.rotate(qRadiansToDegrees(a) + 90 + (i % 2 ? 25 : -25));
        shape(p, ellipse({0, 0}, 4.5, 9), leaf, ink.edge, ink.edgeWidth * 0.5);
        p.restore();
    }
    QPainterPath ringBack;
    ringBack.addEllipse(QPointF(0, 0), 28, 8);
    p.save();
    p.rotate(-20);
    // The whole ring is painted before the planet, which then hides the part that should lie
    // behind it.
    shape(p, ringBack.subtracted(ellipse({0, 0}, 22, 5)), ink.accent, ink.edge, ink.edgeWidth * 0.6);
    p.restore();
    shape(p, circle({0, 0}, 16), glow(ink, {-5, -5}, 20), ink.edge, ink.edgeWidth);
    p.save();
    p.rotate(-20);
    // The front half of the ring passes over the planet.
    QPainterPath front = ringBack.subtracted(ellipse({0, 0}, 22, 5)).intersected(rect(-30, 0, 60, 10));
    shape(p, front, ink.accent, ink.edge, ink.edgeWidth * 0.6);
    p.restore();
}

} // namespace

// Values are assigned by position, so their order has to follow the fields of the ink. The edge
// takes the suit's dark colour.
Ink suitInk(deck::Suit s, double edgeWidth)
{
    const deck::Colours c = deck::suitColours(s);
    return {c.main, c.light, c.dark, c.accent, edgeWidth};
}

Ink trumpInk(int t, double edgeWidth)
{
    const deck::Colours c = deck::trumpColours(t);
    // Trumps all share one fixed dark edge colour, while the other colours depend on the trump.
    return {c.main, c.light, QColor(40, 28, 16), c.accent, edgeWidth};
}

void suit(QPainter& p, deck::Suit s, const Ink& ink)
{
    switch (s) {
    case deck::Suit::Cups: cup(p, ink); break;
    case deck::Suit::Disks: disk(p, ink); break;
    case deck::Suit::Swords: sword(p, ink); break;
    case deck::Suit::Wands: wand(p, ink); break;
    }
}

void court(QPainter& p, int rank, const Ink& ink)
{
    switch (rank) {
    case 11: rose(p, ink); break;
    case 12: crown(p, ink); break;
    case 13: helmet(p, ink); break;
    // Rank 14 and any number not listed get the shield, so callers must sort out pip ranks
    // beforehand.
    default: shield(p, ink); break;
    }
}

void trump(QPainter& p, int t, const Ink& ink)
{
    using Draw = void (*)(QPainter&, const Ink&);
    // The position in this table is the trump's number, from 0 for the fool to 21 for the
    // universe, so reordering it would give cards the wrong picture. The index is used unchecked,
    // and t must lie in that range.
    static const Draw all[22] = {fool,    magician, priestess, empress,  emperor, hierophant, lovers, chariot,
                                 balance, hermit,   fortune,   strength, hanged,  death,      art,    devil,
                                 tower,   starCard, moon,      sun,      aeon,    universe};
    all[t](p, ink);
}

} // namespace symbols
