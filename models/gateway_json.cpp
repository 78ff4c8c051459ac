#include "models/gateway_json.h"

namespace models {

void GatewayJSONWriter::Lay(int indent, int depth) {
  using sdk::json::MakeLead;
  indent_ = indent;
  depth_ = depth;
  created_at_ = MakeLead("created_at", indent, depth);
  crn_ = MakeLead("crn", indent, depth);
  global_ = MakeLead("global", indent, depth);
  id_ = MakeLead("id", indent, depth);
  location_ = MakeLead("location", indent, depth);
  name_ = MakeLead("name", indent, depth);
  group_ = MakeLead("resource_group", indent, depth);
  group_href_ = MakeLead("href", indent, depth + 1);
  group_id_ = MakeLead("id", indent, depth + 1);
  status_ = MakeLead("status", indent, depth);
  close_ = sdk::json::MakeClose(indent, depth);
  group_close_ = sdk::json::MakeClose(indent, depth + 1);
}

// The members and their order are those of Gateway::ToJSON.
void GatewayJSONWriter::operator()(std::string& out, const Gateway& gateway, int indent,
                                   int depth) {
  if (indent != indent_ || depth != depth_) Lay(indent, depth);
  char created_at[DateTime::kMaxWritten];
  sdk::json::LeadObjectWriter object(out);
  object.String(created_at_, gateway.CreatedAt.Write(created_at));
  if (!gateway.Crn.empty()) object.String(crn_, gateway.Crn);
  if (gateway.Global) object.Bool(global_, true);
  if (!gateway.ID.empty()) object.String(id_, gateway.ID);
  if (!gateway.Location.empty()) object.String(location_, gateway.Location);
  if (!gateway.Name.empty()) object.String(name_, gateway.Name);
  if (gateway.ResourceGroup) {
    object.Object(group_);
    sdk::json::LeadObjectWriter group(out);
    if (!gateway.ResourceGroup->Href.empty())
      group.String(group_href_, gateway.ResourceGroup->Href);
    if (!gateway.ResourceGroup->ID.empty()) group.String(group_id_, gateway.ResourceGroup->ID);
    group.End(group_close_);
  }
  if (!gateway.Status.empty()) object.String(status_, gateway.Status);
  object.End(close_);
}

void AppendGatewayJSON(std::string& out, const Gateway& gateway, int indent, int depth) {
  GatewayJSONWriter()(out, gateway, indent, depth);
}

}  // namespace models
