// The gateway commands: gateways, gateway, gateway-create, gateway-update,
// gateway-delete.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "client/gateway/gateway.h"
#include "plugin/commands/commands.h"

namespace plugin::commands::gateways {

// Row labels of the gateway view, translated once at start.
extern std::string gwID, gwCRN, gwName, gwGlobal, gwLocation, gwCreated, gwRsGrpID, gwStatus;
void InitLabels();

class Gateway {
 public:
  Gateway(sdk::terminal::UI& ui, sdk::plugin_runtime::PluginContext& context,
          std::unique_ptr<client::gateway::GatewayClient> client);

  sdk::errors::Err List(cli::Context& c);
  sdk::errors::Err Get(cli::Context& c);
  sdk::errors::Err Create(cli::Context& c);
  // gateway-update; the action keeps the name the host knows it by.
  sdk::errors::Err Set(cli::Context& c);
  sdk::errors::Err Delete(cli::Context& c);

  sdk::terminal::UI& UI;
  sdk::plugin_runtime::PluginContext& Context;
  std::unique_ptr<client::gateway::GatewayClient> Client;

 private:
  // The record as JSON in JSON mode, else as a table.
  void show(bool json_output, const models::Gateway& gw);
  // The record's table, written to out.
  void print(std::ostream& out, const models::Gateway& gw);
};

// The command object over the service at GetEndpoint().
Gateway NewGateway(sdk::terminal::UI& ui, sdk::plugin_runtime::PluginContext& context);

actionMap getGatewayMap(sdk::plugin_runtime::PluginContext& context, sdk::terminal::UI& ui);

}  // namespace plugin::commands::gateways
