// The body of one page of the list of locations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/listed_page.h"
#include "models/location.h"
#include "models/members.h"
#include "models/page.h"

namespace client::locations {

using GetLocationsOKBodyFirst = models::PageLink;
using GetLocationsOKBodyNext = models::PageLink;

struct GetLocationsOKBody {
  static constexpr const char* kType = "GetLocationsOKBody";
  static constexpr const char* kListMember = "locations";
  using ListItem = models::Locations;

  std::optional<GetLocationsOKBodyFirst> First;
  std::int64_t Limit = 0;
  std::optional<std::vector<std::optional<models::Locations>>> Locations;
  // Absent on the last page.
  std::optional<GetLocationsOKBodyNext> Next;
  std::optional<std::int64_t> TotalCount;

  sdk::errors::Err Validate(const models::Formats& formats) const;
  // The list is null when absent; first, next and total_count are left out
  // when absent.
  sdk::json::Value ToJSON() const;
  std::string MarshalBinary() const;
  sdk::errors::Err UnmarshalBinary(std::string_view data);
  sdk::errors::Err Read(const models::decode::Node& node, std::string_view where);
};

}  // namespace client::locations

template <>
struct models::members::Described<client::locations::GetLocationsOKBody> {
  using Body = client::locations::GetLocationsOKBody;
  static constexpr auto kTable =
      Describe(Body::kType, Of("first", &Body::First), Of("limit", &Body::Limit, kAlways),
               Of("locations", &Body::Locations, kAlways), Of("next", &Body::Next),
               Of("total_count", &Body::TotalCount));
};

namespace client::locations {

// A page of the list as the listing reads it (client/listed_page.h).
using ListedLocationsPage = client::ListedPage<GetLocationsOKBody>;

// The details of one location as the location command reads them: the
// local connection locations left in the answer (client/listed_page.h).
using ListedLocationDetail = client::ListedPage<models::LocationDetail>;

}  // namespace client::locations
