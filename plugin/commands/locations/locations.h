// The location commands: locations, location.
#pragma once

#include "plugin/commands/commands.h"

namespace commands::locations {

actionMap getLocationsMap(plugin::PluginContext& context, terminal::UI& ui);

}  // namespace commands::locations
