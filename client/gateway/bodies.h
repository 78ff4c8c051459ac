// The request bodies of the gateway operations.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "models/decode.h"
#include "models/validation.h"
#include "sdk/common/errors/error.h"
#include "sdk/common/json/writer.h"

namespace gateway {

struct PostTransitGatewaysParamsBodyResourceGroup {
  std::string ID;

  // A non-empty id must be a UUID (body.resource_group.id).
  errors::Err Validate(const models::Formats& formats) const;
  // "id" left out when empty.
  json::Value ToJSON() const;
  std::string MarshalBinary() const;
  errors::Err UnmarshalBinary(std::string_view data);
  errors::Err Read(const models::decode::Node& node, std::string_view where);
};

struct PostTransitGatewaysBody {
  // Absent: left out; a present false is written.
  std::optional<bool> Global;
  std::string Location;
  std::string Name;
  std::optional<PostTransitGatewaysParamsBodyResourceGroup> ResourceGroup;

  errors::Err Validate(const models::Formats& formats) const;
  json::Value ToJSON() const;
  std::string MarshalBinary() const;
  errors::Err UnmarshalBinary(std::string_view data);
  errors::Err Read(const models::decode::Node& node, std::string_view where);
};

struct PatchTransitGatewaysIDBody {
  std::optional<bool> Global;
  std::string Name;

  // No rules.
  errors::Err Validate(const models::Formats& formats) const;
  json::Value ToJSON() const;
  std::string MarshalBinary() const;
  errors::Err UnmarshalBinary(std::string_view data);
  errors::Err Read(const models::decode::Node& node, std::string_view where);
};

}  // namespace gateway
