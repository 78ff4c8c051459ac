// A transit gateway and its resource group, as the service sends them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "models/date_time.h"
#include "models/decode.h"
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

  // Read straight, as a listing's item (models/straight.h).
  static const straight::Shape& StraightShape();
  void FillStraight(const straight::Words& words);

  // Where each member's value goes among a gateway's words.
  enum Word : std::uint8_t {
    kCreatedAt = 0,
    kCrn = kCreatedAt + straight::kTimeWords,
    kGlobal = kCrn + straight::kStringWords,
    kID = kGlobal + straight::kBoolWords,
    kLocation = kID + straight::kStringWords,
    kName = kLocation + straight::kStringWords,
    kGroup = kName + straight::kStringWords,
    kGroupHref = kGroup + straight::kRecordWords,
    kGroupID = kGroupHref + straight::kStringWords,
    kStatus = kGroupID + straight::kStringWords,
    kWords = kStatus + straight::kStringWords,
  };
};

}  // namespace models
