// Where the host keeps its configuration: the configuration directory, the
// core and Cloud Foundry configuration files and the plugins' directories.
// Every call reads the environment and the file system anew; none fails (an
// unset home gives paths relative to the working directory).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace sdk::config_helpers {

// NIMBO_CONFIG_HOME as it stands when set; else <home>/.nimbo when it exists,
// else <home>/.halvex, home being NIMBO_HOME / HALVEX_HOME or the user's home.
std::string ConfigDir();
std::string ConfigFilePath();                          // ConfigDir()/config.json
std::string PluginRepoDir();                           // ConfigDir()/plugins
std::string PluginDir(const std::string& pluginName);  // PluginRepoDir()/pluginName
std::string CFHome();                                  // ConfigDir()
std::string CFConfigDir();                             // CFHome()/.cf
std::string CFConfigFilePath();                        // CFConfigDir()/config.json

// HOMEDRIVE followed by HOMEPATH, else USERPROFILE; where neither gives a
// value (as on every system but Windows) the platform's own idea of the
// user's home (HOME, then the password database).
std::string UserHomeDir();

// The elements joined with the platform's separator and cleaned.
std::string Join(std::initializer_list<std::string_view> elements);

// The shortest path naming the same file by lexical processing alone: no
// doubled or trailing separators, no "." elements, ".." resolved where it
// follows a name; "." for an empty path.
std::string Clean(std::string_view path);

}  // namespace sdk::config_helpers
