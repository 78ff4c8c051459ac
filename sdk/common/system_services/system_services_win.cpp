#include <cstdint>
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

std::optional<LocalTime> ToLocalTime(std::int64_t moment) {
  // The 64-bit calls of the C runtime, whatever the width of time_t (32 bits
  // in the x86 build), convert only moments from 1970 to 3000. The calendar
  // repeats every 400 years, weekdays included, so a moment outside that range
  // is converted as the same instant whole cycles later or earlier, and the
  // year moved back by those cycles.
  constexpr std::int64_t kCycleSeconds = 146097LL * 86400;
  constexpr std::int64_t kRangeStart = 946684800;  // 2000-01-01T00:00:00Z
  std::int64_t cycles = 0;
  const std::int64_t at = moment;
  if (at < 86400 || at >= 32503680000) {  // before 1970-01-02 or from 3000-01-01
    cycles = (at - kRangeStart) / kCycleSeconds - (at < kRangeStart ? 1 : 0);
  }
  const __time64_t shifted = at - cycles * kCycleSeconds;
  LocalTime local{};
  if (::_localtime64_s(&local.fields, &shifted) != 0) return std::nullopt;
  // The local fields read as UTC are ahead of the moment by the offset.
  std::tm copy = local.fields;
  local.offset_seconds = static_cast<long>(::_mkgmtime64(&copy) - shifted);
  local.fields.tm_year += static_cast<int>(cycles * 400);
  return local;
}

}  // namespace sdk::system_services
