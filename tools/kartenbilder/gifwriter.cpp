/*
 * Reduces a picture to palette indices and writes them as a GIF through giflib. With at most 256
 * colours the palette is exact; otherwise colours are counted in coarse cells, median cut and a
 * few refining rounds choose the palette, and each pixel is matched to it while its error passes
 * to its neighbours. Symmetry is enforced on the finished indices, since the dithering would
 * disturb it. Failures to create or write the file leave as exceptions, after giflib's objects are
 * released.
 */
#include "gifwriter.h"

#include <QFile>

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace gif {
namespace {

std::string describe(int error)
{
    // giflib returns null for a code it does not know, and a std::string must not be built from
    // null.
    const char* text = GifErrorString(error);
    return text ? text : "unknown giflib error";
}

struct Bin {
    double count = 0;
    double r = 0, g = 0, b = 0; // sums
};

struct Rgb {
    int r, g, b;
};

// Colours are gathered in 5-bit cells; each cell remembers the exact mean of
// what fell into it, so flat areas keep their true colour in the palette.
constexpr int cellBits = 5;
constexpr int cellCount = 1 << (3 * cellBits);

// Packs the top five bits of each channel into one index. For 200, 100, 50 the parts are 25, 12
// and 6, giving 25 * 1024 + 12 * 32 + 6 = 25990.
int cellOf(int r, int g, int b)
{
    constexpr int s = 8 - cellBits;
    return ((r >> s) << (2 * cellBits)) | ((g >> s) << cellBits) | (b >> s);
}

// The error describes the cells only as of the last measure(), so it has to be measured again
// whenever the cells change.
struct Box {
    std::vector<int> cells;
    double error = 0; // weighted squared spread; the box with most is cut next
};

// Mean of one channel in a cell. The count must not be zero, which holds because boxes take in
// only occupied cells.
double channel(const Bin& bin, int c) { return (c == 0 ? bin.r : c == 1 ? bin.g : bin.b) / bin.count; }

// Adds up, per channel, the sum of squares minus the squared sum divided by the count. Two single
// pixels at 10 and 20 give 500 - 900 / 2 = 50. A box with fewer than two cells gets 0, so it is
// never chosen for cutting.
void measure(Box& box, const std::vector<Bin>& bins)
{
    double n = 0, s[3] = {0, 0, 0}, q[3] = {0, 0, 0};
    for (int i : box.cells) {
        const Bin& bin = bins[i];
        n += bin.count;
        for (int c = 0; c < 3; ++c) {
            const double v = channel(bin, c);
            s[c] += v * bin.count;
            q[c] += v * v * bin.count;
        }
    }
    box.error = 0;
    if (box.cells.size() < 2)
        return;
    for (int c = 0; c < 3; ++c)
        box.error += q[c] - s[c] * s[c] / n;
}

// Starts with one box holding every occupied cell and keeps halving the worst until there are
// maxColours boxes or none has any spread left. The result can therefore be shorter than
// maxColours. At least one cell must be occupied, or the final averages would divide by zero.
std::vector<Rgb> medianCut(const std::vector<Bin>& bins, int maxColours)
{
    Box all;
    for (int i = 0; i < cellCount; ++i)
        if (bins[i].count > 0)
            all.cells.push_back(i);
    measure(all, bins);
    std::vector<Box> boxes{std::move(all)};

    while (static_cast<int>(boxes.size()) < maxColours) {
        auto worst =
            std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.error < b.error; });
        if (worst->error <= 0)
            break;
        Box& box = *worst;
        // Cut across the channel that varies most, at the weighted median.
        int axis = 0;
        double widest = -1;
        for (int c = 0; c < 3; ++c) {
            double lo = 1e9, hi = -1e9;
            for (int i : box.cells) {
                lo = std::min(lo, channel(bins[i], c));
                hi = std::max(hi, channel(bins[i], c));
            }
            if (hi - lo > widest) {
                widest = hi - lo;
                axis = c;
            }
        }
        std::sort(box.cells.begin(), box.cells.end(),
                  [&](int a, int b) { return channel(bins[a], axis) < channel(bins[b], axis); });
        double total = 0;
        for (int i : box.cells)
            total += bins[i].count;
        double run = 0;
        size_t cut = 1;
        // Moves cells to the lower part until it holds half the pixels. With counts 1, 1, 6 the
        // half, 4, is not reached before the loop ends at 3; the clamp brings the cut back to 2,
        // so neither part is empty.
        for (; cut < box.cells.size(); ++cut) {
            run += bins[box.cells[cut - 1]].count;
            if (run >= total / 2)
                break;
        }
        cut = std::clamp<size_t>(cut, 1, box.cells.size() - 1);
        Box upper;
        upper.cells.assign(box.cells.begin() + static_cast<long>(cut), box.cells.end());
        box.cells.resize(cut);
        measure(box, bins);
        measure(upper, bins);
        // This has to come last: push_back may move the vector's storage, after which box and
        // worst no longer refer to anything valid.
        boxes.push_back(std::move(upper));
    }

    std::vector<Rgb> palette;
    for (const Box& box : boxes) {
        double n = 0, r = 0, g = 0, b = 0;
        for (int i : box.cells) {
            n += bins[i].count;
            r += bins[i].r;
            g += bins[i].g;
            b += bins[i].b;
        }
        palette.push_back({int(r / n + 0.5), int(g / n + 0.5), int(b / n + 0.5)});
    }
    return palette;
}

