/*
 * Paints a filled, borderless rounded rectangle; its corners follow the shorter side, so 120 by 60
 * gives radius 10.
 */
#include "ui/PositionFrame.h"

#include <QPainter>

namespace ui {

void drawPositionFrame(QPainter& p, const QRectF& r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(224, 224, 224));
    const qreal radius = qMin(r.width(), r.height()) / 6.0;
    p.drawRoundedRect(r, radius, radius);
    p.restore();
}

} // namespace ui
