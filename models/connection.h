// A connection of a transit gateway to a network.
#pragma once

#include <string>
#include <string_view>

#include "models/decode.h"
#include "models/members.h"
#include "models/validation.h"
#include "sdk/common/errors/error.h"
#include "sdk/common/json/writer.h"

namespace models {

struct Connection {
  // Plain strings, not optionals: the record itself cannot tell a member that was absent from one
  // that was empty.
  std::string ID;
  std::string Name;
  std::string NetworkID;
  std::string NetworkType;
  std::string Status;

  // A connection has no rules: always valid.
  sdk::errors::Err Validate(const Formats& formats) const;
  sdk::json::Value ToJSON() const;
  std::string MarshalBinary() const;
  sdk::errors::Err UnmarshalBinary(std::string_view data);
  sdk::errors::Err Read(const decode::Node& node, std::string_view where);
};

template <>
struct members::Described<Connection> {
  // Pairs each JSON name with its field, as "network_id" with NetworkID. A new field needs an
  // entry here too, since the methods of Connection name no field themselves.
  static constexpr auto kTable =
      Describe("Connection", Of("id", &Connection::ID), Of("name", &Connection::Name),
               Of("network_id", &Connection::NetworkID),
               Of("network_type", &Connection::NetworkType), Of("status", &Connection::Status));
};

}  // namespace models
