// The gateway commands: gateways, gateway, gateway-create, gateway-update,
// gateway-delete.
#pragma once

#include "plugin/commands/commands.h"

namespace commands::gateways {

actionMap getGatewayMap(plugin::PluginContext& context, terminal::UI& ui);

}  // namespace commands::gateways
