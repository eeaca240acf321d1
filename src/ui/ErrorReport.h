#pragma once

#include "ui/AppError.h"
#include "ui/Platform.h"

#include <QObject>

#include <exception>
#include <type_traits>
#include <utility>

namespace ui {

// The central report for a failure that no handler trapped: a critical box with the
// German description and the file, after which the program simply goes on.
void reportError(MessageBoxes& messages, const AppError& error);

// Runs a handler so that no failure of it can end the program.
template <class Handler> void guarded(MessageBoxes& messages, Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const AppError& e) {
        reportError(messages, e);
    } catch (const std::exception& e) {
        reportError(messages, AppError(51, QStringLiteral("Interner Fehler: ") + QString::fromUtf8(e.what())));
    }
}

// Connects a signal to a handler that runs guarded: the one way windows wire their
// buttons, menu entries and each other.
template <class Sender, class Signal, class Handler>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, const QObject* context, MessageBoxes& messages,
                                       Handler handler)
{
    return QObject::connect(sender, signal, context, [&messages, handler = std::move(handler)](auto&&... args) {
        guarded(messages, [&] {
            // A handler may ignore what the signal carries (a button's checked state).
            if constexpr (std::is_invocable_v<const Handler&, decltype(args)...>)
                handler(args...);
            else
                handler();
        });
    });
}

} // namespace ui
