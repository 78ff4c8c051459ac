// The location commands: locations, location.
#pragma once

#include <memory>
#include <string>

#include "client/locations/locations.h"
#include "plugin/commands/commands.h"

namespace commands::locations {

// Labels of the location views, translated once at start.
extern std::string locationName, locationType, localName, localType;
void InitLabels();

class Locations {
 public:
  Locations(terminal::UI& ui, plugin::PluginContext& context,
            std::unique_ptr<::locations::LocationsClient> client);

  errors::Err List(cli::Context& c);
  errors::Err Get(cli::Context& c);

  terminal::UI& UI;
  plugin::PluginContext& Context;
  std::unique_ptr<::locations::LocationsClient> Client;

 private:
  // The record as JSON in JSON mode, else as a table.
  void show(bool json_output, const models::LocationDetail& loc);
  void print(const models::LocationDetail& loc);
};

Locations NewLocations(terminal::UI& ui, plugin::PluginContext& context);

actionMap getLocationsMap(plugin::PluginContext& context, terminal::UI& ui);

}  // namespace commands::locations
