/*
 * Validates a page of locations, gathering the failures of its members into one result, and
 * converts the page to and from JSON through the table in list_body.h.
 */
#include "client/locations/list_body.h"

namespace client::locations {

namespace decode = models::decode;

sdk::errors::Err GetLocationsOKBody::Validate(const models::Formats& formats) const {
  const std::string body = "getLocationsOK";
  models::Failures failures;
  models::page::ValidateLink(failures, body, "first", First, formats);
  models::page::ValidateLimit(failures, body, Limit);
  // The failure carries the path "getLocationsOK.locations"; the items are looked at only when the
  // list is there.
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
  return models::members::ToJSON(*this);
}

std::string GetLocationsOKBody::MarshalBinary() const {
  return sdk::json::Encode(ToJSON());
}

// DecodeBody in client/operation.h keeps blank answers away from here: a body of only spaces and
// newlines gives an empty record, with Locations absent and Limit 0.
sdk::errors::Err GetLocationsOKBody::UnmarshalBinary(std::string_view data) {
  return decode::Document(data, kType, *this);
}

sdk::errors::Err GetLocationsOKBody::Read(const decode::Node& node, std::string_view where) {
  return models::members::Read(*this, node, where);
}

}  // namespace client::locations
