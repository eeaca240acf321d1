/*
 * Paints a position's frame through one static routine, which the widget calls with its own
 * rectangle.
 */
#include "table/Positionsrahmen.h"

#include <QPainter>

Positionsrahmen::Positionsrahmen(QWidget* tisch) : QWidget(tisch)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void Positionsrahmen::zeichnen(QPainter& p, const QRectF& r)
{
    // The painter may be the caller's, so its pen, brush and hints are put back afterwards.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(224, 224, 224));
    const qreal radius = qMin(r.width(), r.height()) / 6.0;
    p.drawRoundedRect(r, radius, radius);
    p.restore();
}

void Positionsrahmen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    zeichnen(p, QRectF(rect()));
}
