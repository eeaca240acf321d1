#include "table/Positionsrahmen.h"

#include <QPainter>

Positionsrahmen::Positionsrahmen(QWidget* tisch) : QWidget(tisch)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void Positionsrahmen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(224, 224, 224));
    const qreal radius = qMin(width(), height()) / 6.0;
    p.drawRoundedRect(QRectF(rect()), radius, radius);
}
