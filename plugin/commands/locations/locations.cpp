#include "plugin/commands/locations/locations.h"

#include "plugin/errors/errors.h"
#include "plugin/i18n/i18n.h"
#include "plugin/utils/utils.h"
#include "sdk/halvex/terminal/color.h"

namespace commands::locations {

using tgi18n::T;

std::string locationName, locationType, localName, localType;

void InitLabels() {
  locationName = T("Location");
  locationType = T("Location Type");
  localName = T("Name");
  localType = T("Type");
}

Locations::Locations(terminal::UI& ui, plugin::PluginContext& context,
                     std::unique_ptr<::locations::LocationsClient> client)
    : UI(ui), Context(context), Client(std::move(client)) {}

Locations NewLocations(terminal::UI& ui, plugin::PluginContext& context) {
  return Locations(ui, context, ::locations::NewClient(context, nullptr, utils::GetEndpoint()));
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

errors::Err Locations::List(cli::Context& c) {
  bool json_output = utils::GetOutputJSON(c);
  if (!json_output) {
    UI.Say(
        T("Listing Transit Service Locations under account {{.AccountName}} as user "
          "{{.Username}}...",
          utils::WhoData(Context)));
  }
  std::string start;
  utils::PageTokens tokens;
  std::vector<std::optional<models::Locations>> collected;
  while (true) {
    auto page = Client->GetLocations({.Start = start});
    if (!page.ok()) {
      UI.Failed(T("Failed to list Transit Service locations."));
      return utils::FailGotError(page.err, UI);
    }
    const auto& body = page.value.Payload;
    start = utils::GetNext(body.Next ? body.Next->Href : std::nullopt);
    if (body.Locations) {
      collected.insert(collected.end(), body.Locations->begin(), body.Locations->end());
    }
    if (start.empty()) break;
    if (tokens.Repeats(start)) return utils::FailRepeatedToken(start, UI);
  }
  if (json_output) {
    json::Value list = json::Value::array();
    for (const auto& loc : collected) list.push_back(loc ? loc->ToJSON() : json::Value(nullptr));
    utils::WriteJSON(list, UI);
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

errors::Err Locations::Get(cli::Context& c) {
  if (c.Args().size() != 1) return tgerrors::NewMissingInputError("NAME");
  const std::string& name = c.Args()[0];
  bool json_output = utils::GetOutputJSON(c);
  if (!json_output) {
    auto data = utils::WhoData(Context);
    data["Location"] = terminal::EntityNameColor(name);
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
  if (json_output) {
    utils::WriteJSON(result.value.Payload.ToJSON(), UI);
  } else {
    print(result.value.Payload);
  }
  return nullptr;
}

actionMap getLocationsMap(plugin::PluginContext& context, terminal::UI& ui) {
  auto run = [&context, &ui](errors::Err (Locations::*operation)(cli::Context&)) {
    return [&context, &ui, operation](cli::Context& c) {
      Locations command = NewLocations(ui, context);
      return (command.*operation)(c);
    };
  };
  return {{"locations", run(&Locations::List)}, {"location", run(&Locations::Get)}};
}

}  // namespace commands::locations
