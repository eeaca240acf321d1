#pragma once

#include <QByteArray>
#include <QImage>
#include <QStringList>

namespace ui {

// Decodes the pictures the first window shows on a helper thread while the main
// thread builds the windows; the second core would otherwise idle through the start.
//
// Whoever loads a picture still reads its file and asks for the picture decoded from
// exactly those bytes: a file that changed or that the helper could not read is
// decoded again as always, and every error is reported as before. Each picture is
// handed out once; a helper still at work is waited for.
namespace picturePrefetch {

// Starts the helper on these files (resource paths or files on disk); missing or
// broken ones are passed over. Pictures not yet handed out from an earlier start are
// dropped. The application waits for the helper when it ends.
void start(const QStringList& paths);

// The picture decoded from these bytes, or a null image when none was prefetched.
QImage take(const QByteArray& bytes);

} // namespace picturePrefetch

// Decodes the bytes of a picture file of any format Qt reads, by its content; a null
// image when they are none. The one decoder for every picture shown.
QImage decodePicture(const QByteArray& bytes);

} // namespace ui
