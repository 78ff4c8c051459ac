#include <cerrno>
#include <cstdlib>

#include "sdk/common/system_services/system_services.h"

namespace sdk::system_services {

std::string GetEnv(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value != nullptr ? value : "";
}

int SetEnv(const char* name, const std::string& value) {
  return ::setenv(name, value.c_str(), 1) == 0 ? 0 : errno;
}

int UnsetEnv(const char* name) {
  return ::unsetenv(name) == 0 ? 0 : errno;
}

std::optional<LocalTime> ToLocalTime(std::time_t moment) {
  LocalTime local{};
  if (::localtime_r(&moment, &local.fields) == nullptr) return std::nullopt;
  local.offset_seconds = local.fields.tm_gmtoff;
  return local;
}

}  // namespace sdk::system_services
