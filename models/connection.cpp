/*
 * Keeps no field names here: ToJSON and Read hand the record to the shared members templates, and
 * MarshalBinary encodes the tree ToJSON builds, so both written forms agree.
 */
#include "models/connection.h"

namespace models {

sdk::errors::Err Connection::Validate(const Formats&) const {
  return nullptr;
}

sdk::json::Value Connection::ToJSON() const {
  return members::ToJSON(*this);
}

std::string Connection::MarshalBinary() const {
  return sdk::json::Encode(ToJSON());
}

sdk::errors::Err Connection::UnmarshalBinary(std::string_view data) {
  return decode::Document(data, "Connection", *this);
}

sdk::errors::Err Connection::Read(const decode::Node& node, std::string_view where) {
  return members::Read(*this, node, where);
}

}  // namespace models
