/*
 * Turns a connection record into JSON and back. UnmarshalBinary hands the text to
 * decode::Document, which calls Read on a fresh record and moves it over this one only on success;
 * MarshalBinary encodes what ToJSON builds.
 */
#include "models/connection.h"

namespace models {

sdk::errors::Err Connection::Validate(const Formats&) const {
  return nullptr;
}

sdk::json::Value Connection::ToJSON() const {
  // Starting from an object makes a record with no field set {} instead of null. Empty fields are
  // left out.
  sdk::json::Value out = sdk::json::Value::object();
  if (!ID.empty()) out["id"] = ID;
  if (!Name.empty()) out["name"] = Name;
  if (!NetworkID.empty()) out["network_id"] = NetworkID;
  if (!NetworkType.empty()) out["network_type"] = NetworkType;
  if (!Status.empty()) out["status"] = Status;
  return out;
}

std::string Connection::MarshalBinary() const {
  return sdk::json::Encode(ToJSON());
}

sdk::errors::Err Connection::UnmarshalBinary(std::string_view data) {
  return decode::Document(data, "Connection", *this);
}

// The readers capture by reference, which holds because decode::Object runs them before it
// returns.
sdk::errors::Err Connection::Read(const decode::Node& node, std::string_view where) {
  const std::string_view w = where;
  return decode::Object(
      node, where, "Connection",
      {{"id",
        [&](const decode::Node& v) { return decode::String(v, decode::Where(w, ".id"), ID); }},
       {"name",
        [&](const decode::Node& v) { return decode::String(v, decode::Where(w, ".name"), Name); }},
       {"network_id",
        [&](const decode::Node& v) {
          return decode::String(v, decode::Where(w, ".network_id"), NetworkID);
        }},
       {"network_type",
        [&](const decode::Node& v) {
          return decode::String(v, decode::Where(w, ".network_type"), NetworkType);
        }},
       {"status", [&](const decode::Node& v) {
          return decode::String(v, decode::Where(w, ".status"), Status);
        }}});
}

}  // namespace models
