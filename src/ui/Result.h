#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace ui {

// What went wrong, as the user is told: a German message, the file concerned, and the
// reason in more words for the details of a message box (may be empty).
struct Failure {
    QString message;
    QString file;
    QString detail;
};

// A value, or the failure that kept it from being made. Code below the windows returns
// this instead of throwing; the window decides how the user learns of a failure.
template <class T = void> class [[nodiscard]] Result {
public:
    Result(T value) : content_(std::move(value)) {}
    Result(Failure failure) : content_(std::move(failure)) {}

    bool ok() const { return content_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(content_); }
    const T& value() const& { return std::get<0>(content_); }
    T&& value() && { return std::get<0>(std::move(content_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Failure& failure() const { return std::get<1>(content_); }

private:
    std::variant<T, Failure> content_;
};

// Success without a value, or the failure.
template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : failure_(std::move(failure)) {}

    bool ok() const { return !failure_; }
    explicit operator bool() const { return ok(); }
    const Failure& failure() const { return *failure_; }

private:
    std::optional<Failure> failure_;
};

} // namespace ui
