/*
 * Widget painting and picture drawing share one static routine, so both frames match.
 */
#include "table/Positionsrahmen.h"

#include "ui/PositionFrame.h"

#include <QPainter>

Positionsrahmen::Positionsrahmen(QWidget* tisch) : QWidget(tisch)
{
    // childAt() skips such widgets, so KartenZiehen::zielUnter reports the table for a drop on a
    // bare frame.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void Positionsrahmen::zeichnen(QPainter& p, const QRectF& r) { ui::drawPositionFrame(p, r); }

void Positionsrahmen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    zeichnen(p, QRectF(rect()));
}
