// 32-bit glibc converts 64-bit seconds only when asked for them; 64-bit
// systems have them anyway.
#ifndef _FILE_OFFSET_BITS
#define _FILE_OFFSET_BITS 64
#endif
#ifndef _TIME_BITS
// glibc accepts this only together with _FILE_OFFSET_BITS 64, and both must be defined before the
// first system header is included.
#define _TIME_BITS 64
#endif

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "sdk/common/system_services/system_services.h"

namespace sdk::system_services {

std::vector<std::string> Arguments(int argc, char** argv) {
  // An empty argv (argc 0) is possible, and argv + 1 would then lie past the end of the range.
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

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

std::optional<LocalTime> ToLocalTime(std::int64_t moment) {
  // Stops the build where time_t is still 32 bits, since the cast below would cut off moments
  // after 2038.
  static_assert(sizeof(std::time_t) == sizeof(std::int64_t));
  const auto seconds = static_cast<std::time_t>(moment);
  LocalTime local{};
  if (::localtime_r(&seconds, &local.fields) == nullptr) return std::nullopt;
  local.offset_seconds = local.fields.tm_gmtoff;
  return local;
}

const char* SystemName() {
#if defined(__APPLE__)
  return "darwin";
#else
  return "linux";
#endif
}

std::string UserLocale(const Getenv& getenv) {
  std::string value;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    value = getenv(name);
    if (!value.empty()) break;
  }
  // language[_territory][.codeset][@modifier]
  value = value.substr(0, value.find_first_of(".@"));
  // Compared after the codeset is cut, so C.UTF-8 counts as unknown too, while en_US.UTF-8 goes on
  // to become en-US.
  if (value == "C" || value == "POSIX") return "";
  for (char& c : value) {
    if (c == '_') c = '-';
  }
  return value;
}

std::ptrdiff_t ReadFd(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

bool WriteFd(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as a failure, as retrying it could loop forever.
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

int CloseFd(int fd) {
  // Not repeated after EINTR: Linux has already released the descriptor, and a second close could
  // hit a file another thread has just opened.
  return ::close(fd) == 0 ? 0 : errno;
}

}  // namespace sdk::system_services
