// Small operating-system services that portable code needs and each system
// offers in its own way: the command line, the process environment, local
// time, the system's name and locale, and reading and writing open files by
// their descriptors. Text goes in and out as UTF-8 on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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

// The operating system the executable was built for, as Go names it:
// "linux", "windows", "darwin".
const char* SystemName();

// The user's locale as language and region ("en-US"); "" when unknown. On
// POSIX systems the first non-empty of LC_ALL, LC_MESSAGES and LANG, read
// through getenv, without its codeset and modifier and with "-" for "_" (C
// and POSIX mean unknown); on Windows the user's default locale, a script
// between language and region left out ("zh-Hant-TW" as "zh-TW").
std::string UserLocale(const Getenv& getenv);

// The descriptors of the standard streams, the same on every system.
inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// Reads up to size bytes from the open file, again when a signal interrupts
// the call: the count read, 0 at the end of the input, or -1 with errno set.
std::ptrdiff_t ReadFd(int fd, char* buffer, std::size_t size);
// Writes all of bytes to the open file, again after a signal or a partial
// write; false at the first failure (errno says which).
bool WriteFd(int fd, std::string_view bytes);
// Closes the open file: 0, or the system's error number.
int CloseFd(int fd);

}  // namespace sdk::system_services
