#pragma once

#include "ui/Result.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace ui {

// Reads a picture file. Fails when it is missing, unreadable or no picture.
//
// On a screen whose device pixel ratio is above 1 the picture shown is the one drawn
// at twice the pixels beside it, named as Qt names them ("karte1@2x.gif" beside
// "karte1.gif"), with its ratio set so that it keeps the 1x picture's logical size.
// The 1x file is still read first: a missing or unreadable one fails, and so does one
// whose header names no picture. Its size is taken from that header, and the 1x
// picture itself is decoded only when it is shown, that is when the 2x file is
// missing, unreadable, no picture, cut short or not exactly twice the size (passed
// over without a word); a broken 1x picture then fails as at 100 %.
Result<QPixmap> loadPicture(const QString& path, qreal devicePixelRatio = 1);

// Loads pictures like loadPicture, but decodes bytes it has just decoded only once
// and shares the pixels: for whoever loads one picture many times over (the table
// shows the card back on every card).
class PictureLoader {
public:
    Result<QPixmap> load(const QString& path, qreal devicePixelRatio = 1);

private:
    struct Decoded {
        QByteArray bytes;
        QImage image;
    };
    struct Header {
        QByteArray bytes;
        QSize size;
    };
    static QImage decode(const QByteArray& bytes, Decoded& last, qreal ratio = 1);
    QImage sharpPicture(const QString& path, QSize normalSize);

    Header header_;
    Decoded normal_;
    Decoded sharp_;
};

} // namespace ui
