// The body of one page of the list of locations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/location.h"
#include "models/page.h"

namespace locations {

using GetLocationsOKBodyFirst = models::PageLink;
using GetLocationsOKBodyNext = models::PageLink;

struct GetLocationsOKBody {
  std::optional<GetLocationsOKBodyFirst> First;
  std::int64_t Limit = 0;
  std::optional<std::vector<std::optional<models::Locations>>> Locations;
  // Absent on the last page.
  std::optional<GetLocationsOKBodyNext> Next;
  std::optional<std::int64_t> TotalCount;

  errors::Err Validate(const models::Formats& formats) const;
  // The list is null when absent; first, next and total_count are left out
  // when absent.
  json::Value ToJSON() const;
  std::string MarshalBinary() const;
  errors::Err UnmarshalBinary(std::string_view data);
  errors::Err Read(const models::decode::Node& node, std::string_view where);
};

}  // namespace locations
