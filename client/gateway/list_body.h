// The body of one page of the list of transit gateways.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/listed_page.h"
#include "models/gateway.h"
#include "models/members.h"
#include "models/page.h"

namespace client::gateway {

using GetTransitGatewaysOKBodyFirst = models::PageLink;
using GetTransitGatewaysOKBodyNext = models::PageLink;

struct GetTransitGatewaysOKBody {
  static constexpr const char* kType = "GetTransitGatewaysOKBody";
  static constexpr const char* kListMember = "transit_gateways";
  using ListItem = models::Gateway;

  std::optional<GetTransitGatewaysOKBodyFirst> First;
  std::int64_t Limit = 0;
  // Absent on the last page.
  std::optional<GetTransitGatewaysOKBodyNext> Next;
  std::optional<std::int64_t> TotalCount;
  std::optional<std::vector<std::optional<models::Gateway>>> TransitGateways;

  sdk::errors::Err Validate(const models::Formats& formats) const;
  // first and next left out when absent, total_count when absent; the list
  // is null when absent.
  sdk::json::Value ToJSON() const;
  std::string MarshalBinary() const;
  sdk::errors::Err UnmarshalBinary(std::string_view data);
  sdk::errors::Err Read(const models::decode::Node& node, std::string_view where);
};

}  // namespace client::gateway

template <>
struct models::members::Described<client::gateway::GetTransitGatewaysOKBody> {
  using Body = client::gateway::GetTransitGatewaysOKBody;
  static constexpr auto kTable =
      Describe(Body::kType, Of("first", &Body::First), Of("limit", &Body::Limit, kAlways),
               Of("next", &Body::Next), Of("total_count", &Body::TotalCount),
               Of("transit_gateways", &Body::TransitGateways, kAlways));
};

namespace client::gateway {

// A page of the list as the listing reads it (client/listed_page.h).
using ListedGatewaysPage = client::ListedPage<GetTransitGatewaysOKBody>;

}  // namespace client::gateway