// A few rounds of k-means over the cells pull the palette onto what the picture
// really uses; median cut alone wastes entries on sparse corners of the colour cube.
void refine(std::vector<Rgb>& palette, const std::vector<Bin>& bins)
{
    // Each round gives every occupied cell to its nearest entry, then moves each entry to the mean
    // of the pixels it received. Cells move as a whole, weighted by their pixel count.
    for (int round = 0; round < 3; ++round) {
        std::vector<Bin> sums(palette.size());
        for (int i = 0; i < cellCount; ++i) {
            const Bin& bin = bins[i];
            if (bin.count <= 0)
                continue;
            const double r = bin.r / bin.count, g = bin.g / bin.count, b = bin.b / bin.count;
            size_t best = 0;
            double bestD = 1e18;
            for (size_t k = 0; k < palette.size(); ++k) {
                const double dr = r - palette[k].r, dg = g - palette[k].g, db = b - palette[k].b;
                const double d = dr * dr + dg * dg + db * db;
                if (d < bestD) {
                    bestD = d;
                    best = k;
                }
            }
            sums[best].count += bin.count;
            sums[best].r += bin.r;
            sums[best].g += bin.g;
            sums[best].b += bin.b;
        }
        // An entry that received no cell keeps its colour; this also avoids dividing by zero.
        for (size_t k = 0; k < palette.size(); ++k)
            if (sums[k].count > 0)
                palette[k] = {int(sums[k].r / sums[k].count + 0.5), int(sums[k].g / sums[k].count + 0.5),
                              int(sums[k].b / sums[k].count + 0.5)};
    }
}

// Finds the palette entry closest to a colour and remembers the answer per cell of 4 by 4 by 4
// colours. It holds a reference, so the palette must outlive it and must not change once lookups
// begin.
class Nearest {
public:
    explicit Nearest(const std::vector<Rgb>& palette) : palette_(palette), cache_(1 << 18, -1) {}

    int operator()(int r, int g, int b)
    {
        const int key = ((r >> 2) << 12) | ((g >> 2) << 6) | (b >> 2);
        int16_t& hit = cache_[key];
        // -1 marks a cell not looked up yet. Palette indices go up to 255, so an int8_t would not
        // do for the cache.
        if (hit < 0) {
            // Decide for the middle of the cell; the diffused error repairs the rest.
            const int cr = (r & ~3) + 2, cg = (g & ~3) + 2, cb = (b & ~3) + 2;
            int best = 0, bestD = 1 << 30;
            for (size_t k = 0; k < palette_.size(); ++k) {
                const int dr = cr - palette_[k].r, dg = cg - palette_[k].g, db = cb - palette_[k].b;
                // The channels weigh differently here, green most and blue least, unlike the plain
                // distance in refine().
                const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                if (d < bestD) {
                    bestD = d;
                    best = static_cast<int>(k);
                }
            }
            hit = static_cast<int16_t>(best);
        }
        return hit;
    }

private:
    const std::vector<Rgb>& palette_;
    std::vector<int16_t> cache_;
};

