/*
 * Declares the two location command records, which stay empty until Init assigns them.
 */
#pragma once

#include "plugin/cli/command.h"

namespace plugin::metadata::locations {

extern cli::Command CMD_LOCATIONS_GET;
extern cli::Command CMD_LOCATIONS_LIST;

// After metadata::common::Init.
void Init();

}  // namespace plugin::metadata::locations
