/*
 * Reads location records from JSON, writes them back and checks their type. UnmarshalBinary passes
 * the bytes and the record to decode::Document, while Read gives decode::Object one reader for
 * each member name, which stores into the matching field. In the other direction MarshalBinary
 * encodes the value that ToJSON builds. Neither Read nor ToJSON compares type with the accepted
 * values; only Validate does.
 */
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

// An empty string counts as absent: name "a" with an empty type gives {"name":"a"}, and two empty
// strings give {}.
sdk::json::Value NameAndType(const std::string& name, const std::string& type) {
  sdk::json::Value out = sdk::json::Value::object();
  if (!name.empty()) out["name"] = name;
  if (!type.empty()) out["type"] = type;
  return out;
}

// Serves both records that have just these two members; type_name is what tells them apart. The
// readers hold name and type by reference and so must not be kept beyond this call.
sdk::errors::Err ReadNameAndType(const decode::Node& node, std::string_view where,
                                 std::string_view type_name, std::string& name, std::string& type) {
  const std::string_view w = where;
  return decode::Object(
      node, where, type_name,
      {{"name",
        [&](const decode::Node& v) { return decode::String(v, decode::Where(w, ".name"), name); }},
       {"type", [&](const decode::Node& v) {
          return decode::String(v, decode::Where(w, ".type"), type);
        }}});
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
  return NameAndType(Name, Type);
}

std::string Locations::MarshalBinary() const {
  return sdk::json::Encode(ToJSON());
}

sdk::errors::Err Locations::UnmarshalBinary(std::string_view data) {
  return decode::Document(data, "Locations", *this);
}

sdk::errors::Err Locations::Read(const decode::Node& node, std::string_view where) {
  return ReadNameAndType(node, where, "Locations", Name, Type);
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
  return NameAndType(Name, Type);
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
  return ReadNameAndType(node, where, "LocationDetailLocalConnectionLocationsItems0", Name, Type);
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
  sdk::json::Value out = sdk::json::Value::object();
  // Set without a condition, so the key is written even for an absent list, whereas an empty name
  // or type leaves no key.
  out["local_connection_locations"] = ListToJSON(LocalConnectionLocations);
  if (!Name.empty()) out["name"] = Name;
  if (!Type.empty()) out["type"] = Type;
  return out;
}

std::string LocationDetail::MarshalBinary() const {
  return sdk::json::Encode(ToJSON());
}

sdk::errors::Err LocationDetail::UnmarshalBinary(std::string_view data) {
  return decode::Document(data, "LocationDetail", *this);
}

sdk::errors::Err LocationDetail::Read(const decode::Node& node, std::string_view where) {
  // This copies the view, not its characters: the text behind where must last until decode::Object
  // returns.
  const std::string_view w = where;
  return decode::Object(
      node, where, "LocationDetail",
      {{"local_connection_locations",
        [&](const decode::Node& v) {
          return decode::List(v, decode::Where(w, ".local_connection_locations"),
                              "[]LocationDetailLocalConnectionLocationsItems0",
                              LocalConnectionLocations);
        }},
       {"name",
        [&](const decode::Node& v) { return decode::String(v, decode::Where(w, ".name"), Name); }},
       {"type", [&](const decode::Node& v) {
          return decode::String(v, decode::Where(w, ".type"), Type);
        }}});
}

}  // namespace models
