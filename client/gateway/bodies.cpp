/*
 * Builds, checks and reads the JSON bodies sent to create or change a transit gateway. ToJSON
 * drops unset members and MarshalBinary encodes its result; UnmarshalBinary and Read fill the same
 * fields from text. The create body nests a resource group and leaves the checking and writing of
 * that member to it. An empty string stands for a member that was not given, while the boolean is
 * an optional so that false can still be sent.
 */
#include "client/gateway/bodies.h"

namespace client::gateway {

namespace decode = models::decode;

namespace {

// Anchored at both ends, so the whole id must be hex digits in groups of 8, 4, 4, 4 and 12 joined
// by hyphens, 36 characters in all. Either letter case matches; an id in braces does not.
constexpr std::string_view kUUIDPattern =
    "^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$";

// A boolean that may be absent; null leaves it as it is.
sdk::errors::Err OptionalBool(const decode::Node& node, const decode::Where& where,
                              std::optional<bool>& out) {
  if (node.is_null()) return nullptr;
  // Decoding goes into a local first, so a failed read returns its error with out unchanged.
  bool value = false;
  if (sdk::errors::Err err = decode::Bool(node, where, value)) return err;
  out = value;
  return nullptr;
}

}  // namespace

sdk::errors::Err PostTransitGatewaysParamsBodyResourceGroup::Validate(
    const models::Formats&) const {
  models::Failures failures;
  // The pattern would reject an empty string, so this test keeps an id that was not given from
  // counting as a failure; "abc" reaches the pattern and fails.
  if (!ID.empty()) {
    failures.Add(models::validate::Pattern("body.resource_group.id", "body", ID, kUUIDPattern));
  }
  return failures.Result();
}

sdk::json::Value PostTransitGatewaysParamsBodyResourceGroup::ToJSON() const {
  sdk::json::Value out = sdk::json::Value::object();
  if (!ID.empty()) out["id"] = ID;
  return out;
}

std::string PostTransitGatewaysParamsBodyResourceGroup::MarshalBinary() const {
  return sdk::json::Encode(ToJSON());
}

sdk::errors::Err PostTransitGatewaysParamsBodyResourceGroup::UnmarshalBinary(
    std::string_view data) {
  return decode::Document(data, "PostTransitGatewaysParamsBodyResourceGroup", *this);
}

sdk::errors::Err PostTransitGatewaysParamsBodyResourceGroup::Read(const decode::Node& node,
                                                                  std::string_view where) {
  const std::string_view w = where;
  return decode::Object(node, where, "PostTransitGatewaysParamsBodyResourceGroup",
                        {{"id", [&](const decode::Node& v) {
                            return decode::String(v, decode::Where(w, ".id"), ID);
                          }}});
}

sdk::errors::Err PostTransitGatewaysBody::Validate(const models::Formats& formats) const {
  models::Failures failures;
  // The group's own check is the single rule of this body: an empty Name or Location adds no
  // failure.
  if (ResourceGroup) failures.Add(ResourceGroup->Validate(formats));
  return failures.Result();
}

sdk::json::Value PostTransitGatewaysBody::ToJSON() const {
  sdk::json::Value out = sdk::json::Value::object();
  if (Global) out["global"] = *Global;
  if (!Location.empty()) out["location"] = Location;
  if (!Name.empty()) out["name"] = Name;
  // A group that is present with an empty ID is still written, as an empty object; only an absent
  // optional leaves the member out.
  if (ResourceGroup) out["resource_group"] = ResourceGroup->ToJSON();
  return out;
}

std::string PostTransitGatewaysBody::MarshalBinary() const {
  return sdk::json::Encode(ToJSON());
}

sdk::errors::Err PostTransitGatewaysBody::UnmarshalBinary(std::string_view data) {
  return decode::Document(data, "PostTransitGatewaysBody", *this);
}

sdk::errors::Err PostTransitGatewaysBody::Read(const decode::Node& node, std::string_view where) {
  const std::string_view w = where;
  // The readers write into the fields directly, so an error part way can leave some of them
  // already changed.
  return decode::Object(
      node, where, "PostTransitGatewaysBody",
      {{"global",
        [&](const decode::Node& v) {
          return OptionalBool(v, decode::Where(w, ".global"), Global);
        }},
       {"location",
        [&](const decode::Node& v) {
          return decode::String(v, decode::Where(w, ".location"), Location);
        }},
       {"name",
        [&](const decode::Node& v) { return decode::String(v, decode::Where(w, ".name"), Name); }},
       {"resource_group", [&](const decode::Node& v) {
          return decode::Record(v, decode::Where(w, ".resource_group"), ResourceGroup);
        }}});
}

sdk::errors::Err PatchTransitGatewaysIDBody::Validate(const models::Formats&) const {
  return nullptr;
}

sdk::json::Value PatchTransitGatewaysIDBody::ToJSON() const {
  sdk::json::Value out = sdk::json::Value::object();
  // With Global false and Name empty the result is {"global":false}; with neither set it is an
  // empty object. An empty Name is dropped, so this body cannot ask for a blank name.
  if (Global) out["global"] = *Global;
  if (!Name.empty()) out["name"] = Name;
  return out;
}

std::string PatchTransitGatewaysIDBody::MarshalBinary() const {
  return sdk::json::Encode(ToJSON());
}

sdk::errors::Err PatchTransitGatewaysIDBody::UnmarshalBinary(std::string_view data) {
  return decode::Document(data, "PatchTransitGatewaysIDBody", *this);
}

sdk::errors::Err PatchTransitGatewaysIDBody::Read(const decode::Node& node,
                                                  std::string_view where) {
  const std::string_view w = where;
  return decode::Object(node, where, "PatchTransitGatewaysIDBody",
                        {{"global",
                          [&](const decode::Node& v) {
                            return OptionalBool(v, decode::Where(w, ".global"), Global);
                          }},
                         {"name", [&](const decode::Node& v) {
                            return decode::String(v, decode::Where(w, ".name"), Name);
                          }}});
}

}  // namespace client::gateway
