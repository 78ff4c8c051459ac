// Real temporary directories, environment overrides and forked children for
// tests of file-system behaviour.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "sdk/common/system_services/system_services.h"

namespace testing_support {

// A new, empty directory under the system's temporary directory, its name
// starting with prefix.
std::string MakeTempDirectory(const std::string& prefix);

// A fresh directory under the system's temporary directory, removed with
// everything in it (whatever its modes) when the object goes.
class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& Path() const { return path_; }
  // Path()/relative
  std::string At(const std::string& relative) const;
  // Writes content to Path()/relative with the given mode, creating
  // directories on the way; returns the full path.
  std::string Write(const std::string& relative, const std::string& content,
                    unsigned mode = 0600) const;

 private:
  std::string path_;
};

// Sets (a value) or removes (nullopt) environment variables for the life of
// the object, then puts back what was there.
class EnvOverride {
 public:
  explicit EnvOverride(const std::map<std::string, std::optional<std::string>>& values);
  ~EnvOverride();
  EnvOverride(const EnvOverride&) = delete;
  EnvOverride& operator=(const EnvOverride&) = delete;

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// An environment that holds only values, for the units that take one.
sdk::system_services::Getenv FakeEnvironment(std::map<std::string, std::string> values);

// Sets the time zone (TZ) for the life of the object, then puts back what was
// there. Written the POSIX way with a three-letter name ("TST-1": one hour
// east of UTC), which Windows' C runtime reads the same way.
class TimeZoneOverride {
 public:
  explicit TimeZoneOverride(const std::string& tz);
  ~TimeZoneOverride();
  TimeZoneOverride(const TimeZoneOverride&) = delete;
  TimeZoneOverride& operator=(const TimeZoneOverride&) = delete;

 private:
  std::optional<EnvOverride> env_;
};

// POSIX systems only (sandbox_posix.cpp):
// The permission bits of a file or directory; -1 when it cannot be read.
int ModeOf(const std::string& path);

// Runs body in a forked child and returns its result (0 to 255), or -1 when
// the child died otherwise. The child is killed after timeout_seconds. With
// unprivileged set, a child that runs as root first becomes the user nobody,
// so that file modes deny it as they would deny an ordinary user.
int RunInChild(const std::function<int()>& body, bool unprivileged = false,
               unsigned timeout_seconds = 20);

}  // namespace testing_support
