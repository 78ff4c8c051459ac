/*
 * Validates, encodes and decodes gateways and their resource groups. ToJSON and Read leave the
 * fields to the members templates, which work from each record's kTable in the header.
 * UnmarshalBinary goes through decode::Document, which calls Read on a fresh record and then
 * replaces this one.
 */
#include "models/gateway.h"

namespace models {

sdk::errors::Err GatewayResourceGroup::Validate(const Formats&) const {
  Failures failures;
  // An empty link counts as absent and is not checked.
  if (!Href.empty()) {
    failures.Add(validate::Link("resource_group.href", "body", Href));
  }
  return failures.Result();
}

sdk::json::Value GatewayResourceGroup::ToJSON() const {
  return members::ToJSON(*this);
}

std::string GatewayResourceGroup::MarshalBinary() const {
  return sdk::json::Encode(ToJSON());
}

sdk::errors::Err GatewayResourceGroup::UnmarshalBinary(std::string_view data) {
  return decode::Document(data, "GatewayResourceGroup", *this);
}

sdk::errors::Err GatewayResourceGroup::Read(const decode::Node& node, std::string_view where) {
  return members::Read(*this, node, where);
}

sdk::errors::Err Gateway::Validate(const Formats& formats) const {
  Failures failures;
  if (!CreatedAt.IsZero()) {
    failures.Add(
        validate::FormatOf("created_at", "body", "date-time", CreatedAt.String(), formats));
  }
  // Runs even when the date failed, so the group's failures are gathered with it.
  if (ResourceGroup) failures.Add(ResourceGroup->Validate(formats));
  return failures.Result();
}

sdk::json::Value Gateway::ToJSON() const {
  return members::ToJSON(*this);
}

std::string Gateway::MarshalBinary() const {
  return sdk::json::Encode(ToJSON());
}

sdk::errors::Err Gateway::UnmarshalBinary(std::string_view data) {
  return decode::Document(data, "Gateway", *this);
}

sdk::errors::Err Gateway::Read(const decode::Node& node, std::string_view where) {
  return members::Read(*this, node, where);
}

}  // namespace models
