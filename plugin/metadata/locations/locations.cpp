/*
 * Fills the table entries of the two location commands, copying the shared output option into
 * each, so the common options must be set before Init runs.
 */
#include "plugin/metadata/locations/locations.h"

#include "plugin/metadata/common/common.h"
#include "plugin/tgi18n/i18n.h"

namespace plugin::metadata::locations {

using common::Cliprefix;
using tgi18n::T;

cli::Command CMD_LOCATIONS_GET;
cli::Command CMD_LOCATIONS_LIST;

void Init() {
  const std::string category = "Locations";
  // The name is a plain argument and so appears in the usage line but not in Flags.
  CMD_LOCATIONS_GET = {
      .Name = "location",
      .Aliases = {"loc"},
      .Category = category,
      // The misspelling is the catalogue's message id.
      .Description = T("Retrives location specific information"),
      .Usage = Cliprefix() + "location NAME [--output json]",
      .Flags = {common::OutputJSON},
  };
  // Takes no argument, just the output option.
  CMD_LOCATIONS_LIST = {
      .Name = "locations",
      .Aliases = {"locs"},
      .Category = category,
      // The trailing blank is part of the message id.
      .Description = T("Lists locations for Transit Gateway Service "),
      .Usage = Cliprefix() + "locations [--output json]",
      .Flags = {common::OutputJSON},
  };
}

}  // namespace plugin::metadata::locations
