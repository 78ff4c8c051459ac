#include "plugin/commands/gateways/gateways.h"

#include "models/members.h"
#include "plugin/tgerrors/errors.h"
#include "plugin/tgi18n/i18n.h"
#include "plugin/utils/paging.h"
#include "plugin/utils/utils.h"
#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/terminal/printable.h"
#include "sdk/halvex/terminal/table.h"

namespace plugin::commands::gateways {

using tgi18n::T;

// These are read each time a GatewayTable is built, so they must be translated by then.
std::string gwID, gwCRN, gwName, gwGlobal, gwLocation, gwCreated, gwRsGrpID, gwStatus;

void InitLabels() {
  gwID = T("GatewayID");
  gwCRN = T("CRN");
  gwName = T("Name");
  gwGlobal = T("Global");
  gwLocation = T("Location");
  gwCreated = T("Created");
  gwRsGrpID = T("Resource Group ID");
  gwStatus = T("Status");
}

namespace {

// The progress values with the gateway id from the command line.
nlohmann::json WithGateway(sdk::plugin_runtime::PluginContext& context, const std::string& id) {
  auto data = utils::WhoData(context);
  data["GatewayID"] = sdk::terminal::EntityNameColor(sdk::terminal::Printable(id));
  return data;
}

// The gateway's table, made ready once for every record of a listing.
class GatewayTable {
 public:
  // Append passes its values in this same order; a label added or moved here needs the same change
  // there.
  GatewayTable()
      : rows_({gwID, gwCRN, gwName, gwGlobal, gwLocation, gwCreated, gwRsGrpID, gwStatus}) {}

  void Append(std::string& out, const models::Gateway& gw) {
    // The date helper appends to the string, so without this the dates of earlier records would
    // pile up in front of the current one. Changing this buffer is also why Append is not const.
    created_.clear();
    utils::AppendHumanizedDate(created_, gw.CreatedAt);
    // A gateway without a resource group gets an empty cell, and the pointer is not followed.
    rows_.Append(out, {gw.ID, gw.Crn, gw.Name, utils::Booltoa(gw.Global), gw.Location, created_,
                       gw.ResourceGroup ? gw.ResourceGroup->ID : std::string_view(), gw.Status});
  }

