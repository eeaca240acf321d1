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
    // the painter; smoothly, or thin lines would break up.
    if (picture_.devicePixelRatio() > 1)
        p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(0, 0, picture_);
}
