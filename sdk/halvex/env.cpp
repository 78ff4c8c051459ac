/*
 * Looks up and sets environment settings that can go by two names, and turns the HTTP time-out
 * setting into a number. Env walks the first count_ entries of names_ in order, so an earlier name
 * wins on reading. HTTPTimeoutSeconds passes what Get finds to ParseDecimal, which rejects an
 * empty text, so an unset variable falls back to the configured value.
 */
#include "sdk/halvex/env.h"

#include <cstring>
#include <limits>

#include "sdk/common/system_services/system_services.h"

namespace sdk::halvex {

namespace {

// A whole decimal number with an optional sign and nothing else.
bool ParseDecimal(const std::string& text, long long& out) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  unsigned long long value = 0;
  const unsigned long long limit =
      negative ? static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + 1
               : static_cast<unsigned long long>(std::numeric_limits<long long>::max());
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    const unsigned digit = static_cast<unsigned>(text[i] - '0');
    // Tested before multiplying so that value never wraps: for a positive number at
    // 922337203685477580, a next digit of 7 passes and 8 is refused.
    if (value > (limit - digit) / 10) return false;
    value = value * 10 + digit;
  }
  // Negating while unsigned lets the lowest long long through, whose magnitude no positive long
  // long can hold.
  out = negative ? static_cast<long long>(0 - value) : static_cast<long long>(value);
  return true;
}

}  // namespace

long long HTTPTimeoutSeconds(long long configured) {
  long long from_env = 0;
  return ParseDecimal(EnvHTTPTimeout.Get(), from_env) ? from_env : configured;
}

std::string Env::Get() const {
  for (std::size_t i = 0; i < count_; ++i) {
    std::string value = system_services::GetEnv(names_[i]);
    if (!value.empty()) return value;
  }
  return "";
}

errors::Err Env::Set(const std::string& val) const {
  for (std::size_t i = 0; i < count_; ++i) {
    if (int code = system_services::SetEnv(names_[i], val); code != 0) {
      return errors::New(std::string("setenv ") + names_[i] + ": " + std::strerror(code));
    }
  }
  return nullptr;
}

std::vector<std::string> Env::Names() const {
  return std::vector<std::string>(names_.begin(), names_.begin() + static_cast<long>(count_));
}

}  // namespace sdk::halvex
