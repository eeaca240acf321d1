#pragma once

#include <QMdiSubWindow>

namespace ui {

// The MDI frame around a child window, or nullptr while it stands alone. The frame's
// size is the window's outer size.
inline QMdiSubWindow* subWindowOf(const QWidget* window)
{
    return window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
}

} // namespace ui
