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
  fixed_room_ = 0;
  for (const auto* lead : {&created_at_, &crn_, &global_, &id_, &location_, &name_, &group_,
                           &group_href_, &group_id_, &status_}) {
    fixed_room_ += lead->next.size() + sdk::json::QuotedRoom(0);
  }
  fixed_room_ += close_.size() + group_close_.size() + sizeof "false";
}

// The members and their order are those of Gateway::ToJSON.
void GatewayJSONWriter::operator()(std::string& out, const Gateway& gateway, int indent,
                                   int depth) {
  if (indent != indent_ || depth != depth_) Lay(indent, depth);
  char created_at_text[DateTime::kMaxWritten];
  const std::string_view created_at = gateway.CreatedAt.Write(created_at_text);
  const GatewayResourceGroup* group = gateway.ResourceGroup ? &*gateway.ResourceGroup : nullptr;
  const std::size_t texts = created_at.size() + gateway.Crn.size() + gateway.ID.size() +
                            gateway.Location.size() + gateway.Name.size() + gateway.Status.size() +
                            (group != nullptr ? group->Href.size() + group->ID.size() : 0);
  const std::size_t room = fixed_room_ + sdk::json::QuotedRoom(texts);
  if (scratch_.size() < room) scratch_.resize(room);
  char* at = scratch_.data();
  sdk::json::LeadObjectWriter object(at);
  object.String(created_at_, created_at);
  if (!gateway.Crn.empty()) object.String(crn_, gateway.Crn);
  if (gateway.Global) object.Bool(global_, true);
  if (!gateway.ID.empty()) object.String(id_, gateway.ID);
  if (!gateway.Location.empty()) object.String(location_, gateway.Location);
  if (!gateway.Name.empty()) object.String(name_, gateway.Name);
  if (group != nullptr) {
    object.Object(group_);
    sdk::json::LeadObjectWriter members(at);
    if (!group->Href.empty()) members.String(group_href_, group->Href);
    if (!group->ID.empty()) members.String(group_id_, group->ID);
    members.End(group_close_);
  }
  if (!gateway.Status.empty()) object.String(status_, gateway.Status);
  object.End(close_);
  out.append(scratch_.data(), static_cast<std::size_t>(at - scratch_.data()));
}

void AppendGatewayJSON(std::string& out, const Gateway& gateway, int indent, int depth) {
  GatewayJSONWriter()(out, gateway, indent, depth);
}

}  // namespace models
