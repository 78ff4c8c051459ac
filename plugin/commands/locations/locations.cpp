/*
 * Fetches the Transit Service locations, or one location by name, and writes them as tables or
 * JSON. Each call of an action from getLocationsMap builds its own command object over a new
 * client. A listing is collected from all its pages before any of it is shown; a single location
 * may keep local connection locations in its answer's text, where ForEachLocal reads them anew on
 * each pass. The tables of many rows take two passes, one to measure and one to add. InitLabels
 * must run before them, or the labels are empty.
 */
#include "plugin/commands/locations/locations.h"

#include "models/members.h"
#include "plugin/tgerrors/errors.h"
#include "plugin/tgi18n/i18n.h"
#include "plugin/utils/paging.h"
#include "plugin/utils/utils.h"
#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/terminal/printable.h"
#include "sdk/halvex/terminal/table.h"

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

namespace {

using Local = models::LocationDetailLocalConnectionLocationsItems0;

// Calls show(item) for every local connection location of the answer in
// order: those read as records, then those left in its text.
template <class Show>
void ForEachLocal(const client::locations::ListedLocationDetail& loc, Show show) {
  if (loc.Body.LocalConnectionLocations) {
    for (const auto& local : *loc.Body.LocalConnectionLocations) show(local);
  }
  if (loc.Left.size == 0) return;
  models::decode::LeftItemsReader<Local> reader(loc.Text, loc.Left);
  // The same optional is handed out for each item read from the text, so show must finish with the
  // item before it returns and keep no reference to it.
  std::optional<Local> local;
  while (reader.Next(local)) show(static_cast<const std::optional<Local>&>(local));
}

// How many rows a table takes before they are printed: a list of any length
// is printed in parts of this many, measured beforehand (Table::Measure).
constexpr std::size_t kRowsAtOnce = 1024;

}  // namespace

void Locations::show(bool json_output, client::locations::ListedLocationDetail& loc) {
  if (!json_output) return print(loc);
  sdk::json::Value record = loc.Body.ToJSON();
  // The record holds a copy of the name, which may be as large as the
  // answer: one copy is enough.
  std::string().swap(loc.Body.Name);
  // An absent list is written as null and an empty one as []. Records already read and items still
  // in the text both count: no records but a Left.count of 2 is not empty. Testing absent first
  // keeps an unset optional from being dereferenced.
  const bool absent = !loc.Body.LocalConnectionLocations;
  const bool empty = absent || (loc.Body.LocalConnectionLocations->empty() && loc.Left.count == 0);
  utils::WriteJSONWithList<Local>(
      record, models::LocationDetail::kListMember, absent, empty,
      [&loc](const auto& show) { ForEachLocal(loc, show); }, UI);
}

void Locations::print(const client::locations::ListedLocationDetail& loc) {
  // The record's own table, written from its texts without a copy of them:
  // a name may be as large as the answer.
  std::string details;
  sdk::terminal::RecordTable({localName, localType, ""})
      .Append(details, {loc.Body.Name, loc.Body.Type, ""});
  UI.Writer().write(details.data(), static_cast<std::streamsize>(details.size()));
  UI.Writer().flush();
  details = std::string();

  UI.Table({"Local Connection Locations:", ""})->Print();

  if (!loc.Body.LocalConnectionLocations) return;
  auto locals = UI.Table({"", ""});
  ForEachLocal(loc, [&](const std::optional<Local>& local) {
    if (!local) return;
    // These are the labels and values added in the second pass, so a change to the rows has to be
    // made in both.
    locals->Measure({localName, local->Name});
    locals->Measure({localType, local->Type});
  });
  std::size_t rows = 0;
  ForEachLocal(loc, [&](const std::optional<Local>& local) {
    if (!local) return;
    locals->Add({localName, local->Name});
    locals->Add({localType, local->Type});
    locals->Add({"", ""});
    // Each location takes three rows, so the count can step over 1024: 341 locations make 1023
    // rows, and the 342nd brings 1026 and the print. Hence >= and not ==.
    if ((rows += 3) >= kRowsAtOnce) {
      locals->Print();
      rows = 0;
    }
  });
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
  utils::Listing<models::Locations> collected;
  auto fetch =
      [this](const std::string& start) -> sdk::errors::Result<utils::Page<models::Locations>> {
    auto result = Client->ListLocations({.Start = start});
    if (!result.ok()) return {{}, result.err};
    return {utils::PageOfListed<models::Locations>(result.value), nullptr};
  };
  // An error on the third page shows nothing of the first two. CollectPages has itself printed the
  // message for a failed fetch, so the error is only passed on.
  if (auto err = utils::CollectPages(UI, T("Failed to list Transit Service locations."), fetch,
                                     collected)) {
    return err;
  }
  // JSON is tested before emptiness, so an empty listing gives [] in JSON mode and not a sentence.
  if (json_output) {
    utils::WriteJSONList(collected, UI, models::members::JSONWriter<models::Locations>());
  } else if (collected.empty()) {
    UI.Say(T("No Transit Service locations were found."));
  } else {
    auto table = UI.Table({locationName, locationType});
    collected.ForEach([&](const std::optional<models::Locations>& loc) {
      if (loc) table->Measure({loc->Name, loc->Type});
    });
    std::size_t rows = 0;
    collected.ForEach([&](const std::optional<models::Locations>& loc) {
      if (!loc) return;
      table->Add({loc->Name, loc->Type});
      // Here a location is one row: 2500 of them print as 1024, 1024 and, by the Print after the
      // loop, 452.
      if (++rows >= kRowsAtOnce) {
        table->Print();
        rows = 0;
      }
    });
    table->Print();
  }
  return nullptr;
}

sdk::errors::Err Locations::Get(cli::Context& c) {
  // Checked before anything is printed or requested, and Args()[0] below relies on it; two names
  // fail just as none does.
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
  auto result = Client->ListLocationsName({.Name = name});
  if (!result.ok()) {
    UI.Failed(T("Failed to retrieve information for the given location."));
    return utils::FailGotError(result.err, UI);
  }
  show(json_output, result.value);
  return nullptr;
}

actionMap getLocationsMap(sdk::plugin_runtime::PluginContext& context, sdk::terminal::UI& ui) {
  // Turns a member function into an action. The action holds context and ui by reference, so both
  // must outlive the map, but copies operation, since run's parameter is gone by the time the
  // action is called.
  auto run = [&context, &ui](sdk::errors::Err (Locations::*operation)(cli::Context&)) {
    return [&context, &ui, operation](cli::Context& c) {
      Locations command = NewLocations(ui, context);
      return (command.*operation)(c);
    };
  };
  return {{"locations", run(&Locations::List)}, {"location", run(&Locations::Get)}};
}

}  // namespace plugin::commands::locations
