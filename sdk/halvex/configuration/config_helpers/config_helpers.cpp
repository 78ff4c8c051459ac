#include "sdk/halvex/configuration/config_helpers/config_helpers.h"

#include <cstdlib>
#include <vector>

#include "sdk/common/constants/constants.h"
#include "sdk/common/file_helpers/file_helpers.h"
#include "sdk/halvex/configuration/config_helpers/home.h"

namespace sdk::config_helpers {

namespace {

std::string Getenv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string homeDir() {
  std::string home = constants::EnvConfigHome.Get();
  return home.empty() ? UserHomeDir() : home;
}

}  // namespace

std::string Clean(std::string_view path) {
  if (path.empty()) return ".";
  const bool rooted = path[0] == '/';
  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t next = path.find('/', pos);
    if (next == std::string_view::npos) next = path.size();
    std::string_view part = path.substr(pos, next - pos);
    pos = next + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(part);  // a relative path may climb above its start
      }
      continue;
    }
    parts.push_back(part);
  }
  std::string out = rooted ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out.empty() ? "." : out;
}

std::string Join(std::initializer_list<std::string_view> elements) {
  std::string joined;
  for (std::string_view element : elements) {
    if (element.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += element;
  }
  return joined.empty() ? "" : Clean(joined);
}

std::string UserHomeDir() {
  std::string home = Getenv("HOMEDRIVE") + Getenv("HOMEPATH");
  if (home.empty()) home = Getenv("USERPROFILE");
  if (home.empty()) home = platformHomeDir();
  return home;
}

std::string ConfigDir() {
  std::string configured = constants::EnvConfigDir.Get();
  if (!configured.empty()) return configured;
  std::string defaultConfigDirNew = Join({homeDir(), ".nimbo"});
  if (file_helpers::FileExists(defaultConfigDirNew)) return defaultConfigDirNew;
  return Join({homeDir(), ".halvex"});
}

std::string ConfigFilePath() {
  return Join({ConfigDir(), "config.json"});
}

std::string PluginRepoDir() {
  return Join({ConfigDir(), "plugins"});
}

std::string PluginDir(const std::string& pluginName) {
  return Join({PluginRepoDir(), pluginName});
}

std::string CFHome() {
  return ConfigDir();
}

std::string CFConfigDir() {
  return Join({CFHome(), ".cf"});
}

std::string CFConfigFilePath() {
  return Join({CFConfigDir(), "config.json"});
}

}  // namespace sdk::config_helpers
