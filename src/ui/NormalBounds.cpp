#include "ui/NormalBounds.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace ui {

namespace {
constexpr Qt::WindowStates notNormal = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
constexpr int lookEveryMs = 50;
constexpr int quietLooksNeeded = 3; // the frame has stood still at the bounds
constexpr int mostLooks = 40;       // never for long, so as never to fight the desktop
} // namespace

NormalBounds::NormalBounds(QWidget& window) : QObject(&window), window_(window)
{
    setObjectName(QStringLiteral("normaleGrenzen"));
    timer_.setSingleShot(true);
    timer_.setInterval(lookEveryMs);
    connect(&timer_, &QTimer::timeout, this, &NormalBounds::look);
    window_.installEventFilter(this);
}

void NormalBounds::set(const QRect& frame)
{
    bounds_ = frame;
    open_ = true;
    if (window_.isVisible() && (window_.isMaximized() || window_.isFullScreen())) {
        const Qt::WindowStates state = window_.windowState();
        window_.showNormal();
        apply();
        window_.setWindowState(state);
    } else {
        apply();
    }
}

void NormalBounds::apply()
{
    // Until the window has been framed the client area stands in for the frame, and
    // the first restore puts it right.
    const QWindow* handle = window_.windowHandle();
    margins_ = handle && window_.isVisible() ? handle->frameMargins() : QMargins();
    from_ = window_.frameGeometry();
    quietLooks_ = 0;
    window_.resize(bounds_.size().shrunkBy(margins_));
    window_.move(bounds_.topLeft());
}

bool NormalBounds::framedByWindowManager() const
{
    // Only an X11 window manager adds its frame after the fact. The offscreen and
    // minimal platforms have a fixed frame of their own, and a Wayland compositor
    // places windows itself.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    const QWindow* handle = window_.windowHandle();
    return handle && handle->frameMargins() != QMargins();
}

bool NormalBounds::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_ && event->type() == QEvent::WindowStateChange && open_
        && !(window_.windowState() & notNormal) && framedByWindowManager()) {
        arrived_ = false;
        looks_ = 0;
        seen_ = window_.frameGeometry();
        timer_.start();
    }
    return QObject::eventFilter(watched, event);
}

bool NormalBounds::onItsWay(const QRect& frame) const
{
    const bool place = frame.topLeft() == from_.topLeft() || frame.topLeft() == bounds_.topLeft();
    const bool size = frame.size() == from_.size() || frame.size() == bounds_.size();
    return place && size;
}

void NormalBounds::stop()
{
    open_ = false;
    timer_.stop();
}

void NormalBounds::look()
{
    if (!open_ || !window_.isVisible() || (window_.windowState() & notNormal))
        return;
    const QMargins margins = window_.windowHandle()->frameMargins();
    const QRect frame = window_.frameGeometry();
    if (margins != margins_) {
        // Framed anew (a maximised window has thinner borders): place the new frame.
        apply();
    } else if (frame == bounds_) {
        if (!arrived_) {
            arrived_ = true;
            from_ = bounds_;
        }
        if (++quietLooks_ >= quietLooksNeeded) {
            stop();
            return;
        }
    } else if (frame != seen_ && !onItsWay(frame)) {
        // Someone else has moved or sized the window since: theirs stands.
        stop();
        return;
    } else if (frame == seen_ && !arrived_) {
        // The desktop has put it elsewhere and keeps it there: ask once more.
        apply();
    }
    seen_ = frame;
    if (++looks_ >= mostLooks) {
        open_ = false;
        return;
    }
    timer_.start();
}

} // namespace ui
