#include "plugin/commands/connections/connections.h"

#include "plugin/errors/errors.h"
#include "plugin/i18n/i18n.h"
#include "plugin/utils/utils.h"
#include "sdk/halvex/terminal/color.h"

namespace commands::connections {

using tgi18n::T;

std::string gwCName, gwCNwID, gwCNwType, gwCID, gwCStatus;

void InitLabels() {
  gwCName = T("Name");
  gwCNwID = T("NetworkID");
  gwCNwType = T("Network Type");
  gwCID = T("ConnectionID");
  gwCStatus = T("Status");
}

namespace {

const char* kOneArgument = "GATEWAY_ID";
const char* kTwoArguments = "GATEWAY_ID and CONNECTION_ID";

nlohmann::json WithIDs(plugin::PluginContext& context, const std::string& gateway_id,
                       const std::string& connection_id = "") {
  auto data = utils::WhoData(context);
  data["GatewayID"] = terminal::EntityNameColor(gateway_id);
  if (!connection_id.empty()) data["ConnectionID"] = terminal::EntityNameColor(connection_id);
  return data;
}

}  // namespace

Connection::Connection(terminal::UI& ui, plugin::PluginContext& context,
                       std::unique_ptr<connection::ConnectionClient> client)
    : UI(ui), Context(context), Client(std::move(client)) {}

Connection NewConnection(terminal::UI& ui, plugin::PluginContext& context) {
  return Connection(ui, context, connection::NewClient(context, nullptr, utils::GetEndpoint()));
}

void Connection::print(const models::Connection& gwc) {
  auto table = UI.Table({"", ""});
  table->Add({gwCName, gwc.Name});
  table->Add({gwCNwID, gwc.NetworkID});
  table->Add({gwCNwType, gwc.NetworkType});
  table->Add({gwCID, gwc.ID});
  table->Add({gwCStatus, gwc.Status});
  table->Print();
}

errors::Err Connection::List(cli::Context& c) {
  if (c.Args().size() != 1) return tgerrors::NewMissingInputError(kOneArgument);
  const std::string& gateway_id = c.Args()[0];
  bool json_output = utils::GetOutputJSON(c);
  if (!json_output) {
    UI.Say(
        T("Listing Connections for GatewayID:{{.GatewayID}} under account {{.AccountName}} as "
          "user {{.Username}}...",
          WithIDs(Context, gateway_id)));
  }
  std::string start;
  utils::PageTokens tokens;
  std::vector<std::optional<models::Connection>> collected;
  while (true) {
    connection::GetTransitGatewaysGatewayIDConnectionsParams params{.GatewayID = gateway_id,
                                                                    .Start = start};
    auto page = Client->GetTransitGatewaysGatewayIDConnections(params);
    if (!page.ok()) {
      UI.Failed(T("Failed to list connections"));
      return utils::FailGotError(page.err, UI);
    }
    const auto& body = page.value.Payload;
    start = utils::GetNext(body.Next ? body.Next->Href : std::nullopt);
    if (body.Connections) {
      collected.insert(collected.end(), body.Connections->begin(), body.Connections->end());
    }
    if (start.empty()) break;
    if (tokens.Repeats(start)) return utils::FailRepeatedToken(start, UI);
  }
  if (json_output) {
    json::Value list = json::Value::array();
    for (const auto& gwc : collected) list.push_back(gwc ? gwc->ToJSON() : json::Value(nullptr));
    utils::WriteJSON(list, UI);
  } else if (collected.empty()) {
    UI.Say(T("No gateway connections were found."));
  } else {
    for (const auto& gwc : collected) {
      if (gwc) print(*gwc);
    }
  }
  return nullptr;
}

errors::Err Connection::Get(cli::Context& c) {
  if (c.Args().size() != 2) return tgerrors::NewMissingInputsError(kTwoArguments);
  const std::string& gateway_id = c.Args()[0];
  const std::string& id = c.Args()[1];
  bool json_output = utils::GetOutputJSON(c);
  if (!json_output) {
    UI.Say(
        T("Listing Connection for GatewayID:{{.GatewayID}} and ConnectionID:{{.ConnectionID}} "
          "under account {{.AccountName}} as user {{.Username}}...",
          WithIDs(Context, gateway_id, id)));
  }
  auto result =
      Client->GetTransitGatewaysGatewayIDConnectionsID({.GatewayID = gateway_id, .ID = id});
  if (!result.ok()) return utils::FailGotError(result.err, UI);
  if (json_output) {
    utils::WriteJSON(result.value.Payload.ToJSON(), UI);
  } else {
    print(result.value.Payload);
  }
  return nullptr;
}

errors::Err Connection::Create(cli::Context& c) {
  if (c.Args().size() != 1) return tgerrors::NewMissingInputError(kOneArgument);
  const std::string& gateway_id = c.Args()[0];
  auto name = utils::GetName(c);
  auto network_id = utils::GetNetworkId(c);
  auto network_type = utils::GetNetworkType(c);
  bool json_output = utils::GetOutputJSON(c);
  if (!network_id.ok() && !network_type.ok()) {
    return tgerrors::NewMissingFlagsError("network_id", "network_type");
  }
  for (const auto* flag : {&name, &network_id, &network_type}) {
    if (!flag->ok()) return utils::FailWithError(errors::TextOf(flag->err), UI);
  }
  if (!json_output) {
    UI.Say(
        T("Creating Connection for GatewayID:{{.GatewayID}} under account {{.AccountName}} as "
          "user {{.Username}}...",
          WithIDs(Context, gateway_id)));
  }
  connection::PostTransitGatewaysGatewayIDConnectionsParams params;
  params.GatewayID = gateway_id;
  params.Body.Name = name.value;
  params.Body.NetworkID = network_id.value;
  params.Body.NetworkType = network_type.value;
  auto result = Client->PostTransitGatewaysGatewayIDConnections(params);
  if (!result.ok()) return utils::FailGotError(result.err, UI);
  if (json_output) {
    utils::WriteJSON(result.value.Payload.ToJSON(), UI);
  } else {
    print(result.value.Payload);
  }
  return nullptr;
}

errors::Err Connection::Set(cli::Context& c) {
  if (c.Args().size() != 2) return tgerrors::NewMissingInputsError(kTwoArguments);
  const std::string& gateway_id = c.Args()[0];
  const std::string& id = c.Args()[1];
  auto name = utils::GetName(c);
  bool json_output = utils::GetOutputJSON(c);
  if (!name.ok()) return utils::FailWithError(errors::TextOf(name.err), UI);
  if (!json_output) {
    UI.Say(
        T("Updating Connection {{.ConnectionID}} on Gateway {{.GatewayID}} under account "
          "{{.AccountName}} as user {{.Username}}...",
          WithIDs(Context, gateway_id, id)));
  }
  connection::PatchTransitGatewaysGatewayIDConnectionsIDParams params;
  params.GatewayID = gateway_id;
  params.ID = id;
  params.Body.Name = name.value;
  auto result = Client->PatchTransitGatewaysGatewayIDConnectionsID(params);
  if (!result.ok()) return utils::FailGotError(result.err, UI);
  if (json_output) {
    utils::WriteJSON(result.value.Payload.ToJSON(), UI);
  } else {
    print(result.value.Payload);
  }
  return nullptr;
}

errors::Err Connection::Delete(cli::Context& c) {
  if (c.Args().size() != 2) return tgerrors::NewMissingInputsError(kTwoArguments);
  const std::string& gateway_id = c.Args()[0];
  const std::string& id = c.Args()[1];
  if (!c.Bool("f")) {
    auto confirmed = UI.Confirm(
        T("This will delete Connection {{.ConnectionID}} and cannot be undone. Continue [y/N] ?",
          {{"ConnectionID", id}}));
    if (!confirmed.ok()) return cli::NewExitError(errors::TextOf(confirmed.err), 1);
    if (!confirmed.value) {
      UI.Say(T("Aborted."));
      return nullptr;
    }
  }
  // No blank between "Gateway" and the id: the catalogue's message reads so.
  UI.Say(
      T("Deleting Connection {{.ConnectionID}} on Gateway{{.GatewayID}} under account "
        "{{.AccountName}} as user {{.Username}}...",
        WithIDs(Context, gateway_id, id)));
  auto result =
      Client->DeleteTransitGatewaysGatewayIDConnectionsID({.GatewayID = gateway_id, .ID = id});
  if (!result.ok()) return utils::FailGotError(result.err, UI);
  UI.Ok();
  UI.Say(T("Connection {{.ConnectionID}} is deleted.", {{"ConnectionID", id}}));
  return nullptr;
}

actionMap getConnectionMap(plugin::PluginContext& context, terminal::UI& ui) {
  auto run = [&context, &ui](errors::Err (Connection::*operation)(cli::Context&)) {
    return [&context, &ui, operation](cli::Context& c) {
      Connection command = NewConnection(ui, context);
      return (command.*operation)(c);
    };
  };
  return {{"connections", run(&Connection::List)},
          {"connection", run(&Connection::Get)},
          {"connection-create", run(&Connection::Create)},
          {"connection-delete", run(&Connection::Delete)},
          {"connection-update", run(&Connection::Set)}};
}

}  // namespace commands::connections
