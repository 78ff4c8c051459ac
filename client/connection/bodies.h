// The request bodies of the connection operations. Every member is left out
// of the JSON when its text is empty; neither body has validation rules.
#pragma once

#include <string>
#include <string_view>

#include "models/decode.h"
#include "models/validation.h"
#include "sdk/common/errors/error.h"
#include "sdk/common/json/writer.h"

namespace client::connection {

struct PostTransitGatewaysGatewayIDConnectionsBody {
  std::string Name;
  std::string NetworkID;
  std::string NetworkType;

  sdk::errors::Err Validate(const models::Formats& formats) const;
  sdk::json::Value ToJSON() const;
  std::string MarshalBinary() const;
  sdk::errors::Err UnmarshalBinary(std::string_view data);
  sdk::errors::Err Read(const models::decode::Node& node, std::string_view where);
};

struct PatchTransitGatewaysGatewayIDConnectionsIDBody {
  std::string Name;

  sdk::errors::Err Validate(const models::Formats& formats) const;
  sdk::json::Value ToJSON() const;
  std::string MarshalBinary() const;
  sdk::errors::Err UnmarshalBinary(std::string_view data);
  sdk::errors::Err Read(const models::decode::Node& node, std::string_view where);
};

}  // namespace client::connection