// Returns one palette index per pixel, row by row without padding, and replaces the contents of
// palette. The image must be in a 32-bit format, because its lines are read as QRgb.
std::vector<uint8_t> reduce(const QImage& image, std::vector<Rgb>& palette)
{
    const int w = image.width(), h = image.height();
    std::vector<uint8_t> indices(size_t(w) * h);

    // Few colours: keep them exactly, nothing to dither.
    std::unordered_map<QRgb, int> exact;
    // The limit is tested between rows, so the map may grow past 256 within a row. That does no
    // harm: it is then used only to rule out the exact path.
    for (int y = 0; y < h && exact.size() <= 256; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            exact.emplace(line[x] & 0xffffff, 0);
    }
    if (exact.size() <= 256) {
        palette.clear();
        // Indices follow the map's own order, which is arbitrary, and must be handed out before
        // the pixels are translated below.
        for (auto& [rgb, index] : exact) {
            index = static_cast<int>(palette.size());
            palette.push_back({qRed(rgb), qGreen(rgb), qBlue(rgb)});
        }
        for (int y = 0; y < h; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < w; ++x)
                indices[size_t(y) * w + x] = static_cast<uint8_t>(exact[line[x] & 0xffffff]);
        }
        return indices;
    }

    std::vector<Bin> bins(cellCount);
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            Bin& bin = bins[cellOf(r, g, b)];
            bin.count += 1;
            bin.r += r;
            bin.g += g;
            bin.b += b;
        }
    }
    palette = medianCut(bins, 256);
    refine(palette, bins);

    // Floyd-Steinberg, running back and forth so the error does not drift one way.
    Nearest nearest(palette);
    // The error for column x is kept at x + 1. With w = 50 the columns use slots 1 to 50, and
    // slots 0 and 51 catch what falls over the edges, so no bounds test is needed.
    std::vector<std::array<float, 3>> cur(w + 2), next(w + 2);
    for (int y = 0; y < h; ++y) {
        // After the swap this buffer still holds the errors of the finished row and must be
        // emptied.
        std::fill(next.begin(), next.end(), std::array<float, 3>{0, 0, 0});
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const bool forward = (y % 2) == 0;
        const int dir = forward ? 1 : -1;
        for (int i = 0; i < w; ++i) {
            const int x = forward ? i : w - 1 - i;
            const int src[3] = {qRed(line[x]), qGreen(line[x]), qBlue(line[x])};
            int want[3];
            for (int c = 0; c < 3; ++c)
                want[c] = std::clamp(int(src[c] + cur[x + 1][c] + 0.5f), 0, 255);
            const int k = nearest(want[0], want[1], want[2]);
            indices[size_t(y) * w + x] = static_cast<uint8_t>(k);
            const int got[3] = {palette[k].r, palette[k].g, palette[k].b};
            for (int c = 0; c < 3; ++c) {
                // Damped a little: full strength leaves worm trails in large flat areas.
                const float e = std::clamp(float(src[c] + cur[x + 1][c] - got[c]), -48.f, 48.f) * 0.9f;
                // The shares 7, 3, 5 and 1 add up to 16. Using dir mirrors the pattern on backward
                // rows, so the largest share always goes to the pixel handled next.
                cur[x + 1 + dir][c] += e * 7 / 16;
                next[x + 1 - dir][c] += e * 3 / 16;
                next[x + 1][c] += e * 5 / 16;
                next[x + 1 + dir][c] += e * 1 / 16;
            }
        }
        std::swap(cur, next);
    }
    return indices;
}

} // namespace

void write(const QImage& source, const QString& path, const Options& options)
{
    // The conversion guarantees the 32-bit lines that reduce() reads. Width and height count real
    // pixels, so a picture at scale 2 is stored at its doubled size.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    std::vector<Rgb> palette;
    std::vector<uint8_t> indices = reduce(image, palette);

    if (options.pointSymmetric) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int my = h - 1 - y, mx = w - 1 - x;
                // Only the second half is overwritten, and it reads only from the first. In a 50
                // by 78 picture pixel (49, 77) takes the index of (0, 0). The second condition
                // matters for the middle row of an odd height.
                if (y > my || (y == my && x > mx))
                    indices[size_t(y) * w + x] = indices[size_t(my) * w + mx];
            }
    }

    // A GIF colour table needs a power of two entries, so a shorter palette is filled up with
    // black that no pixel uses.
    std::array<GifColorType, 256> colours{};
    for (size_t k = 0; k < palette.size(); ++k)
        colours[k] = {GifByteType(palette[k].r), GifByteType(palette[k].g), GifByteType(palette[k].b)};
    ColorMapObject* map = GifMakeMapObject(256, colours.data());

    int error = 0;
    const QByteArray name = path.toLocal8Bit();
    // With false an existing file is overwritten rather than refused.
    GifFileType* file = EGifOpenFileName(name.constData(), false, &error);
    if (!file) {
        GifFreeMapObject(map);
        throw std::runtime_error("cannot create " + name.toStdString() + ": " + describe(error));
    }
    // The null map makes the image use the palette of the screen descriptor, so that has to be
    // written first.
    bool ok = EGifPutScreenDesc(file, w, h, 8, 0, map) == GIF_OK
              && EGifPutImageDesc(file, 0, 0, w, h, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < h; ++y)
        ok = EGifPutLine(file, indices.data() + size_t(y) * w, w) == GIF_OK;
    // The code is saved now because EGifCloseFile frees the object it is read from.
    const int writeError = file->Error;
    GifFreeMapObject(map);
    // Closing stands first in the condition so that it happens even after a failed write. If a
    // write failed, its error is reported rather than the one from closing.
    if (EGifCloseFile(file, &error) != GIF_OK || !ok)
        throw std::runtime_error("cannot write " + name.toStdString() + ": " + describe(ok ? error : writeError));
    // giflib creates the file for its owner alone; the data folder is for every user.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                    | QFileDevice::ReadOther);
}

} // namespace gif
