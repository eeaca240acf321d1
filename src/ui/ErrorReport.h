#pragma once

#include "ui/AppError.h"
#include "ui/Platform.h"

#include <exception>
#include <utility>

namespace ui {

// The central report for a failure that no handler trapped: a critical box with the
// German description and the file, after which the program simply goes on.
void reportError(MessageBoxes& messages, const AppError& error);

// Runs a handler so that no failure of it can end the program.
template <class Handler>
void guarded(MessageBoxes& messages, Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const AppError& e) {
        reportError(messages, e);
    } catch (const std::exception& e) {
        reportError(messages, AppError(51, QStringLiteral("Interner Fehler: ") + QString::fromUtf8(e.what())));
    }
}

} // namespace ui
