// The connection commands: connections, connection, connection-create,
// connection-update, connection-delete.
#pragma once

#include "plugin/commands/commands.h"

namespace commands::connections {

actionMap getConnectionMap(plugin::PluginContext& context, terminal::UI& ui);

}  // namespace commands::connections
