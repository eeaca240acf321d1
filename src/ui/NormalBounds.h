#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QTimer>

class QWidget;

namespace ui {

// The bounds a top-level window restores to, frame and title bar included.
//
// Qt sizes a window by its client area but places it by its frame, and the frame is
// the desktop's. An X11 window manager frames a restored window anew some moments
// after the restore, and Qt learns the new frame only later, without telling. So
// after a restore this looks at the window a few times and puts the frame at the
// bounds once the frame is known. It never runs where no window manager frames the
// window, and it leaves the window alone for good as soon as anyone else moves or
// sizes it (the user dragging a border, the program itself).
class NormalBounds final : public QObject {
    Q_OBJECT

public:
    explicit NormalBounds(QWidget& window);

    // Outer bounds in pixels. A maximised or full-screen window keeps its state and
    // restores to them later.
    void set(const QRect& frame);
    const QRect& bounds() const { return bounds_; }

    // True from a restore until the frame has stood at the bounds or someone else
    // has placed the window.
    bool correcting() const { return timer_.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    void look();
    void stop();
    bool framedByWindowManager() const;
    // Between where the frame stood when the bounds were applied and the bounds
    // themselves: the desktop carrying out the request, possibly in two steps.
    bool onItsWay(const QRect& frame) const;

    QWidget& window_;
    QRect bounds_;
    QTimer timer_;
    bool open_ = false;    // the frame has not yet been seen standing at the bounds
    bool arrived_ = false; // it has stood there once since the last restore
    QMargins margins_;     // the frame the bounds were last applied with
    QRect from_;           // where the frame stood then
    QRect seen_;           // where it stood at the last look
    int quietLooks_ = 0;
    int looks_ = 0;
};

} // namespace ui
