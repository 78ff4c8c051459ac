#include "models/location.h"

namespace models {
namespace {

// The value lists of the type members, each read once.
const std::vector<std::string>& LocationsTypeTypePropEnum() {
  // A function-local static is set up by the first call, guarded by the language against
  // concurrent first calls, and lives until the program ends, so the returned reference stays
  // good.
  static const auto values = validate::EnumFromJSON(R"(["mzr"])");
  return values;
}
const std::vector<std::string>& LocationDetailTypeTypePropEnum() {
  static const auto values = validate::EnumFromJSON(R"(["mzr"])");
  return values;
}
const std::vector<std::string>& LocationDetailLocalConnectionLocationsItems0TypeTypePropEnum() {
  static const auto values = validate::EnumFromJSON(R"(["mzr"])");
  return values;
}

}  // namespace

sdk::errors::Err Locations::Validate(const Formats&) const {
  Failures failures;
  // An empty type is the absent one that ToJSON leaves out, so it is not held against the list.
  if (!Type.empty())
    failures.Add(validate::Enum("type", "body", Type, LocationsTypeTypePropEnum()));
  return failures.Result();
}

sdk::json::Value Locations::ToJSON() const {
  return members::ToJSON(*this);
}

std::string Locations::MarshalBinary() const {
  return sdk::json::Encode(ToJSON());
}

sdk::errors::Err Locations::UnmarshalBinary(std::string_view data) {
  return decode::Document(data, "Locations", *this);
}

sdk::errors::Err Locations::Read(const decode::Node& node, std::string_view where) {
  return members::Read(*this, node, where);
}

sdk::errors::Err LocationDetailLocalConnectionLocationsItems0::Validate(const Formats&) const {
  Failures failures;
  if (!Type.empty()) {
    failures.Add(validate::Enum("type", "body", Type,
                                LocationDetailLocalConnectionLocationsItems0TypeTypePropEnum()));
  }
  return failures.Result();
}

sdk::json::Value LocationDetailLocalConnectionLocationsItems0::ToJSON() const {
  return members::ToJSON(*this);
}

std::string LocationDetailLocalConnectionLocationsItems0::MarshalBinary() const {
  return sdk::json::Encode(ToJSON());
}

sdk::errors::Err LocationDetailLocalConnectionLocationsItems0::UnmarshalBinary(
    std::string_view data) {
  return decode::Document(data, "LocationDetailLocalConnectionLocationsItems0", *this);
}

sdk::errors::Err LocationDetailLocalConnectionLocationsItems0::Read(const decode::Node& node,
                                                                    std::string_view where) {
  return members::Read(*this, node, where);
}

sdk::errors::Err LocationDetail::Validate(const Formats& formats) const {
  Failures failures;
  if (LocalConnectionLocations) {
    for (const auto& item : *LocalConnectionLocations) {
      // An absent item has nothing to check and does not end the loop.
      if (!item) continue;
      // The first failing item ends the loop but not the check: type is still looked at below, so
      // one result can hold both an item's failure and the type's. The item's error goes in as it
      // came, without its place in the list.
      if (auto err = item->Validate(formats)) {
        failures.Add(err);
        break;
      }
    }
  }
  if (!Type.empty()) {
    failures.Add(validate::Enum("type", "body", Type, LocationDetailTypeTypePropEnum()));
  }
  return failures.Result();
}

sdk::json::Value LocationDetail::ToJSON() const {
  return members::ToJSON(*this);
}

std::string LocationDetail::MarshalBinary() const {
  return sdk::json::Encode(ToJSON());
}

sdk::errors::Err LocationDetail::UnmarshalBinary(std::string_view data) {
  return decode::Document(data, "LocationDetail", *this);
}

sdk::errors::Err LocationDetail::Read(const decode::Node& node, std::string_view where) {
  return members::Read(*this, node, where);
}

}  // namespace models
