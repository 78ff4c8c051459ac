#include "plugin/commands/gateways/gateways.h"

namespace commands::gateways {

actionMap getGatewayMap(plugin::PluginContext&, terminal::UI&) { return {}; }

}  // namespace commands::gateways
