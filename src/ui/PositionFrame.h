#pragma once

#include <QRectF>

class QPainter;

namespace ui {

// The shape of a spread's position: a light-grey rounded rectangle, as the table, a
// reading's picture of the spread and the spread designer all draw it.
void drawPositionFrame(QPainter& painter, const QRectF& rect);

} // namespace ui
