// A transit gateway and its resource group, as the service sends them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "models/date_time.h"
#include "models/decode.h"
#include "models/members.h"
#include "models/validation.h"
#include "sdk/common/errors/error.h"
#include "sdk/common/json/writer.h"

namespace models {

struct GatewayResourceGroup {
  std::string Href;
  std::string ID;

  sdk::errors::Err Validate(const Formats& formats) const;
  sdk::json::Value ToJSON() const;
  std::string MarshalBinary() const;
  // Replaces this record with the one decoded from data, only on success.
  sdk::errors::Err UnmarshalBinary(std::string_view data);
  // Reads the members present in node into this record; where names it in errors.
  sdk::errors::Err Read(const decode::Node& node, std::string_view where);
};

template <>
struct members::Described<GatewayResourceGroup> {
  static constexpr auto kTable =
      Describe("GatewayResourceGroup", Of("href", &GatewayResourceGroup::Href),
               Of("id", &GatewayResourceGroup::ID));
};

struct Gateway {
  DateTime CreatedAt;
  std::string Crn;
  bool Global = false;
  std::string ID;
  std::string Location;
  std::string Name;
  std::optional<GatewayResourceGroup> ResourceGroup;
  std::string Status;

  sdk::errors::Err Validate(const Formats& formats) const;
  sdk::json::Value ToJSON() const;
  std::string MarshalBinary() const;
  sdk::errors::Err UnmarshalBinary(std::string_view data);
  sdk::errors::Err Read(const decode::Node& node, std::string_view where);
};

template <>
struct members::Described<Gateway> {
  static constexpr auto kTable =
      Describe("Gateway", Of("created_at", &Gateway::CreatedAt, kAlways), Of("crn", &Gateway::Crn),
               Of("global", &Gateway::Global), Of("id", &Gateway::ID),
               Of("location", &Gateway::Location), Of("name", &Gateway::Name),
               Of("resource_group", &Gateway::ResourceGroup), Of("status", &Gateway::Status));
};

}  // namespace models
