#include "ui/PictureBox.h"

#include "ui/AppError.h"
#include "ui/FileRead.h"
#include "ui/Twips.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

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
    if (!picture_.isNull())
        p.drawPixmap(0, 0, picture_);
}

namespace ui {

namespace {

QPixmap decode(const QByteArray& bytes, const QString& path, QImage* decoded = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        throw AppError::invalidPicture(path);
    if (decoded)
        *decoded = image;
    return QPixmap::fromImage(std::move(image));
}

} // namespace

QPixmap loadPicture(const QString& path) { return decode(readFile(path), path); }

QPixmap PictureLoader::load(const QString& path)
{
    // The file is still read each time, so a changed file is never missed.
    const QByteArray bytes = readFile(path);
    if (!lastImage_.isNull() && bytes == lastBytes_)
        return QPixmap::fromImage(lastImage_);
    QImage image;
    QPixmap pixmap = decode(bytes, path, &image);
    lastImage_ = std::move(image);
    lastBytes_ = bytes;
    return pixmap;
}

} // namespace ui
