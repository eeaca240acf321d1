#pragma once

#include "ui/Result.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <type_traits>
#include <utility>

// A failure on its way from a window's handler to the guard at the window's edge
// (ui::guarded), which shows it and lets the program go on. Code below the windows
// never throws it: it returns a ui::Result, and a handler that has nothing better to
// do with a failure than to stop and report it hands it on with ui::orThrow.
class AppError : public std::exception {
public:
    explicit AppError(ui::Failure failure);

    const ui::Failure& failure() const { return failure_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    ui::Failure failure_;
    QByteArray utf8_;
};

namespace ui {

// The value of a result, or its failure thrown on to the guard.
template <class T>
requires(!std::is_void_v<T>) T orThrow(Result<T>&& result)
{
    if (!result)
        throw AppError(result.failure());
    return std::move(result).value();
}

inline void orThrow(const Result<>& result)
{
    if (!result)
        throw AppError(result.failure());
}

} // namespace ui
