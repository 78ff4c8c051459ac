// The boundary with the host CLI: the interface every plugin implements and
// the entry that serves one request per process.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sdk/plugin_runtime/metadata.h"
#include "sdk/plugin_runtime/plugin_context.h"

namespace sdk::plugin_runtime {

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual PluginMetadata GetMetadata() = 0;
  // The plugin's name, as GetMetadata gives it; a plugin whose metadata is
  // costly to build gives it alone.
  virtual std::string Name() { return GetMetadata().Name; }
  // args: the command name as the host passes it (without the namespace),
  // then its arguments and options. Returns the process's exit status.
  virtual int Run(PluginContext& context, const std::vector<std::string>& args) = 0;
};

// Serves the request in args (the process arguments without the program's
// own path): the single argument "SendMetadata" asks for the metadata
// document; anything else is a command. Returns the exit status. core: the
// core configuration store the command's context reads, when the entry has
// opened it already (NewContextCoreConfig), so that the host's config.json
// is read once per run; null: a store of the context's own.
int StartWithArgs(Plugin& plugin, const std::vector<std::string>& args,
                  std::shared_ptr<core_config::ReadWriter> core = nullptr);

// A metadata request: exactly the one argument "SendMetadata" (case-sensitive).
bool IsMetadataRequest(const std::vector<std::string>& args);

// Writes a metadata document to standard output as StartWithArgs does: in one
// write where the pipe takes it, a failed or short write left unreported.
void WriteMetadata(std::string_view document);

// The metadata document exactly as the host receives it: SDKVersion set to
// the runtime library's version, compact JSON, no line break.
std::string EncodeMetadata(PluginMetadata metadata);

}  // namespace sdk::plugin_runtime
