// An environment setting under one or two names (the table of settings is in
// sdk/common/constants/constants.h).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "sdk/common/errors/error.h"

namespace sdk::halvex {

class Env {
 public:
  constexpr explicit Env(const char* name) : names_{name, nullptr}, count_(1) {}
  constexpr Env(const char* name, const char* older) : names_{name, older}, count_(2) {}

  // The value of the first variable that is set to a non-empty text; empty
  // when there is none (a variable set to "" counts as unset).
  std::string Get() const;

  // Sets every variable of the setting to val, in order; stops at the first
  // failure and returns it.
  errors::Err Set(const std::string& val) const;

  std::vector<std::string> Names() const;

 private:
  std::array<const char*, 2> names_;
  std::size_t count_;
};

// The HTTP time-out the user set, in seconds: the environment's
// (constants::EnvHTTPTimeout) when it is a whole decimal number, else
// configured (the host configuration's); 0 or less means none.
long long HTTPTimeoutSeconds(long long configured);

}  // namespace sdk::halvex
