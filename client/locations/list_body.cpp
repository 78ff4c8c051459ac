/*
 * Holds a page of locations to its rules and converts it to and from JSON. Decoding runs from
 * UnmarshalBinary through Read into the fields, and encoding runs from ToJSON to MarshalBinary.
 * Validate works on the filled record and goes through all the members before it gives a result.
 */
#include "client/locations/list_body.h"

namespace client::locations {

namespace decode = models::decode;

sdk::errors::Err GetLocationsOKBody::Validate(const models::Formats& formats) const {
  // Prefix for the names in failures: a missing list is reported under getLocationsOK.locations.
  // It differs from the type name that Read uses.
  const std::string body = "getLocationsOK";
  models::Failures failures;
  models::page::ValidateLink(failures, body, "first", First, formats);
  models::page::ValidateLimit(failures, body, Limit);
  // A present but empty list passes this check. Without the list the item checks are skipped, and
  // the next link and the total are still checked.
  if (auto err = models::validate::Required(body + ".locations", "body", Locations.has_value())) {
    failures.Add(err);
  } else {
    models::page::ValidateItems(failures, body, "locations", Locations, formats);
  }
  models::page::ValidateLink(failures, body, "next", Next, formats);
  models::page::ValidateTotalCount(failures, body, TotalCount);
  return failures.Result();
}

sdk::json::Value GetLocationsOKBody::ToJSON() const {
  sdk::json::Value out = sdk::json::Value::object();
  if (First) out["first"] = First->ToJSON();
  out["limit"] = Limit;
  out["locations"] = models::ListToJSON(Locations);
  if (Next) out["next"] = Next->ToJSON();
  if (TotalCount) out["total_count"] = *TotalCount;
  return out;
}

std::string GetLocationsOKBody::MarshalBinary() const {
  return sdk::json::Encode(ToJSON());
}

sdk::errors::Err GetLocationsOKBody::UnmarshalBinary(std::string_view data) {
  return decode::Document(data, kType, *this);
}

sdk::errors::Err GetLocationsOKBody::Read(const decode::Node& node, std::string_view where) {
  const std::string_view w = where;
  return decode::Object(
      node, where, "GetLocationsOKBody",
      {{"first",
        [&](const decode::Node& v) {
          return decode::Record(v, decode::Where(w, ".first"), First);
        }},
       {"limit",
        [&](const decode::Node& v) { return decode::Int64(v, decode::Where(w, ".limit"), Limit); }},
       {"locations",
        [&](const decode::Node& v) {
          // The place is built from w and the member's suffix, so it keeps the position of the
          // page itself when the page is nested in something larger.
          return decode::List(v, decode::Where(w, ".locations"), "[]Locations", Locations);
        }},
       {"next",
        [&](const decode::Node& v) { return decode::Record(v, decode::Where(w, ".next"), Next); }},
       {"total_count", [&](const decode::Node& v) {
          return models::page::OptionalInt64(v, decode::Where(w, ".total_count"), TotalCount);
        }}});
}

}  // namespace client::locations
