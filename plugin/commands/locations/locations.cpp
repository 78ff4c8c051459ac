#include "plugin/commands/locations/locations.h"

namespace commands::locations {

actionMap getLocationsMap(plugin::PluginContext&, terminal::UI&) { return {}; }

}  // namespace commands::locations
