#pragma once

#include "ui/Result.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// The pictures of a deck the user brings: finding them in a folder, reading them safely
// and fitting them into this program's card sizes. Nothing here touches a window.
namespace deckbilder {

// The sizes of a card's pictures at 100 %: the viewer's and the table's. Each is also
// made at twice the pixels, as the built-in pictures are, for screens at 200 %.
inline constexpr QSize grossesFormat{250, 389};
inline constexpr QSize kleinesFormat{50, 78};
// What a picture may have before it is read at all.
inline constexpr qint64 hoechstePixel = 100'000'000;
inline constexpr qint64 hoechsteDateigroesse = 256LL * 1024 * 1024;

// A file of the folder, as the system names it.
struct Quelldatei {
    QString name;    // as shown: from UTF-8, or from an old Windows encoding
    QByteArray pfad; // the system's bytes, folder included
};

// The endings the import takes (PNG, JPEG, GIF, WebP), as far as Qt reads them here.
const QStringList& endungen();
bool istBildname(const QString& name);
// For the file dialog: "Bilder (*.png *.jpg …)".
QString dateimuster();

// The picture files in the folder, without sub-folders and hidden files, in one pass with
// readdir: Qt lists no name that is not valid UTF-8, and decks from old archives have such
// names. Fails when the folder cannot be read.
ui::Result<QList<Quelldatei>> auflisten(const QString& ordner);

// A picture read from its file at no more than `hoechstens` pixels (keeping its aspect;
// a smaller one stays as it is), upright as the camera's orientation says. A JPEG is
// decoded at a reduced size, so that a photo of many megapixels costs little memory.
// Fails with a German reason: missing, unreadable, too large a file, no picture, over
// 100 megapixels (looked at before anything is decoded), more than Qt decodes at once in
// a format that cannot be decoded smaller, cut short, or damaged.
ui::Result<QImage> lesen(const QByteArray& pfad, QSize hoechstens);

// Whether the bytes of a JPEG, PNG, GIF or WebP file go on to the end their format
// announces; true for anything else, which the decoder then judges. Qt shows a JPEG or
// GIF cut short as a whole picture, grey where the rest is missing.
bool vollstaendig(const QByteArray& bytes);

// The picture inside a frame of the size: scaled up or down to fit, keeping its aspect,
// centred, the margins transparent.
QImage einpassen(const QImage& bild, QSize rahmen);

// The picture as a PNG file; without transparency when nothing in it is transparent.
QByteArray alsPng(const QImage& bild);

// How many threads read pictures at once: as many as the processors this program may
// run on (not the machine's), at most `hoechstens`, so that memory stays small.
int arbeitsfaeden(int hoechstens);
// Lets the calling thread give way to the user interface (five steps nicer).
void nachrangig();

} // namespace deckbilder
