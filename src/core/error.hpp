// Errors are values: every fallible operation returns Result<T>, and only main prints an error.
#pragma once

#include <any>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace zelk {

// An error's text, optionally a typed kind (such as an API error record), and optionally
// the inner error it wraps. Wrapping builds "context: inner" and keeps the inner error
// reachable, so callers can still find its kind.
class Error {
 public:
  explicit Error(std::string text, std::any kind = {})
      : text_(std::move(text)), kind_(std::move(kind)) {}

  // "context: inner", keeping `inner` reachable through Inner() and Find().
  static Error Wrap(std::string_view context, Error inner) {
    Error outer(std::string(context) + ": " + inner.text_);
    outer.inner_ = std::make_shared<const Error>(std::move(inner));
    return outer;
  }

  const std::string& Text() const { return text_; }
  const Error* Inner() const { return inner_.get(); }

  // The kind of this error itself; wrapped errors are not looked at.
  template <class Kind>
  const Kind* As() const {
    return std::any_cast<Kind>(&kind_);
  }

  // The kind of this error or of the nearest wrapped error that has it.
  template <class Kind>
  const Kind* Find() const {
    for (const Error* e = this; e != nullptr; e = e->Inner()) {
      if (const Kind* k = e->As<Kind>()) return k;
    }
    return nullptr;
  }

 private:
  std::string text_;
  std::any kind_;
  std::shared_ptr<const Error> inner_;
};

template <class T = void>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> Fail(std::string text) {
  return std::unexpected<Error>(Error(std::move(text)));
}

inline std::unexpected<Error> Fail(Error error) { return std::unexpected<Error>(std::move(error)); }

inline std::unexpected<Error> Fail(std::string_view context, Error inner) {
  return std::unexpected<Error>(Error::Wrap(context, std::move(inner)));
}

}  // namespace zelk
