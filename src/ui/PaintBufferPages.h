#pragma once

#include <QtGlobal>

class QWidget;

namespace ui {

// A maximised window on a large screen paints into tens of megabytes of fresh
// memory, and its first paint would otherwise take that memory one page fault per
// 4 KB. On a virtual machine each fault is expensive enough to make this the
// larger part of the whole start. So as the window's paint begins on a buffer it
// has not seen, this asks the kernel to map all of the buffer's pages in one
// request. The buffer's content is never touched; where the buffer is no image in
// memory or the kernel does not know the request, nothing happens.
class PaintBufferPages {
public:
    // For the window's own paint event: the window's buffer has its size by then.
    void prepare(QWidget& window);

private:
    const void* buffer_ = nullptr;
    qsizetype size_ = 0;
};

} // namespace ui
