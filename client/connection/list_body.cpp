/*
 * Moves one page of a gateway's connections between JSON text and a record, and checks the record.
 * Incoming text goes from UnmarshalBinary to decode::Document together with the record, and Read
 * pairs each JSON member with a reader that writes straight into its field. Outgoing data takes
 * the other way: ToJSON builds a value and MarshalBinary encodes it. Validate is a separate step
 * that neither direction calls here.
 */
#include "client/connection/list_body.h"

namespace client::connection {

namespace decode = models::decode;

sdk::errors::Err GetTransitGatewaysGatewayIDConnectionsOKBody::Validate(
    const models::Formats& formats) const {
  const std::string body = "getTransitGatewaysGatewayIdConnectionsOK";
  models::Failures failures;
  // has_value() asks whether the list was given, not whether it holds anything: an empty list
  // passes and an absent one is a failure. The item checks run just on a list that is there.
  if (auto err =
          models::validate::Required(body + ".connections", "body", Connections.has_value())) {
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
  sdk::json::Value out = sdk::json::Value::object();
  out["connections"] = models::ListToJSON(Connections);
  if (First) out["first"] = First->ToJSON();
  out["limit"] = Limit;
  if (Next) out["next"] = Next->ToJSON();
  // The test is on the optional, so a total of 0 is still written.
  if (TotalCount) out["total_count"] = *TotalCount;
  return out;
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
  const std::string_view w = where;
  // The readers capture this and w by reference, so they must not be kept beyond this call.
  return decode::Object(
      node, where, "GetTransitGatewaysGatewayIDConnectionsOKBody",
      {{"connections",
        [&](const decode::Node& v) {
          return decode::List(v, decode::Where(w, ".connections"), "[]Connection", Connections);
        }},
       {"first",
        [&](const decode::Node& v) {
          return decode::Record(v, decode::Where(w, ".first"), First);
        }},
       {"limit",
        [&](const decode::Node& v) { return decode::Int64(v, decode::Where(w, ".limit"), Limit); }},
       {"next",
        [&](const decode::Node& v) { return decode::Record(v, decode::Where(w, ".next"), Next); }},
       {"total_count", [&](const decode::Node& v) {
          return models::page::OptionalInt64(v, decode::Where(w, ".total_count"), TotalCount);
        }}});
}

}  // namespace client::connection
