#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

// Small drawing helpers shared by every picture.
namespace paint {

// A picture of the given size filled with ground, to be drawn on in its own units:
// at scale 2 it has twice the pixels in each direction and the painter maps the
// same coordinates onto them, so one drawing makes both the 1x and the 2x file.
QImage canvas(QSize size, int scale, const QColor& ground);

// Serif for titles and numerals, sans for the few labels; both ship with Debian.
QFont serif(double pixelSize, bool bold = true);
QFont sans(double pixelSize, bool bold = true);
QFont condensed(double pixelSize); // narrow numerals such as XVIII on the small cards

// Draws text centred in box, shrinking the font until it fits the width.
void fittedText(QPainter& p, const QRectF& box, const QString& text, QFont font, const QColor& colour,
                double letterSpacing = 0);

// Text with a thin darker edge so it reads on any ground.
void outlinedText(QPainter& p, const QRectF& box, const QString& text, QFont font, const QColor& fill,
                  const QColor& edge, double edgeWidth);

QPainterPath star(int points, double outer, double inner, double rotationDeg = -90);
QPainterPath regularPolygon(int corners, double radius, double rotationDeg = -90);

// Fills a path and strokes its edge; edge width 0 leaves the edge out.
void shape(QPainter& p, const QPainterPath& path, const QBrush& fill, const QColor& edge, double edgeWidth);

// Maps the unit box (-50..50 on both axes) onto target, keeping its proportions.
void enterUnitBox(QPainter& p, const QRectF& target);

QColor mix(const QColor& a, const QColor& b, double t);

} // namespace paint
