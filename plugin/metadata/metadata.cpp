/*
 * Assembles the command table and hands it out in two forms: a sorted list for the parser and
 * converted records for the host. Init runs the setup of each command group, then builds the
 * namespace record and the help templates. GetCLICommands copies the group records into one list,
 * and GetPluginCommands converts that same list, so both forms hold the same commands in the same
 * order. Either call made before Init would return records with empty fields.
 */
#include "plugin/metadata/metadata.h"

#include <algorithm>

#include "plugin/metadata/common/common.h"
#include "plugin/metadata/connections/connections.h"
#include "plugin/metadata/gateways/gateways.h"
#include "plugin/metadata/locations/locations.h"
#include "plugin/tgi18n/i18n.h"

namespace plugin::metadata {

using tgi18n::T;

std::vector<sdk::plugin_runtime::Namespace> Namespaces;
std::vector<std::string> PluginAliases;
std::string HelpTemplate;
std::string SubcommandHelpTemplate;

namespace {

// Only the headings go through T; the template actions stay outside the message ids. A command
// "gateways" with alias "gws" gives "gateways, gws - List all Gateways", and one without visible
// options gets no OPTIONS block.
std::string BuildHelpTemplate() {
  return T("NAME:") +
         "\n    {{.Name}}{{with .Aliases}}{{range .}}, {{.}}{{end}}{{end}} - {{.Description}}\n\n" +
         T("USAGE:") + "\n    {{.Usage}}\n{{with .VisibleFlags}}\n" + T("OPTIONS:") +
         "\n{{range .}}   {{.}}\n{{end}}{{end}}\n";
}

// CmdHelp is filled with text that itself contains {{.Name}}. The translation does not scan
// inserted values again, so that action survives for the parser's template to fill. The command
// list and the closing hint share one condition and vanish together when there are no commands.
std::string BuildSubcommandHelpTemplate() {
  return T("NAME:") + "\n   {{.Name}} - {{.Usage}}\n" + T("USAGE:") +
         "\n   {{.Name}} command [arguments...] [command options]\n{{if .Commands}}\n" +
         T("COMMANDS:") +
         R"(
   {{range .VisibleCommands}}{{.Name}}{{with .Aliases}}{{range .}}, {{.}}{{end}}{{end}}{{ "\t" }} {{.Description}}
   {{end}}
)" +
         T("Enter '{{.CmdHelp}}' for more information about a command.",
           {{"CmdHelp", "{{.Name}} help [command]"}}) +
         "{{end}}\n\n";
}

sdk::plugin_runtime::Command ToPluginCommand(const cli::Command& command) {
  sdk::plugin_runtime::Command converted;
  converted.Namespace = "tg";
  converted.Name = command.Name;
  // The host record has room for one alias, so the first is used, or an empty string if there is
  // none.
  converted.Alias = command.Aliases.empty() ? "" : command.Aliases.front();
  converted.Description = command.Description;
  converted.Usage = command.Usage;
  // Creates the list even for a command without options, such as help, so that it is empty and not
  // absent.
  converted.Flags.emplace();
  for (const auto& flag : command.Flags) {
    converted.Flags->push_back({.Name = flag.Name,
                                .Description = flag.Usage,
                                .HasValue = flag.kind != cli::Flag::Kind::Bool,
                                .Hidden = false});
  }
  return converted;
}

void AppendPluginCommands(const std::vector<cli::Command>& commands,
                          std::vector<sdk::plugin_runtime::Command>& out) {
  for (const auto& command : commands) {
    // A command with subcommands is replaced by them, at any depth, and gets no record of its own.
    if (!command.Subcommands.empty()) {
      AppendPluginCommands(command.Subcommands, out);
    } else {
      out.push_back(ToPluginCommand(command));
    }
  }
}

}  // namespace

void Init() {
  // Must come first: the three calls after it copy the common options into their commands.
  common::Init();
  connections::Init();
  gateways::Init();
  locations::Init();
  Namespaces = {{.ParentName = "",
                 .Name = "tg",
                 .Aliases = std::nullopt,
                 .Description = T("Manage Transit Gateway Service"),
                 .Stage = ""}};
  PluginAliases = {"tg"};
  HelpTemplate = BuildHelpTemplate();
  SubcommandHelpTemplate = BuildSubcommandHelpTemplate();
}

std::vector<cli::Command> GetCLICommands() {
  std::vector<cli::Command> commands{
      connections::CMD_CONNECTIONS_LIST,   connections::CMD_CONNECTIONS_SHOW,
      connections::CMD_CONNECTIONS_CREATE, connections::CMD_CONNECTIONS_DELETE,
      connections::CMD_CONNECTIONS_SET,    gateways::CMD_GATEWAYS_LIST,
      gateways::CMD_GATEWAYS_SHOW,         gateways::CMD_GATEWAYS_CREATE,
      gateways::CMD_GATEWAYS_DELETE,       gateways::CMD_GATEWAYS_SET,
      locations::CMD_LOCATIONS_GET,        locations::CMD_LOCATIONS_LIST,
  };
  // Byte order: a name that is a prefix of another comes first, '-' before letters.
  std::sort(commands.begin(), commands.end(),
            [](const cli::Command& a, const cli::Command& b) { return a.Name < b.Name; });
  // Added after the sort to keep it last; sorted by name, "help" would fall between "gateways" and
  // "location".
  commands.push_back(common::CMD_IS_HELP);
  return commands;
}

std::vector<sdk::plugin_runtime::Command> GetPluginCommands() {
  std::vector<sdk::plugin_runtime::Command> converted;
  AppendPluginCommands(GetCLICommands(), converted);
  return converted;
}

}  // namespace plugin::metadata
