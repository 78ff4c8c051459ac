// The connection commands: connections, connection, connection-create,
// connection-update, connection-delete.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "client/connection/connection.h"
#include "plugin/commands/commands.h"

namespace plugin::commands::connections {

// Row labels of the connection view, translated once at start.
extern std::string gwCName, gwCNwID, gwCNwType, gwCID, gwCStatus;
void InitLabels();

class Connection {
 public:
  Connection(sdk::terminal::UI& ui, sdk::plugin_runtime::PluginContext& context,
             std::unique_ptr<client::connection::ConnectionClient> client);

  sdk::errors::Err List(cli::Context& c);
  sdk::errors::Err Get(cli::Context& c);
  sdk::errors::Err Create(cli::Context& c);
  sdk::errors::Err Set(cli::Context& c);
  sdk::errors::Err Delete(cli::Context& c);

  sdk::terminal::UI& UI;
  sdk::plugin_runtime::PluginContext& Context;
  std::unique_ptr<client::connection::ConnectionClient> Client;

 private:
  // The record as JSON in JSON mode, else as a table.
  void show(bool json_output, const models::Connection& gwc);
  // The record's table, written to out.
  void print(std::ostream& out, const models::Connection& gwc);
};

Connection NewConnection(sdk::terminal::UI& ui, sdk::plugin_runtime::PluginContext& context);

actionMap getConnectionMap(sdk::plugin_runtime::PluginContext& context, sdk::terminal::UI& ui);

}  // namespace plugin::commands::connections
