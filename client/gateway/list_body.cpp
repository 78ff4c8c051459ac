/*
 * Reads, checks and writes one page of transit gateways. Text enters through UnmarshalBinary, Read
 * spreads its members over the fields, and ToJSON with MarshalBinary turns them back into text.
 * The paging members and the list are handled side by side, in the alphabetical order of their
 * JSON names.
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
  // No presence check comes before this, unlike for connections and locations: an absent list
  // reaches ValidateItems as an empty optional.
  models::page::ValidateItems(failures, body, "transit_gateways", TransitGateways, formats);
  return failures.Result();
}

sdk::json::Value GetTransitGatewaysOKBody::ToJSON() const {
  sdk::json::Value out = sdk::json::Value::object();
  if (First) out["first"] = First->ToJSON();
  // Limit is a plain number with no unset state, so a page that was never given one is written
  // with limit 0.
  out["limit"] = Limit;
  if (Next) out["next"] = Next->ToJSON();
  if (TotalCount) out["total_count"] = *TotalCount;
  out["transit_gateways"] = models::ListToJSON(TransitGateways);
  return out;
}

std::string GetTransitGatewaysOKBody::MarshalBinary() const {
  return sdk::json::Encode(ToJSON());
}

sdk::errors::Err GetTransitGatewaysOKBody::UnmarshalBinary(std::string_view data) {
  return decode::Document(data, kType, *this);
}

sdk::errors::Err GetTransitGatewaysOKBody::Read(const decode::Node& node, std::string_view where) {
  const std::string_view w = where;
  // The name given here is the same text as kType, which UnmarshalBinary passes; a rename has to
  // change both.
  return decode::Object(
      node, where, "GetTransitGatewaysOKBody",
      {{"first",
        [&](const decode::Node& v) {
          return decode::Record(v, decode::Where(w, ".first"), First);
        }},
       {"limit",
        [&](const decode::Node& v) { return decode::Int64(v, decode::Where(w, ".limit"), Limit); }},
       {"next",
        [&](const decode::Node& v) { return decode::Record(v, decode::Where(w, ".next"), Next); }},
       {"total_count",
        [&](const decode::Node& v) {
          return models::page::OptionalInt64(v, decode::Where(w, ".total_count"), TotalCount);
        }},
       {"transit_gateways", [&](const decode::Node& v) {
          return decode::List(v, decode::Where(w, ".transit_gateways"), "[]Gateway",
                              TransitGateways);
        }}});
}

}  // namespace client::gateway
