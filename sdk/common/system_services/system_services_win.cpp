#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <io.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "sdk/common/system_services/system_services.h"
#include "sdk/common/windows/system.h"

namespace sdk::system_services {

std::vector<std::string> Arguments(int argc, char** argv) {
  // The host's command line follows the rules of CommandLineToArgvW (it is
  // how programs quote arguments for one another on Windows).
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
  }
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(windows::Narrow(wide[i]));
  ::LocalFree(wide);
  return args;
}

// The variables are read and written through the system's UTF-16 environment:
// the C library's narrow copy holds them in the ANSI code page.
std::string GetEnv(const std::string& name) {
  const std::wstring wide_name = windows::Widen(name);
  std::wstring value(64, L'\0');
  for (;;) {
    const DWORD length = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(),
                                                   static_cast<DWORD>(value.size()));
    if (length == 0) return "";  // unset, or set to the empty text
    if (length < value.size()) {
      value.resize(length);
      return windows::Narrow(value);
    }
    value.resize(length);  // the size needed, the terminating zero included
  }
}

int SetEnv(const char* name, const std::string& value) {
  // _wputenv_s sets the system's variable and keeps the C library's copies
  // (read by its own functions, such as the time zone's) in step.
  return ::_wputenv_s(windows::Widen(name).c_str(), windows::Widen(value).c_str());
}

int UnsetEnv(const char* name) {
  // An empty value removes the variable.
  return ::_wputenv_s(windows::Widen(name).c_str(), L"");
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

const char* SystemName() {
  return "windows";
}

std::string UserLocale(const Getenv&) {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  if (::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) <= 0) return "";
  std::string locale = windows::Narrow(name);
  const auto first = locale.find('-');
  const auto last = locale.rfind('-');
  if (first != last) locale.erase(first, last - first);
  return locale;
}

// The C runtime's descriptors take their counts as unsigned int.
std::ptrdiff_t ReadFd(int fd, char* buffer, std::size_t size) {
  const auto count = static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX));
  for (;;) {
    const int n = ::_read(fd, buffer, count);
    if (n >= 0 || errno != EINTR) return n;
  }
}

bool WriteFd(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto count = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), INT_MAX));
    const int n = ::_write(fd, bytes.data(), count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

int CloseFd(int fd) {
  return ::_close(fd) == 0 ? 0 : errno;
}

}  // namespace sdk::system_services
