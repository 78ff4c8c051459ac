/*
 * Describes the plugin to its host and runs its commands. Run prepares the terminal, tracing and
 * help, builds the command application on top of them and returns the application's exit status.
 */
#include "plugin/transit_cli_plugin.h"

#include "plugin/commands/commands.h"
#include "plugin/metadata/metadata.h"
#include "sdk/common/constants/constants.h"

namespace plugin {

sdk::plugin_runtime::PluginMetadata TransitCliPlugin::GetMetadata() {
  return {
      .Name = sdk::constants::kPluginName,
      .Aliases = metadata::PluginAliases,
      .Version = {sdk::constants::kPluginVersionNumbers.Major,
                  sdk::constants::kPluginVersionNumbers.Minor,
                  sdk::constants::kPluginVersionNumbers.Build},
      .MinCliVersion = {0, 13, 1},
      .Namespaces = metadata::Namespaces,
      .Commands = metadata::GetPluginCommands(),
      .SDKVersion = {},
      .DelegateBashCompletion = false,
  };
}

std::string TransitCliPlugin::Name() {
  return sdk::constants::kPluginName;
}

int TransitCliPlugin::Run(sdk::plugin_runtime::PluginContext& context,
                          const std::vector<std::string>& args) {
  // Must exist before GetCliApp is handed *ui_; a later Run on the same object uses it again.
  if (!ui_) ui_ = sdk::terminal::NewStdUI();
  commands::initTrace(context);
  commands::initCustomizedHelp(context);
  cli::App app = commands::GetCliApp(context, *ui_);
  app.Version = sdk::constants::kPluginVersion;
  // The name tg goes in front, where a program's arguments carry its own name, and the host's
  // arguments follow it in order.
  std::vector<std::string> arguments{"tg"};
  arguments.insert(arguments.end(), args.begin(), args.end());
  int status = app.Run(arguments);
  // Both streams are flushed before the status goes back, so that no output is still buffered when
  // the caller acts on it.
  sdk::terminal::Output().flush();
  sdk::terminal::ErrOutput().flush();
  return status;
}

}  // namespace plugin
