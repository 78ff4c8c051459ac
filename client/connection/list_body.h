// The body of one page of the list of connections of a transit gateway.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/listed_page.h"
#include "models/connection.h"
#include "models/members.h"
#include "models/page.h"

namespace client::connection {

using GetTransitGatewaysGatewayIDConnectionsOKBodyFirst = models::PageLink;
using GetTransitGatewaysGatewayIDConnectionsOKBodyNext = models::PageLink;

struct GetTransitGatewaysGatewayIDConnectionsOKBody {
  static constexpr const char* kType = "GetTransitGatewaysGatewayIDConnectionsOKBody";
  static constexpr const char* kListMember = "connections";
  using ListItem = models::Connection;

  std::optional<std::vector<std::optional<models::Connection>>> Connections;
  std::optional<GetTransitGatewaysGatewayIDConnectionsOKBodyFirst> First;
  std::int64_t Limit = 0;
  // Absent on the last page.
  std::optional<GetTransitGatewaysGatewayIDConnectionsOKBodyNext> Next;
  std::optional<std::int64_t> TotalCount;

  sdk::errors::Err Validate(const models::Formats& formats) const;
  // The list is null when absent; first, next and total_count are left out
  // when absent.
  sdk::json::Value ToJSON() const;
  std::string MarshalBinary() const;
  sdk::errors::Err UnmarshalBinary(std::string_view data);
  sdk::errors::Err Read(const models::decode::Node& node, std::string_view where);
};

}  // namespace client::connection

template <>
struct models::members::Described<
    client::connection::GetTransitGatewaysGatewayIDConnectionsOKBody> {
  using Body = client::connection::GetTransitGatewaysGatewayIDConnectionsOKBody;
  static constexpr auto kTable =
      Describe(Body::kType, Of("connections", &Body::Connections, kAlways),
               Of("first", &Body::First), Of("limit", &Body::Limit, kAlways),
               Of("next", &Body::Next), Of("total_count", &Body::TotalCount));
};

namespace client::connection {

// A page of the list as the listing reads it (client/listed_page.h).
using ListedConnectionsPage = client::ListedPage<GetTransitGatewaysGatewayIDConnectionsOKBody>;

}  // namespace client::connection
