/*
 * Converts the create and patch bodies of a connection to and from JSON. On the way out ToJSON
 * collects the non-empty members and MarshalBinary encodes them; on the way in UnmarshalBinary
 * hands the text to decode::Document, and Read maps the keys of a parsed node onto the members.
 */
#include "client/connection/bodies.h"

namespace client::connection {

namespace decode = models::decode;

sdk::errors::Err PostTransitGatewaysGatewayIDConnectionsBody::Validate(
    const models::Formats&) const {
  return nullptr;
}

sdk::json::Value PostTransitGatewaysGatewayIDConnectionsBody::ToJSON() const {
  // Starting from an object makes a body without any text encode as {} and not as null.
  sdk::json::Value out = sdk::json::Value::object();
  if (!Name.empty()) out["name"] = Name;
  if (!NetworkID.empty()) out["network_id"] = NetworkID;
  if (!NetworkType.empty()) out["network_type"] = NetworkType;
  return out;
}

std::string PostTransitGatewaysGatewayIDConnectionsBody::MarshalBinary() const {
  return sdk::json::Encode(ToJSON());
}

sdk::errors::Err PostTransitGatewaysGatewayIDConnectionsBody::UnmarshalBinary(
    std::string_view data) {
  return decode::Document(data, "PostTransitGatewaysGatewayIDConnectionsBody", *this);
}

sdk::errors::Err PostTransitGatewaysGatewayIDConnectionsBody::Read(const decode::Node& node,
                                                                   std::string_view where) {
  // The lambdas hold w and the members by reference, so the table is good only while this Read is
  // running. Where joins the object's own position with a suffix such as ".network_id", giving a
  // decoding error the place of the member.
  const std::string_view w = where;
  return decode::Object(
      node, where, "PostTransitGatewaysGatewayIDConnectionsBody",
      {{"name",
        [&](const decode::Node& v) { return decode::String(v, decode::Where(w, ".name"), Name); }},
       {"network_id",
        [&](const decode::Node& v) {
          return decode::String(v, decode::Where(w, ".network_id"), NetworkID);
        }},
       {"network_type", [&](const decode::Node& v) {
          return decode::String(v, decode::Where(w, ".network_type"), NetworkType);
        }}});
}

sdk::errors::Err PatchTransitGatewaysGatewayIDConnectionsIDBody::Validate(
    const models::Formats&) const {
  return nullptr;
}

sdk::json::Value PatchTransitGatewaysGatewayIDConnectionsIDBody::ToJSON() const {
  sdk::json::Value out = sdk::json::Value::object();
  // An empty Name yields {}, so this body cannot express a request to clear the name.
  if (!Name.empty()) out["name"] = Name;
  return out;
}

std::string PatchTransitGatewaysGatewayIDConnectionsIDBody::MarshalBinary() const {
  return sdk::json::Encode(ToJSON());
}

sdk::errors::Err PatchTransitGatewaysGatewayIDConnectionsIDBody::UnmarshalBinary(
    std::string_view data) {
  return decode::Document(data, "PatchTransitGatewaysGatewayIDConnectionsIDBody", *this);
}

sdk::errors::Err PatchTransitGatewaysGatewayIDConnectionsIDBody::Read(const decode::Node& node,
                                                                      std::string_view where) {
  const std::string_view w = where;
  // The table has one entry, the counterpart of the single key ToJSON writes; a new member needs a
  // line in both.
  return decode::Object(node, where, "PatchTransitGatewaysGatewayIDConnectionsIDBody",
                        {{"name", [&](const decode::Node& v) {
                            return decode::String(v, decode::Where(w, ".name"), Name);
                          }}});
}

}  // namespace client::connection
