#include "ui/PictureBox.h"

#include "ui/Twips.h"

#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void PictureBox::setAutoSize(bool on)
{
    autoSize_ = on;
    if (autoSize_ && !picture_.isNull())
        resize(picture_.deviceIndependentSize().toSize());
}

void PictureBox::setBackground(const QColor& color)
{
    background_ = color;
    update();
}

void PictureBox::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    if (autoSize_ && !picture_.isNull())
        resize(picture_.deviceIndependentSize().toSize());
    update();
}

void PictureBox::moveTwips(double left, double top)
{
    left_ = left;
    top_ = top;
    move(twips::toPixels(left), twips::toPixels(top));
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), background_);
    if (picture_.isNull())
        return;
    // A sharp picture on a screen of another ratio (say 150 %) is scaled down by
    // the painter; smoothly, or thin lines would break up. Where its pixels meet
    // the device's one to one there is nothing to smooth, and asking for it anyway
    // sends every pixel through the filter: ten times the cost for the same pixels,
    // on the 78 cards of the table as much as on the viewer's picture.
    const qreal ratio = picture_.devicePixelRatio();
    const QTransform t = p.deviceTransform();
    const bool oneToOne = t.type() <= QTransform::TxScale && t.m11() == ratio && t.m22() == ratio;
    if (ratio > 1 && !oneToOne)
        p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(0, 0, picture_);
}
