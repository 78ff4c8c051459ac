// A broken invariant: something the code holds cannot happen did. It is
// thrown, never returned, so that no caller can take it for a result (a
// short listing, an empty record): the command that met it ends with
// FAILED and status 1.
#pragma once

#include <stdexcept>
#include <string>

namespace sdk::errors {

class InternalError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Throws the InternalError of what broke.
[[noreturn]] inline void Broken(const std::string& what) {
  throw InternalError("internal error: " + what);
}

}  // namespace sdk::errors
