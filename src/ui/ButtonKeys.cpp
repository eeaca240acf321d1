/*
 * Turns key presses into button clicks through one QShortcut per pair, each owned by the window.
 */
#include "ui/ButtonKeys.h"

#include <QAbstractButton>
#include <QShortcut>
#include <QWidget>

namespace ui {

void clickButtonsOnKeys(QWidget* window, std::initializer_list<std::pair<QKeySequence, QAbstractButton*>> keys)
{
    for (const auto& [key, button] : keys) {
        auto* shortcut = new QShortcut(key, window);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // With the button as context object, the connection ends when the button is destroyed,
        // before its captured pointer could dangle.
        QObject::connect(shortcut, &QShortcut::activated, button, [button] {
            if (button->isEnabled())
                button->click();
        });
    }
}

} // namespace ui
