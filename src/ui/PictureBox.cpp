#include "ui/PictureBox.h"

#include "ui/AppError.h"
#include "ui/FileRead.h"
#include "ui/Twips.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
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

namespace ui {

namespace {

// "karte1.gif" -> "karte1@2x.gif"; only the file name changes, never the folders.
QString sharpName(const QString& path)
{
    const qsizetype folder = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot <= folder)
        return path + QStringLiteral("@2x");
    return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
}

} // namespace

QPixmap loadPicture(const QString& path, qreal devicePixelRatio)
{
    return PictureLoader().load(path, devicePixelRatio);
}

QImage PictureLoader::decode(const QByteArray& bytes, Decoded& last, qreal ratio)
{
    if (!last.image.isNull() && bytes == last.bytes)
        return last.image;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (!image.isNull()) {
        image.setDevicePixelRatio(ratio);
        last = {bytes, image};
    }
    return image;
}

QImage PictureLoader::sharpPicture(const QString& path, QSize normalSize)
{
    QFile file(sharpName(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {};
    // Qt's GIF reader makes a whole picture of a file cut short, grey where the rest
    // is missing; only the trailer byte that ends every GIF shows that it is all there.
    if (bytes.startsWith("GIF8") && !bytes.endsWith(';'))
        return {};
    const QImage image = decode(bytes, sharp_, 2);
    // Any other size would be some other picture, or would change the layout.
    if (image.size() != normalSize * 2)
        return {};
    return image;
}

QPixmap PictureLoader::load(const QString& path, qreal devicePixelRatio)
{
    // The file is still read each time, so a changed file is never missed.
    const QImage normal = decode(readFile(path), normal_);
    if (normal.isNull())
        throw AppError::invalidPicture(path);
    if (devicePixelRatio > 1) {
        const QImage sharp = sharpPicture(path, normal.size());
        if (!sharp.isNull())
            return QPixmap::fromImage(sharp);
    }
    return QPixmap::fromImage(normal);
}

} // namespace ui
