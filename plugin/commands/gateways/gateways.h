// The gateway commands: gateways, gateway, gateway-create, gateway-update,
// gateway-delete.
#pragma once

#include <memory>
#include <string>

#include "client/gateway/gateway.h"
#include "plugin/commands/commands.h"

namespace commands::gateways {

// Row labels of the gateway view, translated once at start.
extern std::string gwID, gwCRN, gwName, gwGlobal, gwLocation, gwCreated, gwRsGrpID, gwStatus;
void InitLabels();

class Gateway {
 public:
  Gateway(terminal::UI& ui, plugin::PluginContext& context,
          std::unique_ptr<gateway::GatewayClient> client);

  errors::Err List(cli::Context& c);
  errors::Err Get(cli::Context& c);
  errors::Err Create(cli::Context& c);
  errors::Err Set(cli::Context& c);
  errors::Err Delete(cli::Context& c);

  terminal::UI& UI;
  plugin::PluginContext& Context;
  std::unique_ptr<gateway::GatewayClient> Client;

 private:
  // The record as JSON in JSON mode, else as a table.
  void show(bool json_output, const models::Gateway& gw);
  void print(const models::Gateway& gw);
};

// The command object over the service at GetEndpoint().
Gateway NewGateway(terminal::UI& ui, plugin::PluginContext& context);

actionMap getGatewayMap(plugin::PluginContext& context, terminal::UI& ui);

}  // namespace commands::gateways
