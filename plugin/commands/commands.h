// The command application: the command table with an action for every name,
// each run behind the login and public-cloud checks, and the plugin's own
// help command.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "plugin/cli/app.h"
#include "sdk/halvex/terminal/ui.h"
#include "sdk/plugin_runtime/plugin_context.h"

namespace plugin::commands {

using actionMap = std::map<std::string, cli::ActionFunc>;

// Copies every entry of from into to.
void append(actionMap& to, const actionMap& from);

// The action of every command name of the command table.
actionMap GetActions(sdk::plugin_runtime::PluginContext& context, sdk::terminal::UI& ui);

cli::App GetCliApp(sdk::plugin_runtime::PluginContext& context, sdk::terminal::UI& ui);

std::vector<cli::Command> createActionCommands(const std::vector<cli::Command>& commands,
                                               const actionMap& actions,
                                               sdk::plugin_runtime::PluginContext& context,
                                               sdk::terminal::UI& ui);

// Runs the login and cloud checks first; turns a usage error into FAILED, the
// command's help and status 2, and an unexpected fault into status 1.
cli::ActionFunc ActionWrapper(cli::ActionFunc action, sdk::plugin_runtime::PluginContext& context,
                              sdk::terminal::UI& ui);

sdk::errors::Err PreCheckRequirement(sdk::plugin_runtime::PluginContext& context,
                                     sdk::terminal::UI& ui, cli::Context& c);

// The process-wide help templates of the command application.
void initHelpTemplates();

// The process-wide help settings: the two templates, and a filter that
// replaces "${COMMAND_NAME}" by the host CLI's name.
void initCustomizedHelp(sdk::plugin_runtime::PluginContext& context);

// The row labels of the gateway, connection and location views, translated
// once at start after the plugin's T.
void InitLabels();

// The process-wide trace logger, from the trace variable or the configuration.
void initTrace(sdk::plugin_runtime::PluginContext& context);

class HelpCommand {
 public:
  HelpCommand(sdk::terminal::UI& ui, sdk::plugin_runtime::PluginContext& context)
      : UI(ui), Context(context) {}
  sdk::errors::Err Run(cli::Context& c);

  sdk::terminal::UI& UI;
  sdk::plugin_runtime::PluginContext& Context;
};

}  // namespace plugin::commands
