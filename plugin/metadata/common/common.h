// Options shared by several commands, and the help command.
#pragma once

#include "plugin/cli/command.h"

namespace plugin::metadata::common {

// Set by Init, after the plugin's T; every command takes its own copy.
extern cli::Flag FLAG_FORCE;
extern cli::Flag OutputJSON;
extern cli::Flag ConnectionName;
extern cli::Flag ConnectionNetworkID;
extern cli::Flag ConnectionNetworkType;
extern cli::Flag GatewayName;
extern cli::Flag GatewayLocation;
extern cli::Flag GatewayGlobal;
extern cli::Flag GatewayResourceGroupID;

extern cli::Command CMD_IS_HELP;

// "${COMMAND_NAME} tg ": the start of every usage line. The placeholder stays
// in the table and the metadata; only printed help replaces it.
std::string Cliprefix();

void Init();

}  // namespace plugin::metadata::common
