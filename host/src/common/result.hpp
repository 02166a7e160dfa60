#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace orvelle {

// The one way a host function reports failure: it gives back either its value or
// the text that says what went wrong. The text travels unchanged to whoever shows
// it (often a fixed Polish message the page puts in its status line), so nothing
// between the failure and the user rewrites it.
struct Error {
  std::string text;
};

inline Error fail(std::string text) { return Error{std::move(text)}; }

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Asking a failed result for its value is a fault of the caller; the
  // exception names the failure it overlooked.
  T& value() & { return checked(), std::get<0>(state_); }
  const T& value() const& { return checked(), std::get<0>(state_); }
  T&& value() && { return checked(), std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // Only for a failed result.
  const std::string& error() const { return std::get<1>(state_).text; }

 private:
  void checked() const {
    if (!ok()) throw std::logic_error("the value of a failed result: " + error());
  }

  std::variant<T, Error> state_;
};

// A step that has no value to give, only success or a failure text.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error.text)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_; }

 private:
  std::string error_;
  bool failed_ = false;
};

}  // namespace orvelle
