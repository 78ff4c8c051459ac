/*
 * Fills the table entries of the five connection commands: their names, aliases, translated
 * descriptions, usage lines and options. Init copies the shared options and calls Cliprefix for
 * each usage line, so the common options must be set first. Until it runs, the commands are empty
 * records.
 */
#include "plugin/metadata/connections/connections.h"

#include "plugin/metadata/common/common.h"
#include "plugin/tgi18n/i18n.h"

namespace plugin::metadata::connections {

using common::Cliprefix;
using tgi18n::T;

cli::Command CMD_CONNECTIONS_LIST;
cli::Command CMD_CONNECTIONS_SHOW;
cli::Command CMD_CONNECTIONS_CREATE;
cli::Command CMD_CONNECTIONS_DELETE;
cli::Command CMD_CONNECTIONS_SET;

void Init() {
  const std::string category = "Connections";
  // The usage line and Flags are written separately, so an option added to one has to be added to
  // the other. Brackets in the usage mark what may be left out.
  CMD_CONNECTIONS_LIST = {
      .Name = "connections",
      .Aliases = {"cs"},
      .Category = category,
      .Description = T("List all Connections"),
      .Usage = Cliprefix() + "connections GATEWAY_ID [--output json]",
      .Flags = {common::OutputJSON},
  };
  CMD_CONNECTIONS_SHOW = {
      .Name = "connection",
      .Aliases = {"c"},
      .Category = category,
      .Description = T("View details of a Connection"),
      .Usage = Cliprefix() + "connection GATEWAY_ID CONNECTION_ID [--output json]",
      .Flags = {common::OutputJSON},
  };
  // The three options without brackets are still ordinary flags in this table; nothing here marks
  // them as required.
  CMD_CONNECTIONS_CREATE = {
      .Name = "connection-create",
      .Aliases = {"cc"},
      .Category = category,
      .Description = T("Create a Connection"),
      .Usage = Cliprefix() +
               "connection-create GATEWAY_ID --name NAME --network_id NETWORK_ID --network_type "
               "NETWORK_TYPE [--output json]",
      .Flags = {common::ConnectionName, common::ConnectionNetworkID, common::ConnectionNetworkType,
                common::OutputJSON},
  };
  // Takes -f and no output option, unlike the other four.
  CMD_CONNECTIONS_DELETE = {
      .Name = "connection-delete",
      .Aliases = {"cd"},
      .Category = category,
      .Description = T("Delete a Connection"),
      .Usage = Cliprefix() + "connection-delete GATEWAY_ID CONNECTION_ID [-f]",
      .Flags = {common::FLAG_FORCE},
  };
  // Offers the name but neither network option, so those two are accepted at creation and not on
  // update.
  CMD_CONNECTIONS_SET = {
      .Name = "connection-update",
      .Aliases = {"cu"},
      .Category = category,
      .Description = T("Update a Connection"),
      .Usage =
          Cliprefix() + "connection-update GATEWAY_ID CONNECTION_ID [--name NAME] [--output json]",
      .Flags = {common::ConnectionName, common::OutputJSON},
  };
}

}  // namespace plugin::metadata::connections
