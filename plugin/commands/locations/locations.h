// The location commands: locations, location.
#pragma once

#include <memory>
#include <string>

#include "client/locations/locations.h"
#include "plugin/commands/commands.h"

namespace plugin::commands::locations {

// Labels of the location views, translated once at start.
extern std::string locationName, locationType, localName, localType;
void InitLabels();

class Locations {
 public:
  Locations(sdk::terminal::UI& ui, sdk::plugin_runtime::PluginContext& context,
            std::unique_ptr<client::locations::LocationsClient> client);

  sdk::errors::Err List(cli::Context& c);
  sdk::errors::Err Get(cli::Context& c);

  sdk::terminal::UI& UI;
  sdk::plugin_runtime::PluginContext& Context;
  std::unique_ptr<client::locations::LocationsClient> Client;

 private:
  // The answer as JSON in JSON mode, else as tables; its local connection
  // locations are read from its text as they are shown.
  // As JSON, loc's name is let go once it is in the record written.
  void show(bool json_output, client::locations::ListedLocationDetail& loc);
  void print(const client::locations::ListedLocationDetail& loc);
};

Locations NewLocations(sdk::terminal::UI& ui, sdk::plugin_runtime::PluginContext& context);

actionMap getLocationsMap(sdk::plugin_runtime::PluginContext& context, sdk::terminal::UI& ui);

}  // namespace plugin::commands::locations
