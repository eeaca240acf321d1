/*
 * Decodes a batch of picture files on one std::async thread and hands the images out by comparing
 * file bytes. The first take() after a start() collects the whole batch into the ready list, and
 * later calls search only that list. One mutex guards the future and the list, and it stays locked
 * while a caller waits for the helper.
 */
#include "ui/PicturePrefetch.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>

#include <future>
#include <mutex>
#include <utility>
#include <vector>

namespace ui {

namespace picturePrefetch {

namespace {

struct Decoded {
    QByteArray bytes;
    QImage image;
};

struct State {
    std::mutex mutex;
    std::future<std::vector<Decoded>> work;
    std::vector<Decoded> ready;
};

State& state()
{
    static State s;
    return s;
}

// Runs on the helper thread and never touches State, so the others can wait for it with the mutex
// held without a deadlock.
std::vector<Decoded> decodeAll(const QStringList& paths)
{
    std::vector<Decoded> done;
    done.reserve(paths.size());
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray bytes = file.readAll();
        QImage image = decodePicture(bytes);
        if (!image.isNull())
            done.push_back({std::move(bytes), std::move(image)});
    }
    return done;
}

// The caller holds the mutex. wait() does not rethrow what the helper threw, as get() would; the
// exception goes with the future.
void forget(State& s)
{
    if (s.work.valid())
        s.work.wait();
    s.work = {};
    s.ready.clear();
}

void waitForHelper()
{
    State& s = state();
    const std::lock_guard lock(s.mutex);
    forget(s);
}

} // namespace

void start(const QStringList& paths)
{
    State& s = state();
    const std::lock_guard lock(s.mutex);
    forget(s);
    // std::async copies the list, so the caller's may go at once.
    s.work = std::async(std::launch::async, decodeAll, paths);
    static bool registered = false;
    if (!registered) {
        qAddPostRoutine(waitForHelper);
        registered = true;
    }
}

QImage take(const QByteArray& bytes)
{
    State& s = state();
    const std::lock_guard lock(s.mutex);
    // get() leaves the future invalid, so this runs once per start().
    if (s.work.valid()) {
        try {
            s.ready = s.work.get();
        } catch (...) {
            // Whatever stopped the helper, the pictures are simply decoded here.
            s.ready.clear();
        }
    }
    for (auto it = s.ready.begin(); it != s.ready.end(); ++it) {
        if (it->bytes == bytes) {
            QImage image = std::move(it->image);
            // Two files with equal bytes make two entries, and each call uses up one.
            s.ready.erase(it);
            return image;
        }
    }
    return {};
}

} // namespace picturePrefetch

QImage decodePicture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

} // namespace ui
