#pragma once

#include <QMdiSubWindow>

namespace ui {

// The MDI frame around a child window, or nullptr while it stands alone. The frame's
// size is the window's outer size.
inline QMdiSubWindow* subWindowOf(const QWidget* window)
{
    return window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
}

// A child window of fixed size: title, system menu, minimise and close, no maximise.
// A fixed-size widget alone does not stop the frame around it from being dragged
// larger; the fixed-size hint makes the MDI frame refuse resizing altogether.
inline Qt::WindowFlags fixedSubWindowFlags()
{
    return Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
}

} // namespace ui
