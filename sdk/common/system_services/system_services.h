// Small operating-system services that portable code needs and each system
// offers in its own way: the command line, the process environment and local
// time. Text goes in and out as UTF-8 on every system.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sdk::system_services {

// The arguments the process was started with, after the program's own name.
// Windows hands main its arguments in the ANSI code page, which loses every
// character outside it; there they are read again from the UTF-16 command
// line. argc and argv are main's.
std::vector<std::string> Arguments(int argc, char** argv);

// Reads an environment variable; "" when it is not set. The seam through
// which units that read settings take a fake environment in tests.
using Getenv = std::function<std::string(const std::string& name)>;

// The variable's value in the process environment; "" when it is unset.
std::string GetEnv(const std::string& name);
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
// The moment is seconds since 1970 in 64 bits whatever the width of the
// platform's time_t (32 bits on Windows x86 and on 32-bit glibc by default),
// so that dates before 1901 and after 2038 convert too.
std::optional<LocalTime> ToLocalTime(std::int64_t moment);

}  // namespace sdk::system_services
