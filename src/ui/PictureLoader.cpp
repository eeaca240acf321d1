#include "ui/PictureLoader.h"

#include "ui/Failures.h"
#include "ui/FileRead.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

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

// The size a picture file names in its header, without decoding its pixels; empty
// when the header names none (or the format can only tell by decoding).
QSize headerSize(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    return reader.size();
}

// Why bytes that were read whole make no picture: asked only once decoding has failed.
QString noPictureReason(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QStringLiteral("Die Datei ist leer.");
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return QStringLiteral("Ihr Inhalt ist in keinem Bildformat, das das Programm kennt.");
    return QStringLiteral("Die Bilddaten im %1-Format sind beschädigt oder unvollständig.")
        .arg(QString::fromLatin1(reader.format().toUpper()));
}

} // namespace

Result<QPixmap> loadPicture(const QString& path, qreal devicePixelRatio)
{
    return PictureLoader().load(path, devicePixelRatio);
}

QImage PictureLoader::decode(const QByteArray& bytes, Decoded& last, qreal ratio)
{
    if (!last.image.isNull() && bytes == last.bytes)
        return last.image;
    QImage image;
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setDecideFormatFromContent(true);
        image = reader.read();
    }
    // The GIF reader keeps the frame it has just handed out until it goes. Had it
    // still been here, setting the ratio would have copied every pixel: a megabyte
    // and a half of fresh memory for a large card at 200 %.
    if (!image.isNull()) {
        image.setDevicePixelRatio(ratio);
        last = {bytes, image};
    }
    return image;
}

QImage PictureLoader::sharpPicture(const QString& path, QSize normalSize)
{
    // Opened as any picture the user may have put there: a named pipe under the name of
    // an imported deck's picture must not hold the window.
    QFile file;
    if (openRegularFile(file, sharpName(path)) != OpenedFile::Regular)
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

Result<QPixmap> PictureLoader::load(const QString& path, qreal devicePixelRatio)
{
    // The file is still read each time, so a changed file is never missed.
    const Result<QByteArray> read = readFile(path);
    if (!read)
        return read.failure();
    const QByteArray& bytes = *read;
    if (devicePixelRatio > 1) {
        // Decoding the 1x picture only to learn its size would cost as much as
        // showing it; its header tells the size.
        if (bytes != header_.bytes)
            header_ = {bytes,
                       !normal_.image.isNull() && bytes == normal_.bytes ? normal_.image.size() : headerSize(bytes)};
        QSize size = header_.size;
        if (size.isEmpty()) {
            const QImage normal = decode(bytes, normal_);
            if (normal.isNull())
                return invalidPicture(path, noPictureReason(bytes));
            size = normal.size();
        }
        if (const QImage sharp = sharpPicture(path, size); !sharp.isNull())
            return QPixmap::fromImage(sharp);
    }
    const QImage normal = decode(bytes, normal_);
    if (normal.isNull())
        return invalidPicture(path, noPictureReason(bytes));
    return QPixmap::fromImage(normal);
}

} // namespace ui
