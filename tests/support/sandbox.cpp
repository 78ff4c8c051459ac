/*
 * Gives tests real directories and process-wide settings that are undone by destructors. Sandbox
 * builds on MakeTempDirectory, and TimeZoneOverride wraps an EnvOverride for TZ. The environment
 * belongs to the whole process, so nested overrides must end in reverse order to restore the right
 * values.
 */
#include "tests/support/sandbox.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "sdk/common/system_services/system_services.h"

namespace testing_support {

namespace fs = std::filesystem;

std::string MakeTempDirectory(const std::string& prefix) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate =
        fs::temp_directory_path() / (prefix + std::to_string(random() % 1000000000));
    std::error_code ec;
    // False when the name is already taken, so an existing directory is not adopted; another
    // random number is tried, up to 100 times.
    if (fs::create_directory(candidate, ec)) {
      fs::permissions(candidate, fs::perms::owner_all, ec);
      return candidate.string();
    }
  }
  throw std::runtime_error("cannot make a temporary directory");
}

Sandbox::Sandbox() : path_(MakeTempDirectory("orbiq-test-")) {}

Sandbox::~Sandbox() {
  std::error_code ec;
  // Give back the rights a test took away, so that everything can go.
  for (auto it = fs::recursive_directory_iterator(path_, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Changing the mode through a symbolic link would reach its target, which may lie outside the
    // sandbox.
    if (!it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::permissions(path_, fs::perms::owner_all, ec);
  fs::remove_all(path_, ec);
}

std::string Sandbox::At(const std::string& relative) const {
  return path_ + "/" + relative;
}

std::string Sandbox::Write(const std::string& relative, const std::string& content,
                           unsigned mode) const {
  std::string full = At(relative);
  fs::create_directories(fs::path(full).parent_path());
  {
    // The inner block closes the file before its mode is set, so even a read-only mode leaves the
    // content written.
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out << content;
  }
  std::error_code ec;
  // Set explicitly, so the process's umask does not decide the final mode.
  fs::permissions(full, static_cast<fs::perms>(mode & 07777), ec);
  return full;
}

namespace {

void Put(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    sdk::system_services::SetEnv(name.c_str(), *value);
  } else {
    sdk::system_services::UnsetEnv(name.c_str());
  }
}

}  // namespace

EnvOverride::EnvOverride(const std::map<std::string, std::optional<std::string>>& values) {
  for (const auto& [name, value] : values) {
    const char* old = std::getenv(name.c_str());  // unset and empty differ here
    saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    Put(name, value);
  }
}

EnvOverride::~EnvOverride() {
  for (const auto& [name, value] : saved_) Put(name, value);
}

// The returned function owns its copy of values; an unknown name gives an empty string, just like
// a name set to one.
sdk::system_services::Getenv FakeEnvironment(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const std::string& name) {
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
  };
}

namespace {

void ReadTimeZone() {
#if defined(_WIN32)
  ::_tzset();
#else
  ::tzset();
#endif
}

}  // namespace

TimeZoneOverride::TimeZoneOverride(const std::string& tz) {
  env_.emplace(std::map<std::string, std::optional<std::string>>{{"TZ", tz}});
  // The C library keeps the zone it parsed earlier, so a changed TZ has to be read in again.
  ReadTimeZone();
}

TimeZoneOverride::~TimeZoneOverride() {
  // Restored by hand because members are destroyed after this body, which would be too late for
  // the re-read below.
  env_.reset();
  ReadTimeZone();
}

}  // namespace testing_support
