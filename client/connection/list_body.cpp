/*
 * Checks, encodes and decodes one page of a gateway's connections: encoding and reading by node
 * both follow the member table in list_body.h, while Validate names each member by hand, so a new
 * member has to be added in both places.
 */
#include "client/connection/list_body.h"

namespace client::connection {

namespace decode = models::decode;

sdk::errors::Err GetTransitGatewaysGatewayIDConnectionsOKBody::Validate(
    const models::Formats& formats) const {
  const std::string body = "getTransitGatewaysGatewayIdConnectionsOK";
  // Each check adds to this collection instead of returning, so one bad member does not hide the
  // ones after it.
  models::Failures failures;
  if (auto err =
          models::validate::Required(body + ".connections", "body", Connections.has_value())) {
    // An absent list is reported and its items are skipped. A present but empty list has a value,
    // so it passes Required.
    failures.Add(err);
  } else {
    models::page::ValidateItems(failures, body, "connections", Connections, formats);
  }
  models::page::ValidateLink(failures, body, "first", First, formats);
  models::page::ValidateLimit(failures, body, Limit);
  models::page::ValidateLink(failures, body, "next", Next, formats);
  models::page::ValidateTotalCount(failures, body, TotalCount);
  return failures.Result();
}

sdk::json::Value GetTransitGatewaysGatewayIDConnectionsOKBody::ToJSON() const {
  return models::members::ToJSON(*this);
}

std::string GetTransitGatewaysGatewayIDConnectionsOKBody::MarshalBinary() const {
  return sdk::json::Encode(ToJSON());
}

sdk::errors::Err GetTransitGatewaysGatewayIDConnectionsOKBody::UnmarshalBinary(
    std::string_view data) {
  return decode::Document(data, kType, *this);
}

sdk::errors::Err GetTransitGatewaysGatewayIDConnectionsOKBody::Read(const decode::Node& node,
                                                                    std::string_view where) {
  return models::members::Read(*this, node, where);
}

}  // namespace client::connection
