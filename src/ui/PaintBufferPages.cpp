#include "ui/PaintBufferPages.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>
#include <QWindow>

#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif
#endif

namespace ui {

void PaintBufferPages::prepare(QWidget& window)
{
    // Only a paint for the screen has a buffer to map: not a grab or render of a
    // window that has never been shown.
    const QWindow* handle = window.windowHandle();
    if (!handle || !handle->isExposed())
        return;
    QBackingStore* store = window.backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return;
    const auto* image = static_cast<const QImage*>(device);
    const uchar* bits = image->constBits();
    if (!bits || (bits == buffer_ && image->sizeInBytes() == size_))
        return;
    buffer_ = bits;
    size_ = image->sizeInBytes();
#ifdef Q_OS_LINUX
    // Whole pages inside the buffer only: the pages around it belong to others.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(bits);
    const std::uintptr_t from = (start + page - 1) & ~(page - 1);
    const std::uintptr_t to = (start + static_cast<std::uintptr_t>(size_)) & ~(page - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#endif
}

} // namespace ui
