/*
 * Builds the options that several commands share, and the help command. Init fills these globals
 * with translated texts, and the command tables then copy them by value, so it must run before
 * those tables are built; a later change here would not reach the copies.
 */
#include "plugin/metadata/common/common.h"

#include "plugin/tgi18n/i18n.h"

namespace plugin::metadata::common {

using tgi18n::T;

cli::Flag FLAG_FORCE;
cli::Flag OutputJSON;
// ConnectionName and GatewayName are both typed as --name; they are kept apart for their
// descriptions, and a command takes one or the other.
cli::Flag ConnectionName;
cli::Flag ConnectionNetworkID;
cli::Flag ConnectionNetworkType;
cli::Flag GatewayName;
cli::Flag GatewayLocation;
cli::Flag GatewayGlobal;
cli::Flag GatewayResourceGroupID;
cli::Command CMD_IS_HELP;

// Callers append the rest of the line: "help [COMMAND]" gives "${COMMAND_NAME} tg help [COMMAND]".
std::string Cliprefix() {
  return "${COMMAND_NAME} tg ";
}

void Init() {
  // The one boolean option here: it is given without a value, while the others take text.
  FLAG_FORCE = cli::BoolFlag("f", T("Force the operation without confirmation"));
  OutputJSON = cli::StringFlag("output", T("Specify output format, only 'json' supported"));
  ConnectionName = cli::StringFlag("name", T("Name of the Connection"));
  // The double blanks after the full stops are part of the text.
  ConnectionNetworkID = cli::StringFlag(
      "network_id", T("ID of Network Connection (For classic: DO NOT SET.  For VPC: use CRN.  To "
                      "find CRN: 'nimbo is vpc <vpc uuid>')"));
  ConnectionNetworkType =
      cli::StringFlag("network_type", T("Network Type of the Connection (vpc | classic)"));
  GatewayName = cli::StringFlag("name", T("Name of the Gateway"));
  GatewayLocation = cli::StringFlag(
      "location", T("Location of the Gateway (possible values: 'nimbo tg locations')"));
  // A string option: the commands read its text as a boolean themselves.
  GatewayGlobal = cli::StringFlag("global", T("Allow Gateway across locations (boolean)"));
  GatewayResourceGroupID = cli::StringFlag(
      "resource_group_id",
      T("Gateway Resource Group ID (uses default resource group if not specified)"));

  CMD_IS_HELP = {
      .Name = "help",
      .Aliases = {"h"},
      .Category = "tg",
      .Description = T("Show help"),
      .Usage = Cliprefix() + "help [COMMAND]",
  };
}

}  // namespace plugin::metadata::common
