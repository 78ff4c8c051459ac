#include "sdk/halvex/env.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace sdk::halvex {

std::string Env::Get() const {
  for (std::size_t i = 0; i < count_; ++i) {
    const char* value = std::getenv(names_[i]);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

errors::Err Env::Set(const std::string& val) const {
  for (std::size_t i = 0; i < count_; ++i) {
    if (::setenv(names_[i], val.c_str(), 1) != 0) {
      return errors::New(std::string("setenv ") + names_[i] + ": " + std::strerror(errno));
    }
  }
  return nullptr;
}

std::vector<std::string> Env::Names() const {
  return std::vector<std::string>(names_.begin(), names_.begin() + static_cast<long>(count_));
}

}  // namespace sdk::halvex
