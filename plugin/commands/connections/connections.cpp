#include "plugin/commands/connections/connections.h"

#include "models/members.h"
#include "plugin/tgerrors/errors.h"
#include "plugin/tgi18n/i18n.h"
#include "plugin/utils/paging.h"
#include "plugin/utils/utils.h"
#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/terminal/printable.h"
#include "sdk/halvex/terminal/table.h"

namespace plugin::commands::connections {

using tgi18n::T;

// These are empty until InitLabels runs; a ConnectionTable built earlier would get empty labels.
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

// Starts from the account and user values of WhoData and adds the ids under the names that the
// messages' placeholders use. The ids come from the command line, so they pass through Printable
// before the colour is put on. Without a connection id that key is left out, as List and Create
// need only the gateway.
nlohmann::json WithIDs(sdk::plugin_runtime::PluginContext& context, const std::string& gateway_id,
                       const std::string& connection_id = "") {
  auto data = utils::WhoData(context);
  data["GatewayID"] = sdk::terminal::EntityNameColor(sdk::terminal::Printable(gateway_id));
  if (!connection_id.empty()) {
    data["ConnectionID"] = sdk::terminal::EntityNameColor(sdk::terminal::Printable(connection_id));
  }
  return data;
}

// The connection's table, made ready once for every record of a listing.
class ConnectionTable {
 public:
  // The order of the labels must match the order of the values in Append, or values appear under
  // the wrong label.
  ConnectionTable() : rows_({gwCName, gwCNwID, gwCNwType, gwCID, gwCStatus}) {}

  void Append(std::string& out, const models::Connection& gwc) const {
    rows_.Append(out, {gwc.Name, gwc.NetworkID, gwc.NetworkType, gwc.ID, gwc.Status});
  }

 private:
  sdk::terminal::RecordTable rows_;
};

}  // namespace

Connection::Connection(sdk::terminal::UI& ui, sdk::plugin_runtime::PluginContext& context,
                       std::unique_ptr<client::connection::ConnectionClient> client)
    : UI(ui), Context(context), Client(std::move(client)) {}

Connection NewConnection(sdk::terminal::UI& ui, sdk::plugin_runtime::PluginContext& context) {
  return Connection(ui, context,
                    client::connection::NewClient(context, nullptr, utils::GetEndpoint()));
}

void Connection::show(bool json_output, const models::Connection& gwc) {
  if (json_output) {
    utils::WriteJSON(gwc.ToJSON(), UI);
  } else {
    print(UI.Writer(), gwc);
  }
}

