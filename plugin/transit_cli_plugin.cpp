#include "plugin/transit_cli_plugin.h"

#include <cstdio>
#include <cstdlib>

#include "plugin/metadata/metadata.h"

namespace tgplugin {

plugin::PluginMetadata TransitCliPlugin::GetMetadata() {
  return {
      .Name = "orbiq",
      .Aliases = metadata::PluginAliases,
      .Version = {0, 1, 2},
      .MinCliVersion = {0, 13, 1},
      .Namespaces = metadata::Namespaces,
      .Commands = metadata::GetPluginCommands(),
      .SDKVersion = {},
      .DelegateBashCompletion = false,
  };
}

int TransitCliPlugin::Run(plugin::PluginContext&, const std::vector<std::string>&) {
  std::fputs("orbiq: commands are not available in this build yet\n", stderr);
  return 1;
}

}  // namespace tgplugin
