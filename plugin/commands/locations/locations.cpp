#include "plugin/commands/locations/locations.h"

#include "plugin/tgerrors/errors.h"
#include "plugin/tgi18n/i18n.h"
#include "plugin/utils/paging.h"
#include "plugin/utils/utils.h"
#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/terminal/printable.h"

namespace plugin::commands::locations {

using tgi18n::T;

std::string locationName, locationType, localName, localType;

void InitLabels() {
  locationName = T("Location");
  locationType = T("Location Type");
  localName = T("Name");
  localType = T("Type");
}

Locations::Locations(sdk::terminal::UI& ui, sdk::plugin_runtime::PluginContext& context,
                     std::unique_ptr<client::locations::LocationsClient> client)
    : UI(ui), Context(context), Client(std::move(client)) {}

Locations NewLocations(sdk::terminal::UI& ui, sdk::plugin_runtime::PluginContext& context) {
  return Locations(ui, context,
                   client::locations::NewClient(context, nullptr, utils::GetEndpoint()));
}

void Locations::show(bool json_output, const models::LocationDetail& loc) {
  if (json_output) {
    utils::WriteJSON(loc.ToJSON(), UI);
  } else {
    print(loc);
  }
}

void Locations::print(const models::LocationDetail& loc) {
  auto details = UI.Table({"", ""});
  details->Add({localName, loc.Name});
  details->Add({localType, loc.Type});
  details->Add({"", ""});
  details->Print();

  UI.Table({"Local Connection Locations:", ""})->Print();

  if (!loc.LocalConnectionLocations) return;
  auto locals = UI.Table({"", ""});
  for (const auto& local : *loc.LocalConnectionLocations) {
    if (!local) continue;
    locals->Add({localName, local->Name});
    locals->Add({localType, local->Type});
    locals->Add({"", ""});
  }
  locals->Print();
}

sdk::errors::Err Locations::List(cli::Context& c) {
  bool json_output = utils::GetOutputJSON(c);
  if (!json_output) {
    UI.Say(
        T("Listing Transit Service Locations under account {{.AccountName}} as user "
          "{{.Username}}...",
          utils::WhoData(Context)));
  }
  std::vector<std::optional<models::Locations>> collected;
  auto fetch =
      [this](const std::string& start) -> sdk::errors::Result<utils::Page<models::Locations>> {
    auto result = Client->GetLocations({.Start = start});
    if (!result.ok()) return {{}, result.err};
    auto& body = result.value.Payload;
    return {utils::PageOf<models::Locations>(body, body.Locations), nullptr};
  };
  if (auto err = utils::CollectPages(UI, T("Failed to list Transit Service locations."), fetch,
                                     collected)) {
    return err;
  }
  if (json_output) {
    utils::WriteJSONList(collected, UI);
  } else if (collected.empty()) {
    UI.Say(T("No Transit Service locations were found."));
  } else {
    auto table = UI.Table({locationName, locationType});
    for (const auto& loc : collected) {
      if (loc) table->Add({loc->Name, loc->Type});
    }
    table->Print();
  }
  return nullptr;
}

sdk::errors::Err Locations::Get(cli::Context& c) {
  if (c.Args().size() != 1) return tgerrors::NewMissingInputError("NAME");
  const std::string& name = c.Args()[0];
  bool json_output = utils::GetOutputJSON(c);
  if (!json_output) {
    auto data = utils::WhoData(Context);
    data["Location"] = sdk::terminal::EntityNameColor(sdk::terminal::Printable(name));
    UI.Say(
        T("Fetching information for Location:{{.Location}} under account {{.AccountName}} as "
          "user {{.Username}}...",
          data));
  }
  auto result = Client->GetLocationsName({.Name = name});
  if (!result.ok()) {
    UI.Failed(T("Failed to retrieve information for the given location."));
    return utils::FailGotError(result.err, UI);
  }
  show(json_output, result.value.Payload);
  return nullptr;
}

actionMap getLocationsMap(sdk::plugin_runtime::PluginContext& context, sdk::terminal::UI& ui) {
  auto run = [&context, &ui](sdk::errors::Err (Locations::*operation)(cli::Context&)) {
    return [&context, &ui, operation](cli::Context& c) {
      Locations command = NewLocations(ui, context);
      return (command.*operation)(c);
    };
  };
  return {{"locations", run(&Locations::List)}, {"location", run(&Locations::Get)}};
}

}  // namespace plugin::commands::locations
