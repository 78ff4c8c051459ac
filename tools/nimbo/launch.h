// Starting the plugin executable the way the host does: the command's
// arguments without the namespace, and the environment that tells the plugin
// who started it and under which namespace.
#pragma once

#include <string>
#include <vector>

#include "sdk/common/errors/error.h"

namespace nimbo {

// ORBIQ_BINARY when it is set and not empty, else the orbiq executable in the
// directory of this program.
std::string PluginPath();

// Sets NIMBO_CLI and NIMBO_PLUGIN_NAMESPACE, and NIMBO_TG_API_ENDPOINT to
// api_endpoint unless the user has set it already.
void PreparePluginEnvironment(const std::string& api_endpoint);

// Replaces this process with the plugin; returns only when that fails.
sdk::errors::Err ExecPlugin(const std::vector<std::string>& args);

struct Captured {
  std::string out;
  int status = 0;  // exit status; 128 + the signal that ended the plugin
};

// Runs the plugin with args and collects its standard output; standard input
// and standard error are this process's.
sdk::errors::Result<Captured> RunPlugin(const std::vector<std::string>& args);

}  // namespace nimbo
