// A gateway as JSON text, written straight from the record: the listing
// writes thousands of them.
#pragma once

#include <string>

#include "models/gateway.h"

namespace models {

// Appends what sdk::json::AppendEncoded gives for gateway.ToJSON().
void AppendGatewayJSON(std::string& out, const Gateway& gateway, int indent, int depth);

}  // namespace models
