#pragma once

#include "plugin/cli/command.h"

namespace plugin::metadata::gateways {

extern cli::Command CMD_GATEWAYS_LIST;
extern cli::Command CMD_GATEWAYS_SHOW;
extern cli::Command CMD_GATEWAYS_CREATE;
extern cli::Command CMD_GATEWAYS_DELETE;
// gateway-update (the row keeps the name the host knows it by).
extern cli::Command CMD_GATEWAYS_SET;

// After metadata::common::Init.
void Init();

}  // namespace plugin::metadata::gateways
