#include "plugin/commands/connections/connections.h"

namespace commands::connections {

actionMap getConnectionMap(plugin::PluginContext&, terminal::UI&) { return {}; }

}  // namespace commands::connections
