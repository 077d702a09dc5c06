#pragma once
#include <QString>
#include <optional>
#include <utility>

// The answer of every routine that can refuse: success, or the message to show, in the
// program's own words. The caller shows the message; core code never shows one itself.
//
//     if (const Result r = CompactAccountSet(); !r)
//         ShowMsgBox(r.message());
class [[nodiscard]] Result {
public:
    Result() = default; // success
    static Result success() { return Result(); }
    static Result failure(QString message)
    {
        Result r;
        r.failed_ = true;
        r.message_ = std::move(message);
        return r;
    }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const QString& message() const { return message_; }

private:
    bool failed_ = false;
    QString message_;
};

// A Result that carries a value on success.
template <class T>
class [[nodiscard]] ResultOf {
public:
    ResultOf(T value) : value_(std::move(value)) {}
    ResultOf(Result refusal) : refusal_(std::move(refusal)) {}
    static ResultOf failure(QString message) { return ResultOf(Result::failure(std::move(message))); }

    bool ok() const { return refusal_.ok(); }
    explicit operator bool() const { return ok(); }
    const QString& message() const { return refusal_.message(); }
    const T& value() const { return *value_; }
    T valueOr(T fallback) const { return ok() ? *value_ : std::move(fallback); }
    Result result() const { return refusal_; }

private:
    std::optional<T> value_;
    Result refusal_;
};
