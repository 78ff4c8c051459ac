/*
 * Checks a page of transit gateways member by member and converts it to and from JSON, with the
 * member names taken from the table in list_body.h.
 */
#include "client/gateway/list_body.h"

namespace client::gateway {

namespace decode = models::decode;

sdk::errors::Err GetTransitGatewaysOKBody::Validate(const models::Formats& formats) const {
  const std::string body = "getTransitGatewaysOK";
  models::Failures failures;
  models::page::ValidateLink(failures, body, "first", First, formats);
  models::page::ValidateLimit(failures, body, Limit);
  models::page::ValidateLink(failures, body, "next", Next, formats);
  models::page::ValidateTotalCount(failures, body, TotalCount);
  // Unlike the connection and location pages, this one has no Required check before the items: the
  // optional is handed over as it is.
  models::page::ValidateItems(failures, body, "transit_gateways", TransitGateways, formats);
  return failures.Result();
}

sdk::json::Value GetTransitGatewaysOKBody::ToJSON() const {
  // The table marks limit with kAlways, so a Limit of 0 is still written.
  return models::members::ToJSON(*this);
}

std::string GetTransitGatewaysOKBody::MarshalBinary() const {
  return sdk::json::Encode(ToJSON());
}

sdk::errors::Err GetTransitGatewaysOKBody::UnmarshalBinary(std::string_view data) {
  return decode::Document(data, kType, *this);
}

sdk::errors::Err GetTransitGatewaysOKBody::Read(const decode::Node& node, std::string_view where) {
  return models::members::Read(*this, node, where);
}

}  // namespace client::gateway
