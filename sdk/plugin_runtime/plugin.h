// The boundary with the host CLI: the interface every plugin implements and
// the entry that serves one request per process.
#pragma once

#include <string>
#include <vector>

#include "sdk/plugin_runtime/metadata.h"
#include "sdk/plugin_runtime/plugin_context.h"

namespace sdk::plugin_runtime {

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual PluginMetadata GetMetadata() = 0;
  // args: the command name as the host passes it (without the namespace),
  // then its arguments and options. Returns the process's exit status.
  virtual int Run(PluginContext& context, const std::vector<std::string>& args) = 0;
};

// Serves the request in args (the process arguments without the program's
// own path): the single argument "SendMetadata" asks for the metadata
// document; anything else is a command. Returns the exit status.
int StartWithArgs(Plugin& plugin, const std::vector<std::string>& args);

// The metadata document exactly as the host receives it: SDKVersion set to
// the runtime library's version, compact JSON, no line break.
std::string EncodeMetadata(PluginMetadata metadata);

}  // namespace sdk::plugin_runtime
