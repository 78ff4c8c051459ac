#include "client/connection/bodies.h"

namespace connection {

namespace decode = models::decode;

errors::Err PostTransitGatewaysGatewayIDConnectionsBody::Validate(const models::Formats&) const {
  return nullptr;
}

json::Value PostTransitGatewaysGatewayIDConnectionsBody::ToJSON() const {
  json::Value out = json::Value::object();
  if (!Name.empty()) out["name"] = Name;
  if (!NetworkID.empty()) out["network_id"] = NetworkID;
  if (!NetworkType.empty()) out["network_type"] = NetworkType;
  return out;
}

std::string PostTransitGatewaysGatewayIDConnectionsBody::MarshalBinary() const {
  return json::Encode(ToJSON());
}

errors::Err PostTransitGatewaysGatewayIDConnectionsBody::UnmarshalBinary(std::string_view data) {
  return decode::Document(data, "PostTransitGatewaysGatewayIDConnectionsBody", *this);
}

errors::Err PostTransitGatewaysGatewayIDConnectionsBody::Read(const decode::Node& node,
                                                              std::string_view where) {
  const std::string w(where);
  return decode::Object(
      node, where, "PostTransitGatewaysGatewayIDConnectionsBody",
      {{"name", [&](const decode::Node& v) { return decode::String(v, w + ".name", Name); }},
       {"network_id",
        [&](const decode::Node& v) { return decode::String(v, w + ".network_id", NetworkID); }},
       {"network_type", [&](const decode::Node& v) {
          return decode::String(v, w + ".network_type", NetworkType);
        }}});
}

errors::Err PatchTransitGatewaysGatewayIDConnectionsIDBody::Validate(const models::Formats&) const {
  return nullptr;
}

json::Value PatchTransitGatewaysGatewayIDConnectionsIDBody::ToJSON() const {
  json::Value out = json::Value::object();
  if (!Name.empty()) out["name"] = Name;
  return out;
}

std::string PatchTransitGatewaysGatewayIDConnectionsIDBody::MarshalBinary() const {
  return json::Encode(ToJSON());
}

errors::Err PatchTransitGatewaysGatewayIDConnectionsIDBody::UnmarshalBinary(std::string_view data) {
  return decode::Document(data, "PatchTransitGatewaysGatewayIDConnectionsIDBody", *this);
}

errors::Err PatchTransitGatewaysGatewayIDConnectionsIDBody::Read(const decode::Node& node,
                                                                 std::string_view where) {
  const std::string w(where);
  return decode::Object(
      node, where, "PatchTransitGatewaysGatewayIDConnectionsIDBody",
      {{"name", [&](const decode::Node& v) { return decode::String(v, w + ".name", Name); }}});
}

}  // namespace connection
