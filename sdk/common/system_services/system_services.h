// Small operating-system services that portable code needs and each system
// offers in its own way: the process environment and local time.
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace sdk::system_services {

// Sets the variable in the process environment; the system's error number
// on failure, else 0.
int SetEnv(const char* name, const std::string& value);
// Removes the variable from the process environment; 0 or the error number.
int UnsetEnv(const char* name);

// A moment as local calendar time, with the zone's offset east of UTC.
struct LocalTime {
  std::tm fields;
  long offset_seconds;
};
std::optional<LocalTime> ToLocalTime(std::time_t moment);

// The moment a UTC calendar time names (fields as in std::tm).
std::time_t FromUTC(std::tm utc);

}  // namespace sdk::system_services