void Connection::print(std::ostream& out, const models::Connection& gwc) {
  std::string text;
  // The record is first formatted into a string and then written in one piece by its length. The
  // temporary table serves this one record; List keeps a single table for all of its records.
  ConnectionTable().Append(text, gwc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
}

sdk::errors::Err Connection::List(cli::Context& c) {
  if (c.Args().size() != 1) return tgerrors::NewMissingInputError(kOneArgument);
  const std::string& gateway_id = c.Args()[0];
  bool json_output = utils::GetOutputJSON(c);
  if (!json_output) {
    UI.Say(
        T("Listing Connections for GatewayID:{{.GatewayID}} under account {{.AccountName}} as "
          "user {{.Username}}...",
          WithIDs(Context, gateway_id)));
  }
  utils::Listing<models::Connection> collected;
  auto fetch =
      [this, &gateway_id](
          const std::string& start) -> sdk::errors::Result<utils::Page<models::Connection>> {
    // No limit is ever sent: the first request has no query at all.
    auto result =
        Client->ListTransitGatewaysGatewayIDConnections({.GatewayID = gateway_id, .Start = start});
    if (!result.ok()) return {{}, result.err};
    return {utils::PageOfListed<models::Connection>(result.value), nullptr};
  };
  // The id lacks the catalogue's final period, so it is shown as written.
  if (auto err = utils::CollectPages(UI, T("Failed to list connections"), fetch, collected)) {
    return err;
  }
  if (json_output) {
    utils::WriteJSONList(collected, UI, models::members::JSONWriter<models::Connection>());
  } else if (collected.empty()) {
    UI.Say(T("No gateway connections were found."));
  } else {
    const ConnectionTable table;
    utils::WriteItemTables(
        collected, UI,
        [&table](std::string& out, const models::Connection& gwc) { table.Append(out, gwc); });
  }
  return nullptr;
}

sdk::errors::Err Connection::Get(cli::Context& c) {
  // Both ids are positional, the gateway first and the connection second; swapping them would
  // address the wrong record.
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
  show(json_output, result.value.Payload);
  return nullptr;
}

sdk::errors::Err Connection::Create(cli::Context& c) {
  if (c.Args().size() != 1) return tgerrors::NewMissingInputError(kOneArgument);
  const std::string& gateway_id = c.Args()[0];
  auto name = utils::GetName(c);
  auto network_id = utils::GetNetworkId(c);
  auto network_type = utils::GetNetworkType(c);
  bool json_output = utils::GetOutputJSON(c);
  // When both network options fail, one error names the two together. If just one fails, the loop
  // below reports it by its own text.
  if (!network_id.ok() && !network_type.ok()) {
    return tgerrors::NewMissingFlagsError("network_id", "network_type");
  }
  // The first failure in this order ends the command. With name and network_id both missing but
  // network_type given, only the name is reported; no request has been sent yet.
  for (const auto* flag : {&name, &network_id, &network_type}) {
    if (!flag->ok())
      return utils::FailWithError(sdk::terminal::Printable(sdk::errors::TextOf(flag->err)), UI);
  }
  if (!json_output) {
    UI.Say(
        T("Creating Connection for GatewayID:{{.GatewayID}} under account {{.AccountName}} as "
          "user {{.Username}}...",
          WithIDs(Context, gateway_id)));
  }
  client::connection::PostTransitGatewaysGatewayIDConnectionsParams params;
  params.GatewayID = gateway_id;
  // The values may be read here because the loop above returned on any result that was not ok.
  params.Body.Name = name.value;
  params.Body.NetworkID = network_id.value;
  params.Body.NetworkType = network_type.value;
  auto result = Client->PostTransitGatewaysGatewayIDConnections(params);
  if (!result.ok()) return utils::FailGotError(result.err, UI);
  show(json_output, result.value.Payload);
  return nullptr;
}

sdk::errors::Err Connection::Set(cli::Context& c) {
  if (c.Args().size() != 2) return tgerrors::NewMissingInputsError(kTwoArguments);
  const std::string& gateway_id = c.Args()[0];
  const std::string& id = c.Args()[1];
  auto name = utils::GetName(c);
  bool json_output = utils::GetOutputJSON(c);
  // The name is the only field this command changes, so it is required, and the check comes before
  // the progress line and the request.
  if (!name.ok())
    return utils::FailWithError(sdk::terminal::Printable(sdk::errors::TextOf(name.err)), UI);
  if (!json_output) {
    UI.Say(
        T("Updating Connection {{.ConnectionID}} on Gateway {{.GatewayID}} under account "
          "{{.AccountName}} as user {{.Username}}...",
          WithIDs(Context, gateway_id, id)));
  }
  client::connection::PatchTransitGatewaysGatewayIDConnectionsIDParams params;
  params.GatewayID = gateway_id;
  params.ID = id;
  params.Body.Name = name.value;
  auto result = Client->PatchTransitGatewaysGatewayIDConnectionsID(params);
  if (!result.ok()) return utils::FailGotError(result.err, UI);
  show(json_output, result.value.Payload);
  return nullptr;
}

sdk::errors::Err Connection::Delete(cli::Context& c) {
  if (c.Args().size() != 2) return tgerrors::NewMissingInputsError(kTwoArguments);
  const std::string& gateway_id = c.Args()[0];
  const std::string& id = c.Args()[1];
  // With -f the question is skipped. Otherwise a failed prompt ends with status 1, while a plain
  // refusal prints "Aborted." and returns no error. In both cases the delete request is never
  // sent.
  if (!c.Bool("f")) {
    auto confirmed = UI.Confirm(
        T("This will delete Connection {{.ConnectionID}} and cannot be undone. Continue [y/N] ?",
          {{"ConnectionID", sdk::terminal::Printable(id)}}));
    if (!confirmed.ok()) return cli::NewExitError(sdk::errors::TextOf(confirmed.err), 1);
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
  // The OK and the closing message come only after the service has accepted the deletion; a
  // failure returns before them.
  if (!result.ok()) return utils::FailGotError(result.err, UI);
  UI.Ok();
  UI.Say(T("Connection {{.ConnectionID}} is deleted.",
           {{"ConnectionID", sdk::terminal::Printable(id)}}));
  return nullptr;
}

actionMap getConnectionMap(sdk::plugin_runtime::PluginContext& context, sdk::terminal::UI& ui) {
  // Turns a member function into an action. The Connection and its client are made when the
  // command runs, not when the map is built, so building the application creates no client. The
  // lambdas refer to context and ui, which must live as long as the map's entries.
  auto run = [&context, &ui](sdk::errors::Err (Connection::*operation)(cli::Context&)) {
    return [&context, &ui, operation](cli::Context& c) {
      Connection command = NewConnection(ui, context);
      return (command.*operation)(c);
    };
  };
  // The keys must equal the command names in the metadata table, because createActionCommands
  // finds the action by that name; aliases are not looked up here.
  return {{"connections", run(&Connection::List)},
          {"connection", run(&Connection::Get)},
          {"connection-create", run(&Connection::Create)},
          {"connection-delete", run(&Connection::Delete)},
          {"connection-update", run(&Connection::Set)}};
}

}  // namespace plugin::commands::connections
