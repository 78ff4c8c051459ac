// The entry: sets the process-wide values in dependency order, then serves the
// one request the host started this process for.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plugin/cli/app.h"
#include "plugin/commands/commands.h"
#include "plugin/metadata/metadata.h"
#include "plugin/metadata/rendered.h"
#include "plugin/tgi18n/i18n.h"
#include "plugin/transit_cli_plugin.h"
#include "sdk/common/name_services/name_services.h"
#include "sdk/common/system_services/system_services.h"
#include "sdk/halvex/configuration/core_config/repository.h"
#include "sdk/halvex/terminal/ui.h"
#include "sdk/i18n/i18n.h"

int main(int argc, char** argv) {
  // UTF-8 from here on, whatever the system's code page.
  const std::vector<std::string> args = sdk::system_services::Arguments(argc, argv);
  // Before the first lookup of the home or a host.
  sdk::name_services::UseBuiltInSources();
  // The runtime's texts are English until the entry knows the user's locale.
  sdk::i18n::Init();
  // The output streams and the colour decision, before any configuration.
  sdk::terminal::Init();
  // The host's core configuration, read once per run: for the plugin's
  // locale here, then by the command's plugin context. A metadata request
  // ignores every error of it; for a command, a file that cannot be read ends
  // the run with "configuration error: ...", as the context's store would.
  // The first read creates the configuration directory and file when they
  // are missing.
  const bool metadata = sdk::plugin_runtime::IsMetadataRequest(args);
  auto core = metadata ? sdk::core_config::NewCoreConfig([](const sdk::errors::Err&) {})
                       : sdk::plugin_runtime::NewContextCoreConfig();
  // The plugin's locale; a metadata request is answered in it from the text
  // the build rendered, without building the command table.
  const std::string locale = plugin::tgi18n::ChooseLocale([&core] { return core->Locale(); });
  if (metadata) {
    if (auto rendered = plugin::metadata::RenderedMetadata(locale); !rendered.empty()) {
      sdk::plugin_runtime::WriteMetadata(rendered);
      return 0;
    }
  }
  // Help is printed from the texts the build rendered for the locale.
  plugin::cli::RenderedHelp = [locale](std::string_view topic) {
    return plugin::metadata::RenderedHelp(locale, topic);
  };
  // The plugin's catalogue, then the command table translated by it.
  plugin::tgi18n::Load(locale);
  plugin::metadata::Init();
  plugin::commands::InitLabels();

  plugin::TransitCliPlugin plugin;
  return sdk::plugin_runtime::StartWithArgs(plugin, args, std::move(core));
}
