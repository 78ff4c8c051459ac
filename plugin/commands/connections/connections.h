// The connection commands: connections, connection, connection-create,
// connection-update, connection-delete.
#pragma once

#include <memory>
#include <string>

#include "client/connection/connection.h"
#include "plugin/commands/commands.h"

namespace commands::connections {

// Row labels of the connection view, translated once at start.
extern std::string gwCName, gwCNwID, gwCNwType, gwCID, gwCStatus;
void InitLabels();

class Connection {
 public:
  Connection(terminal::UI& ui, plugin::PluginContext& context,
             std::unique_ptr<connection::ConnectionClient> client);

  errors::Err List(cli::Context& c);
  errors::Err Get(cli::Context& c);
  errors::Err Create(cli::Context& c);
  errors::Err Set(cli::Context& c);
  errors::Err Delete(cli::Context& c);

  terminal::UI& UI;
  plugin::PluginContext& Context;
  std::unique_ptr<connection::ConnectionClient> Client;

 private:
  // The record as JSON in JSON mode, else as a table.
  void show(bool json_output, const models::Connection& gwc);
  void print(const models::Connection& gwc);
};

Connection NewConnection(terminal::UI& ui, plugin::PluginContext& context);

actionMap getConnectionMap(plugin::PluginContext& context, terminal::UI& ui);

}  // namespace commands::connections
