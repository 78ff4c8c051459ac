// The request bodies and query values the simulated service accepts, read
// strictly: a body that is not a JSON object, an unknown member, a member of
// the wrong type or a value out of range is refused with a 400 ServiceError
// naming the member.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/common/errors/error.h"

namespace tgsim {

struct GatewayCreate {
  std::string name;
  std::string location;
  bool global = false;
  std::string resource_group_id;  // empty: the account's default group
};

struct GatewayUpdate {
  std::optional<std::string> name;
  std::optional<bool> global;
};

struct ConnectionCreate {
  std::string name;
  std::string network_type;  // "vpc" or "classic"
  std::string network_id;    // a VPC's CRN; empty for classic
};

struct ConnectionUpdate {
  std::optional<std::string> name;
};

sdk::errors::Result<GatewayCreate> ParseGatewayCreate(std::string_view body);
sdk::errors::Result<GatewayUpdate> ParseGatewayUpdate(std::string_view body);
sdk::errors::Result<ConnectionCreate> ParseConnectionCreate(std::string_view body);
sdk::errors::Result<ConnectionUpdate> ParseConnectionUpdate(std::string_view body);

constexpr std::int64_t kDefaultPageSize = 50;
constexpr std::int64_t kMaxPageSize = 100;

// The "limit" query value: absent, empty or 0 means the default page size;
// otherwise a whole number from 1 to 100.
sdk::errors::Result<std::int64_t> ParseLimit(const std::optional<std::string>& text);

// True for a name of 1 to 63 letters, digits, "-" and "_" that starts with a
// letter and ends with a letter or digit.
bool ValidName(std::string_view name);

}  // namespace tgsim
