#pragma once

#include <QKeySequence>

#include <initializer_list>
#include <utility>

class QAbstractButton;
class QWidget;

namespace ui {

// Gives buttons keys that work anywhere inside the window: each key clicks exactly its
// button, as the mouse would, and does nothing while the button is disabled.
void clickButtonsOnKeys(QWidget* window, std::initializer_list<std::pair<QKeySequence, QAbstractButton*>> keys);

} // namespace ui
