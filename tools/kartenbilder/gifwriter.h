#pragma once

#include <QImage>
#include <QString>

// Qt reads GIF but cannot write it, so the pictures go out through giflib: the
// colours are cut down to one palette of at most 256 entries per picture and the
// remainder is spread by error diffusion, which keeps gradients smooth.
namespace gif {

struct Options {
    // Makes the stored picture exactly equal to itself turned by 180 degrees,
    // which dithering alone would spoil for a design drawn that way.
    bool pointSymmetric = false;
};

// Throws std::runtime_error when the file cannot be written.
void write(const QImage& image, const QString& path, const Options& options = {});

} // namespace gif