 private:
  sdk::terminal::RecordTable rows_;
  // The creation date's text; its buffer serves record after record.
  std::string created_;
};

}  // namespace

Gateway::Gateway(sdk::terminal::UI& ui, sdk::plugin_runtime::PluginContext& context,
                 std::unique_ptr<client::gateway::GatewayClient> client)
    : UI(ui), Context(context), Client(std::move(client)) {}

Gateway NewGateway(sdk::terminal::UI& ui, sdk::plugin_runtime::PluginContext& context) {
  return Gateway(ui, context, client::gateway::NewClient(context, nullptr, utils::GetEndpoint()));
}

void Gateway::show(bool json_output, const models::Gateway& gw) {
  if (json_output) {
    utils::WriteJSON(gw.ToJSON(), UI);
  } else {
    print(UI.Writer(), gw);
  }
}

void Gateway::print(std::ostream& out, const models::Gateway& gw) {
  std::string text;
  // A single record gets a table of its own; the text is complete before it is written and
  // flushed.
  GatewayTable().Append(text, gw);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
}

sdk::errors::Err Gateway::List(cli::Context& c) {
  bool json_output = utils::GetOutputJSON(c);
  if (!json_output) {
    UI.Say(T("Listing Gateways under account {{.AccountName}} as user {{.Username}}...",
             utils::WhoData(Context)));
  }
  utils::Listing<models::Gateway> collected;
  auto fetch =
      [this](const std::string& start) -> sdk::errors::Result<utils::Page<models::Gateway>> {
    // Every page asks with a present limit of 0: the service's default size.
    auto result = Client->ListTransitGateways({.Limit = 0, .Start = start});
    if (!result.ok()) return {{}, result.err};
    return {utils::PageOfListed<models::Gateway>(result.value), nullptr};
  };
  if (auto err = utils::CollectPages(UI, T("Failed to List Gateways."), fetch, collected)) {
    return err;
  }
  if (json_output) {
    utils::WriteJSONList(collected, UI, models::members::JSONWriter<models::Gateway>());
  } else if (collected.empty()) {
    UI.Say(T("No Gateways were found."));
  } else {
    GatewayTable table;
    utils::WriteItemTables(collected, UI, [&table](std::string& out, const models::Gateway& gw) {
      table.Append(out, gw);
    });
  }
  return nullptr;
}

sdk::errors::Err Gateway::Get(cli::Context& c) {
  if (c.Args().size() != 1) return tgerrors::NewMissingInputError("GATEWAY_ID");
  const std::string& id = c.Args()[0];
  bool json_output = utils::GetOutputJSON(c);
  if (!json_output) {
    UI.Say(
        T("Listing Gateway for GatewayID:{{.GatewayID}} under account {{.AccountName}} as user "
          "{{.Username}}...",
          WithGateway(Context, id)));
  }
  auto result = Client->GetTransitGatewaysID({.ID = id});
  if (!result.ok()) return utils::FailGotError(result.err, UI);
  show(json_output, result.value.Payload);
  return nullptr;
}

sdk::errors::Err Gateway::Create(cli::Context& c) {
  // The options are all read before any is judged, so that the checks below can name the missing
  // ones together.
  auto global = utils::GetGlobal(c);
  auto location = utils::GetLocation(c);
  auto name = utils::GetName(c);
  auto group = utils::GetResourceGroupID(c);
  bool json_output = utils::GetOutputJSON(c);
  // A --global text that is no boolean word is an error of its own.
  if (c.IsSet("global") && !global.ok()) return global.err;
  // Gathers each absent option for a single error. With only --name given, the list is global,
  // location, resource_group_id, in that order. For global the test is IsSet, since a value that
  // was given but is unreadable has already returned above.
  std::vector<std::string> missing;
  if (!c.IsSet("global")) missing.push_back("global");
  if (!location.ok()) missing.push_back("location");
  if (!name.ok()) missing.push_back("name");
  if (!group.ok()) missing.push_back("resource_group_id");
  if (!missing.empty()) return tgerrors::NewMissingMultipleFlagsError(missing);

  if (!json_output) {
    UI.Say(T("Creating Gateway under account {{.AccountName}} as user {{.Username}}...",
             utils::WhoData(Context)));
  }
  client::gateway::PostTransitGatewaysParams params;
  // Past the checks each of these results is ok, so its value can be taken without a further test.
  params.Body.Global = global.value;
  params.Body.Location = location.value;
  params.Body.Name = name.value;
  params.Body.ResourceGroup =
      client::gateway::PostTransitGatewaysParamsBodyResourceGroup{group.value};
  auto result = Client->PostTransitGateways(params);
  if (!result.ok()) return utils::FailGotError(result.err, UI);
  show(json_output, result.value.Payload);
  return nullptr;
}

sdk::errors::Err Gateway::Set(cli::Context& c) {
  if (c.Args().size() != 1) return tgerrors::NewMissingInputError("GATEWAY_ID");
  const std::string& id = c.Args()[0];
  auto global = utils::GetGlobal(c);
  auto name = utils::GetName(c);
  bool json_output = utils::GetOutputJSON(c);
  // An update needs a name or a global setting. With an unreadable --global and no name, IsSet
  // lets this check pass, and the next line returns the more precise error about the value.
  if (!c.IsSet("global") && !name.ok()) return tgerrors::NewAtLeastOneFlagsError("name", "global");
  if (c.IsSet("global") && !global.ok()) return global.err;

  if (!json_output) {
    UI.Say(
        T("Updating Gateway {{.GatewayID}} under account {{.AccountName}} as user "
          "{{.Username}}...",
          WithGateway(Context, id)));
  }
  client::gateway::PatchTransitGatewaysIDParams params;
  params.ID = id;
  // Global is assigned only when the option was given; otherwise the field keeps the state the
  // params were created with, and a false that nobody asked for is not put in.
  if (c.IsSet("global")) params.Body.Global = global.value;
  // Without a usable --name the field is set to an empty text, which happens only when --global
  // was given.
  params.Body.Name = name.ok() ? name.value : "";
  auto result = Client->PatchTransitGatewaysID(params);
  if (!result.ok()) return utils::FailGotError(result.err, UI);
  show(json_output, result.value.Payload);
  return nullptr;
}

sdk::errors::Err Gateway::Delete(cli::Context& c) {
  if (c.Args().size() != 1) return tgerrors::NewMissingInputError("GATEWAY_ID");
  const std::string& id = c.Args()[0];
  // Only -f goes past the question. A prompt that fails gives status 1; an answer other than yes
  // prints "Aborted." and returns without an error, before anything is sent.
  if (!c.Bool("f")) {
    auto confirmed = UI.Confirm(
        T("This will delete Gateway {{.GatewayID}} and cannot be undone. Continue [y/N] ?",
          {{"GatewayID", sdk::terminal::Printable(id)}}));
    if (!confirmed.ok()) return cli::NewExitError(sdk::errors::TextOf(confirmed.err), 1);
    if (!confirmed.value) {
      UI.Say(T("Aborted."));
      return nullptr;
    }
  }
  // This line is printed in any case, as Delete has no JSON mode.
  UI.Say(
      T("Deleting Gateway {{.GatewayID}} under account {{.AccountName}} as user "
        "{{.Username}}...",
        WithGateway(Context, id)));
  auto result = Client->DeleteTransitGatewaysID({.ID = id});
  if (!result.ok()) return utils::FailGotError(result.err, UI);
  UI.Ok();
  UI.Say(T("Gateway {{.GatewayID}} is deleted.", {{"GatewayID", sdk::terminal::Printable(id)}}));
  return nullptr;
}

actionMap getGatewayMap(sdk::plugin_runtime::PluginContext& context, sdk::terminal::UI& ui) {
  // Wraps a member function as an action that builds its Gateway on each call. Since ActionWrapper
  // checks the login before it calls the action, the client is not created for a user who is not
  // logged in. The captured references must outlive the map's entries.
  auto run = [&context, &ui](sdk::errors::Err (Gateway::*operation)(cli::Context&)) {
    return [&context, &ui, operation](cli::Context& c) {
      Gateway command = NewGateway(ui, context);
      return (command.*operation)(c);
    };
  };
  // Each key has to match a command's Name in the metadata table, or that command ends up with an
  // empty action.
  return {{"gateways", run(&Gateway::List)},
          {"gateway", run(&Gateway::Get)},
          {"gateway-create", run(&Gateway::Create)},
          {"gateway-delete", run(&Gateway::Delete)},
          {"gateway-update", run(&Gateway::Set)}};
}

}  // namespace plugin::commands::gateways
