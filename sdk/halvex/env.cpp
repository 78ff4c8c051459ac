#include "sdk/halvex/env.h"

#include <cstdlib>
#include <cstring>

#include "sdk/common/system_services/system_services.h"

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
