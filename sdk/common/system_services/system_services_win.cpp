#include <cstdlib>
#include <ctime>

#include "sdk/common/system_services/system_services.h"

namespace sdk::system_services {

std::string GetEnv(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value != nullptr ? value : "";
}

int SetEnv(const char* name, const std::string& value) {
  return ::_putenv_s(name, value.c_str());
}

int UnsetEnv(const char* name) {
  // An empty value removes the variable.
  return ::_putenv_s(name, "");
}

std::optional<LocalTime> ToLocalTime(std::time_t moment) {
  LocalTime local{};
  if (::localtime_s(&local.fields, &moment) != 0) return std::nullopt;
  // The local fields read as UTC are ahead of the moment by the offset.
  std::tm copy = local.fields;
  local.offset_seconds = static_cast<long>(::_mkgmtime(&copy) - moment);
  return local;
}

}  // namespace sdk::system_services
