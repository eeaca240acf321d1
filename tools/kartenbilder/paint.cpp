/*
 * Gives the picture code its canvases, fonts, text, star and polygon paths, and colour mixing.
 * Text and shape functions save and restore the painter, so they leave its pen, brush and font
 * alone; enterUnitBox is the exception, as its purpose is to change the coordinates for what
 * follows.
 */
#include "paint.h"

#include <QFontMetricsF>
#include <QtMath>

namespace paint {

namespace {
QFont make(const char* family, double pixelSize, int weight)
{
    QFont f(QString::fromLatin1(family));
    // Qt accepts only pixel sizes above zero, hence the lower bound of 1.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}
} // namespace

// For 50 by 78 at scale 2 this makes 100 by 156 pixels with a ratio of 2, so callers go on drawing
// in 50 by 78 units.
QImage canvas(QSize size, int scale, const QColor& ground)
{
    QImage img(size * scale, QImage::Format_RGB32);
    img.setDevicePixelRatio(scale);
    img.fill(ground);
    return img;
}

QFont serif(double pixelSize, bool bold)
{
    return make("Liberation Serif", pixelSize, bold ? QFont::Bold : QFont::Normal);
}
QFont sans(double pixelSize, bool bold) { return make("DejaVu Sans", pixelSize, bold ? QFont::Bold : QFont::Normal); }

QFont condensed(double pixelSize)
{
    QFont f = make("DejaVu Sans", pixelSize, QFont::Bold);
    f.setStretch(QFont::Condensed);
    return f;
}

void fittedText(QPainter& p, const QRectF& box, const QString& text, QFont font, const QColor& colour,
                double letterSpacing)
{
    // The spacing is set before measuring because it adds to the width that has to fit.
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    // Shrinks a pixel at a time and stops at 6, even if the text is still wider than the box.
    while (font.pixelSize() > 6 && QFontMetricsF(font).horizontalAdvance(text) > box.width())
        font.setPixelSize(font.pixelSize() - 1);
    p.save();
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
    p.restore();
}

void outlinedText(QPainter& p, const QRectF& box, const QString& text, QFont font, const QColor& fill,
                  const QColor& edge, double edgeWidth)
{
    while (font.pixelSize() > 6 && QFontMetricsF(font).horizontalAdvance(text) > box.width())
        font.setPixelSize(font.pixelSize() - 1);
    const QFontMetricsF fm(font);
    const double w = fm.horizontalAdvance(text);
    // Centre on the cap height rather than the full line so numerals sit in the middle.
    const double capHeight = fm.capHeight();
    // addText takes the start of the baseline. With a box centre at y = 50 and capitals 20 high
    // the baseline is at 60, so they span 40 to 60.
    const QPointF origin(box.center().x() - w / 2, box.center().y() + capHeight / 2);
    QPainterPath path;
    path.addText(origin, font, text);
    p.save();
    p.setPen(edgeWidth > 0 ? QPen(edge, edgeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin) : QPen(Qt::NoPen));
    p.setBrush(fill);
    p.drawPath(path);
    // The pen straddles the outline, so filling again hides its inner half: of a width of 3, 1.5
    // stays visible outside.
    if (edgeWidth > 0) { // the edge must not eat into thin strokes
        p.setPen(Qt::NoPen);
        p.drawPath(path);
    }
    p.restore();
}

namespace {
// A closed path through `corners` points spaced evenly round the centre, the i-th
// at radius radiusOf(i): a star alternates two radii, a polygon keeps one.
template <class Radius> QPainterPath aroundCentre(int corners, double rotationDeg, Radius radiusOf)
{
    QPainterPath path;
    for (int i = 0; i < corners; ++i) {
        // With y pointing down, angles grow clockwise and -90 is the top.
        const double a = qDegreesToRadians(rotationDeg + i * 360.0 / corners);
        const double r = radiusOf(i);
        const QPointF pt(r * std::cos(a), r * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}
} // namespace

QPainterPath star(int points, double outer, double inner, double rotationDeg)
{
    // Even corners are tips and odd ones notches, so the first tip lies at rotationDeg. Eight
    // points make 16 corners, 22.5 degrees apart.
    return aroundCentre(points * 2, rotationDeg, [&](int i) { return i % 2 == 0 ? outer : inner; });
}

QPainterPath regularPolygon(int corners, double radius, double rotationDeg)
{
    return aroundCentre(corners, rotationDeg, [&](int) { return radius; });
}

void shape(QPainter& p, const QPainterPath& path, const QBrush& fill, const QColor& edge, double edgeWidth)
{
    p.save();
    p.setBrush(fill);
    // A QPen of width 0 would still draw a thin line, so no edge means no pen.
    p.setPen(edgeWidth > 0 ? QPen(edge, edgeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin) : QPen(Qt::NoPen));
    p.drawPath(path);
    p.restore();
}

// Puts the origin at the target's centre and makes 100 units span its shorter side: a 34 by 34 box
// gives a scale of 0.34. The caller must save and restore the painter around it.
void enterUnitBox(QPainter& p, const QRectF& target)
{
    const double s = qMin(target.width(), target.height()) / 100.0;
    p.translate(target.center());
    p.scale(s, s);
}

// Goes in a straight line from a at t = 0 to b at t = 1. Alpha is not carried over; the result is
// opaque.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

} // namespace paint
