/*
 * Works out the paths of the configuration files and plugin directories. They all derive from
 * ConfigDir(), so one environment override, or the appearance of the .nimbo directory, moves them
 * together. Nothing is cached or created here, so two calls can differ if the environment changes
 * in between.
 */
#include "sdk/halvex/configuration/config_helpers/config_helpers.h"

#include "sdk/common/file_helpers/file_helpers.h"
#include "sdk/common/filepath/filepath.h"
#include "sdk/common/system_services/system_services.h"
#include "sdk/halvex/configuration/config_helpers/home.h"
#include "sdk/halvex/env.h"

namespace sdk::config_helpers {

namespace {

std::string homeDir() {
  std::string home = halvex::EnvConfigHome.Get();
  // An override that is unset or empty falls back to the user's home.
  return home.empty() ? UserHomeDir() : home;
}

}  // namespace

std::string Clean(std::string_view path) {
  return filepath::Clean(path);
}

std::string Join(std::initializer_list<std::string_view> elements) {
  return filepath::Join(elements);
}

std::string UserHomeDir() {
  // Plain concatenation, as HOMEPATH starts with the separator: "C:" and "\Users\ann" give
  // "C:\Users\ann". If only one of the two is set, that part alone is the result and USERPROFILE
  // is not consulted.
  std::string home = system_services::GetEnv("HOMEDRIVE") + system_services::GetEnv("HOMEPATH");
  if (home.empty()) home = system_services::GetEnv("USERPROFILE");
  if (home.empty()) home = platformHomeDir();
  return home;
}

std::string ConfigDir() {
  std::string configured = halvex::EnvConfigDir.Get();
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
