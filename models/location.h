// Locations: one entry of the list of locations, and the details of one
// location with the locations whose networks it can connect locally.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/decode.h"
#include "models/members.h"
#include "models/validation.h"
#include "sdk/common/errors/error.h"
#include "sdk/common/json/writer.h"

namespace models {

struct Locations {
  std::string Name;
  std::string Type;

  sdk::errors::Err Validate(const Formats& formats) const;
  sdk::json::Value ToJSON() const;
  std::string MarshalBinary() const;
  sdk::errors::Err UnmarshalBinary(std::string_view data);
  sdk::errors::Err Read(const decode::Node& node, std::string_view where);
};

template <>
struct members::Described<Locations> {
  static constexpr auto kTable =
      Describe("Locations", Of("name", &Locations::Name), Of("type", &Locations::Type));
};

struct LocationDetailLocalConnectionLocationsItems0 {
  std::string Name;
  std::string Type;

  sdk::errors::Err Validate(const Formats& formats) const;
  sdk::json::Value ToJSON() const;
  std::string MarshalBinary() const;
  sdk::errors::Err UnmarshalBinary(std::string_view data);
  sdk::errors::Err Read(const decode::Node& node, std::string_view where);
};

template <>
struct members::Described<LocationDetailLocalConnectionLocationsItems0> {
  using Item = LocationDetailLocalConnectionLocationsItems0;
  static constexpr auto kTable = Describe("LocationDetailLocalConnectionLocationsItems0",
                                          Of("name", &Item::Name), Of("type", &Item::Type));
};

struct LocationDetail {
  static constexpr const char* kType = "LocationDetail";
  static constexpr const char* kListMember = "local_connection_locations";
  using ListItem = LocationDetailLocalConnectionLocationsItems0;

  // Absent (written as null) or a list whose items may be absent.
  std::optional<std::vector<std::optional<LocationDetailLocalConnectionLocationsItems0>>>
      LocalConnectionLocations;
  std::string Name;
  std::string Type;

  sdk::errors::Err Validate(const Formats& formats) const;
  sdk::json::Value ToJSON() const;
  std::string MarshalBinary() const;
  sdk::errors::Err UnmarshalBinary(std::string_view data);
  sdk::errors::Err Read(const decode::Node& node, std::string_view where);
};

template <>
struct members::Described<LocationDetail> {
  static constexpr auto kTable =
      Describe("LocationDetail",
               Of("local_connection_locations", &LocationDetail::LocalConnectionLocations, kAlways),
               Of("name", &LocationDetail::Name), Of("type", &LocationDetail::Type));
};

}  // namespace models
