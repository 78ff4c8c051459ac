// The entry: sets the process-wide values in dependency order, then serves the
// one request the host started this process for.
#include <string>
#include <vector>

#include "plugin/i18n/i18n.h"
#include "plugin/metadata/metadata.h"
#include "plugin/transit_cli_plugin.h"

int main(int argc, char** argv) {
  tgi18n::Init();
  metadata::Init();

  tgplugin::TransitCliPlugin plugin;
  return plugin::StartWithArgs(plugin, std::vector<std::string>(argv + 1, argv + argc));
}
