#include <cerrno>
#include <cstdlib>

#include "sdk/common/system_services/system_services.h"

namespace sdk::system_services {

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

std::time_t FromUTC(std::tm utc) {
  return ::timegm(&utc);
}

}  // namespace sdk::system_services
