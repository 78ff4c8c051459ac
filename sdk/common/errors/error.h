// Errors are values: an operation that can fail returns an Err (null when it
// succeeded) and callers pass it on, wrap it or print it. Typed errors derive
// from Error, and As<T>() finds one anywhere in a chain of wrapped errors.
#pragma once

#include <memory>
#include <string>
#include <utility>

namespace sdk::errors {

class Error {
 public:
  virtual ~Error() = default;
  // The error's text, as the user would read it.
  virtual std::string Text() const = 0;
  // The error this one wraps, if any.
  virtual std::shared_ptr<const Error> Unwrap() const { return nullptr; }
};

using Err = std::shared_ptr<const Error>;

// An error that is nothing but its text.
class PlainError : public Error {
 public:
  explicit PlainError(std::string text) : text_(std::move(text)) {}
  std::string Text() const override { return text_; }

 private:
  std::string text_;
};

// An error with a text of its own that keeps the cause it was made from.
class WrappedError : public Error {
 public:
  WrappedError(std::string text, Err cause) : text_(std::move(text)), cause_(std::move(cause)) {}
  std::string Text() const override { return text_; }
  Err Unwrap() const override { return cause_; }

 private:
  std::string text_;
  Err cause_;
};

inline Err New(std::string text) {
  return std::make_shared<PlainError>(std::move(text));
}

// prefix followed by the cause's text; As<T>() still finds the cause.
inline Err Wrap(const std::string& prefix, Err cause) {
  std::string text = prefix + (cause ? cause->Text() : std::string());
  return std::make_shared<WrappedError>(std::move(text), std::move(cause));
}

template <class T, class... Args>
Err Make(Args&&... args) {
  return std::make_shared<T>(std::forward<Args>(args)...);
}

// The first error of type T in the chain that starts at err, or null.
template <class T>
const T* As(const Err& err) {
  for (Err e = err; e; e = e->Unwrap()) {
    if (auto* typed = dynamic_cast<const T*>(e.get())) return typed;
  }
  return nullptr;
}

template <class T>
bool Is(const Err& err) {
  return As<T>(err) != nullptr;
}

inline std::string TextOf(const Err& err) {
  return err ? err->Text() : std::string();
}

// A value or the error that kept it from being made.
template <class T>
struct Result {
  T value{};
  Err err;
  bool ok() const { return err == nullptr; }
};

}  // namespace sdk::errors
