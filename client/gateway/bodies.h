// The request bodies of the gateway operations.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "models/decode.h"
#include "models/validation.h"
#include "sdk/common/errors/error.h"
#include "sdk/common/json/writer.h"

namespace client::gateway {

struct PostTransitGatewaysParamsBodyResourceGroup {
  std::string ID;

  // A non-empty id must be a UUID (body.resource_group.id).
  sdk::errors::Err Validate(const models::Formats& formats) const;
  // "id" left out when empty.
  sdk::json::Value ToJSON() const;
  std::string MarshalBinary() const;
  sdk::errors::Err UnmarshalBinary(std::string_view data);
  sdk::errors::Err Read(const models::decode::Node& node, std::string_view where);
};

struct PostTransitGatewaysBody {
  // Absent: left out; a present false is written.
  std::optional<bool> Global;
  std::string Location;
  std::string Name;
  std::optional<PostTransitGatewaysParamsBodyResourceGroup> ResourceGroup;

  sdk::errors::Err Validate(const models::Formats& formats) const;
  sdk::json::Value ToJSON() const;
  std::string MarshalBinary() const;
  sdk::errors::Err UnmarshalBinary(std::string_view data);
  sdk::errors::Err Read(const models::decode::Node& node, std::string_view where);
};

struct PatchTransitGatewaysIDBody {
  std::optional<bool> Global;
  std::string Name;

  // No rules.
  sdk::errors::Err Validate(const models::Formats& formats) const;
  sdk::json::Value ToJSON() const;
  std::string MarshalBinary() const;
  sdk::errors::Err UnmarshalBinary(std::string_view data);
  sdk::errors::Err Read(const models::decode::Node& node, std::string_view where);
};

}  // namespace client::gateway
