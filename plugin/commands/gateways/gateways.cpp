#include "plugin/commands/gateways/gateways.h"

#include "plugin/errors/errors.h"
#include "plugin/i18n/i18n.h"
#include "plugin/utils/utils.h"
#include "sdk/halvex/terminal/color.h"

namespace commands::gateways {

using tgi18n::T;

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
nlohmann::json WithGateway(plugin::PluginContext& context, const std::string& id) {
  auto data = utils::WhoData(context);
  data["GatewayID"] = terminal::EntityNameColor(id);
  return data;
}

}  // namespace

Gateway::Gateway(terminal::UI& ui, plugin::PluginContext& context,
                 std::unique_ptr<gateway::GatewayClient> client)
    : UI(ui), Context(context), Client(std::move(client)) {}

Gateway NewGateway(terminal::UI& ui, plugin::PluginContext& context) {
  return Gateway(ui, context, gateway::NewClient(context, nullptr, utils::GetEndpoint()));
}

void Gateway::print(const models::Gateway& gw) {
  auto table = UI.Table({"", ""});
  table->Add({gwID, gw.ID});
  table->Add({gwCRN, gw.Crn});
  table->Add({gwName, gw.Name});
  table->Add({gwGlobal, utils::Booltoa(gw.Global)});
  table->Add({gwLocation, gw.Location});
  table->Add({gwCreated, utils::HumanizeDate(gw.CreatedAt.String())});
  table->Add({gwRsGrpID, gw.ResourceGroup ? gw.ResourceGroup->ID : ""});
  table->Add({gwStatus, gw.Status});
  table->Print();
}

errors::Err Gateway::List(cli::Context& c) {
  bool json_output = utils::GetOutputJSON(c);
  if (!json_output) {
    UI.Say(T("Listing Gateways under account {{.AccountName}} as user {{.Username}}...",
             utils::WhoData(Context)));
  }
  std::string start;
  const std::int32_t limit = 0;
  utils::PageTokens tokens;
  std::vector<std::optional<models::Gateway>> collected;
  while (true) {
    gateway::GetTransitGatewaysParams params{.Limit = limit, .Start = start};
    auto page = Client->GetTransitGateways(params);
    if (!page.ok()) {
      UI.Failed(T("Failed to List Gateways."));
      return utils::FailGotError(page.err, UI);
    }
    const auto& body = page.value.Payload;
    start = utils::GetNext(body.Next ? body.Next->Href : std::nullopt);
    if (body.TransitGateways) {
      collected.insert(collected.end(), body.TransitGateways->begin(), body.TransitGateways->end());
    }
    if (start.empty()) break;
    if (tokens.Repeats(start)) return utils::FailRepeatedToken(start, UI);
  }
  if (json_output) {
    json::Value list = json::Value::array();
    for (const auto& gw : collected) list.push_back(gw ? gw->ToJSON() : json::Value(nullptr));
    utils::WriteJSON(list, UI);
  } else if (collected.empty()) {
    UI.Say(T("No Gateways were found."));
  } else {
    for (const auto& gw : collected) {
      if (gw) print(*gw);
    }
  }
  return nullptr;
}

errors::Err Gateway::Get(cli::Context& c) {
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
  if (json_output) {
    utils::WriteJSON(result.value.Payload.ToJSON(), UI);
  } else {
    print(result.value.Payload);
  }
  return nullptr;
}

errors::Err Gateway::Create(cli::Context& c) {
  auto global = utils::GetGlobal(c);
  auto location = utils::GetLocation(c);
  auto name = utils::GetName(c);
  auto group = utils::GetResourceGroupID(c);
  bool json_output = utils::GetOutputJSON(c);
  // A --global text that is no boolean word is an error of its own.
  if (c.IsSet("global") && !global.ok()) return global.err;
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
  gateway::PostTransitGatewaysParams params;
  params.Body.Global = global.value;
  params.Body.Location = location.value;
  params.Body.Name = name.value;
  params.Body.ResourceGroup = gateway::PostTransitGatewaysParamsBodyResourceGroup{group.value};
  auto result = Client->PostTransitGateways(params);
  if (!result.ok()) return utils::FailGotError(result.err, UI);
  if (json_output) {
    utils::WriteJSON(result.value.Payload.ToJSON(), UI);
  } else {
    print(result.value.Payload);
  }
  return nullptr;
}

errors::Err Gateway::Set(cli::Context& c) {
  if (c.Args().size() != 1) return tgerrors::NewMissingInputError("GATEWAY_ID");
  const std::string& id = c.Args()[0];
  auto global = utils::GetGlobal(c);
  auto name = utils::GetName(c);
  bool json_output = utils::GetOutputJSON(c);
  if (!c.IsSet("global") && !name.ok()) return tgerrors::NewAtLeastOneFlagsError("name", "global");
  if (c.IsSet("global") && !global.ok()) return global.err;

  if (!json_output) {
    UI.Say(
        T("Updating Gateway {{.GatewayID}} under account {{.AccountName}} as user "
          "{{.Username}}...",
          WithGateway(Context, id)));
  }
  gateway::PatchTransitGatewaysIDParams params;
  params.ID = id;
  if (c.IsSet("global")) params.Body.Global = global.value;
  params.Body.Name = name.ok() ? name.value : "";
  auto result = Client->PatchTransitGatewaysID(params);
  if (!result.ok()) return utils::FailGotError(result.err, UI);
  if (json_output) {
    utils::WriteJSON(result.value.Payload.ToJSON(), UI);
  } else {
    print(result.value.Payload);
  }
  return nullptr;
}

errors::Err Gateway::Delete(cli::Context& c) {
  if (c.Args().size() != 1) return tgerrors::NewMissingInputError("GATEWAY_ID");
  const std::string& id = c.Args()[0];
  if (!c.Bool("f")) {
    auto confirmed = UI.Confirm(
        T("This will delete Gateway {{.GatewayID}} and cannot be undone. Continue [y/N] ?",
          {{"GatewayID", id}}));
    if (!confirmed.ok()) return cli::NewExitError(errors::TextOf(confirmed.err), 1);
    if (!confirmed.value) {
      UI.Say(T("Aborted."));
      return nullptr;
    }
  }
  UI.Say(
      T("Deleting Gateway {{.GatewayID}} under account {{.AccountName}} as user "
        "{{.Username}}...",
        WithGateway(Context, id)));
  auto result = Client->DeleteTransitGatewaysID({.ID = id});
  if (!result.ok()) return utils::FailGotError(result.err, UI);
  UI.Ok();
  UI.Say(T("Gateway {{.GatewayID}} is deleted.", {{"GatewayID", id}}));
  return nullptr;
}

actionMap getGatewayMap(plugin::PluginContext& context, terminal::UI& ui) {
  auto run = [&context, &ui](errors::Err (Gateway::*operation)(cli::Context&)) {
    return [&context, &ui, operation](cli::Context& c) {
      Gateway command = NewGateway(ui, context);
      return (command.*operation)(c);
    };
  };
  return {{"gateways", run(&Gateway::List)},
          {"gateway", run(&Gateway::Get)},
          {"gateway-create", run(&Gateway::Create)},
          {"gateway-delete", run(&Gateway::Delete)},
          {"gateway-update", run(&Gateway::Set)}};
}

}  // namespace commands::gateways
