/*
 * Declares the five connection command records, which are empty until Init assigns them and are
 * copied into the command list afterwards.
 */
#pragma once

#include "plugin/cli/command.h"

namespace plugin::metadata::connections {

extern cli::Command CMD_CONNECTIONS_LIST;
extern cli::Command CMD_CONNECTIONS_SHOW;
extern cli::Command CMD_CONNECTIONS_CREATE;
extern cli::Command CMD_CONNECTIONS_DELETE;
extern cli::Command CMD_CONNECTIONS_SET;

// After metadata::common::Init.
void Init();

}  // namespace plugin::metadata::connections
