/*
 * Fills the table entries of the five gateway commands with their names, aliases, translated texts
 * and options. The options are copies of the common ones, so those must be set before Init runs.
 * The finished records are then copied into the full command list, which sorts them by name, so
 * the order of assignment here has no effect on it.
 */
#include "plugin/metadata/gateways/gateways.h"

#include "plugin/metadata/common/common.h"
#include "plugin/tgi18n/i18n.h"

namespace plugin::metadata::gateways {

using common::Cliprefix;
using tgi18n::T;

cli::Command CMD_GATEWAYS_LIST;
cli::Command CMD_GATEWAYS_SHOW;
cli::Command CMD_GATEWAYS_CREATE;
cli::Command CMD_GATEWAYS_DELETE;
cli::Command CMD_GATEWAYS_SET;

void Init() {
  const std::string category = "Gateways";
  // The alias sits in a list, but the conversion for the host passes on the first one alone; a
  // second alias would reach just the parser.
  CMD_GATEWAYS_LIST = {
      .Name = "gateways",
      .Aliases = {"gws"},
      .Category = category,
      .Description = T("List all Gateways"),
      .Usage = Cliprefix() + "gateways [--output json]",
      .Flags = {common::OutputJSON},
  };
  CMD_GATEWAYS_SHOW = {
      .Name = "gateway",
      .Aliases = {"gw"},
      .Category = category,
      .Description = T("View details of a Gateway"),
      .Usage = Cliprefix() + "gateway GATEWAY_ID [--output json]",
      .Flags = {common::OutputJSON},
  };
  // Name and location stand without brackets in the usage, the other three options with them. This
  // is help text: the record itself does not enforce it.
  CMD_GATEWAYS_CREATE = {
      .Name = "gateway-create",
      .Aliases = {"gwc"},
      .Category = category,
      .Description = T("Create a Gateway"),
      .Usage = Cliprefix() +
               "gateway-create --name NAME --location LOCATION [--global GLOBAL] "
               "[--resource_group_id RES_GROUP_ID] [--output json]",
      .Flags = {common::GatewayName, common::GatewayLocation, common::GatewayGlobal,
                common::GatewayResourceGroupID, common::OutputJSON},
  };
  CMD_GATEWAYS_DELETE = {
      .Name = "gateway-delete",
      .Aliases = {"gwd"},
      .Category = category,
      .Description = T("Delete a Gateway"),
      .Usage = Cliprefix() + "gateway-delete GATEWAY_ID [-f]",
      .Flags = {common::FLAG_FORCE},
  };
  // Location and resource group are missing from both the usage and Flags, so an update offers
  // just the name and the global setting.
  CMD_GATEWAYS_SET = {
      .Name = "gateway-update",
      .Aliases = {"gwu"},
      .Category = category,
      .Description = T("Update a Gateway"),
      .Usage =
          Cliprefix() + "gateway-update GATEWAY_ID [--name NAME] [--global GLOBAL] [--output json]",
      .Flags = {common::GatewayName, common::GatewayGlobal, common::OutputJSON},
  };
}

}  // namespace plugin::metadata::gateways
