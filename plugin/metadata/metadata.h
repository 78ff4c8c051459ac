// The command table: every command of the tg namespace with its alias,
// description, usage line and options, the namespace record, the plugin's
// aliases and the two help templates. Built once by Init, after the plugin's
// T, and only read afterwards.
#pragma once

#include <string>
#include <vector>

#include "plugin/cli/command.h"
#include "sdk/plugin_runtime/metadata.h"

namespace plugin::metadata {

extern std::vector<sdk::plugin_runtime::Namespace> Namespaces;
extern std::vector<std::string> PluginAliases;
// The parser's template for the help of one command.
extern std::string HelpTemplate;
// The parser's template for the help of the whole application.
extern std::string SubcommandHelpTemplate;

// Builds the options, the commands, the namespace and the templates, with
// their texts translated by the plugin's T.
void Init();

// The twelve commands sorted by name, then help: the parser's command list.
std::vector<cli::Command> GetCLICommands();

// GetCLICommands converted into the host's metadata records.
std::vector<sdk::plugin_runtime::Command> GetPluginCommands();

}  // namespace plugin::metadata
