/*
 * Finds the user's home on POSIX systems, asking the environment before the password database.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "sdk/halvex/configuration/config_helpers/home.h"

namespace sdk::config_helpers {

std::string platformHomeDir() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it knows no limit, hence the fallback size.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr) {
    // pw_dir points into buffer, so it is copied into the returned string before buffer is
    // destroyed.
    return found->pw_dir;
  }
  return "";
}

}  // namespace sdk::config_helpers
