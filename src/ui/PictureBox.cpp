#include "ui/PictureBox.h"

#include "ui/AppError.h"
#include "ui/Twips.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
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

QPixmap loadPicture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(path))
            throw AppError::fileNotFound(path);
        throw AppError::fileAccess(path);
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppError::fileAccess(path);

    // The table reads the card back once for every card; the file is still read
    // each time, but the same bytes are decoded only once and the pixels shared.
    static QByteArray lastBytes;
    static QImage lastImage;
    if (!lastImage.isNull() && bytes == lastBytes)
        return QPixmap::fromImage(lastImage);

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        throw AppError::invalidPicture(path);
    lastImage = image;
    lastBytes = bytes;
    return QPixmap::fromImage(std::move(image));
}

} // namespace ui
