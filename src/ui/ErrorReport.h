#pragma once

#include "ui/AppError.h"
#include "ui/Platform.h"
#include "ui/Result.h"

#include <QObject>

#include <exception>
#include <type_traits>
#include <utility>

namespace ui {

// The report of a failure that ends what the user asked for: a critical box with the
// German description and the file, the reason behind its "Details" button, after
// which the program simply goes on.
void reportError(MessageBoxes& messages, const Failure& failure);

// Runs a handler so that no failure of it can end the program: what it throws stops
// here and is reported.
template <class Handler> void guarded(MessageBoxes& messages, Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const AppError& e) {
        reportError(messages, e.failure());
    } catch (const std::exception& e) {
        reportError(messages, Failure{QStringLiteral("Interner Fehler: ") + QString::fromUtf8(e.what()), {}, {}});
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
