/*
 * Writes a gateway as JSON text without building a JSON value first. Both call operators gather
 * views of the values into Values, and Write turns these into text in scratch_, then appends it to
 * the output in one piece. Lay prepares the member names, indents and fixed room, and runs again
 * when the indent or depth changes. The prepared text and buffers are kept between calls, so one
 * writer suits many records but must not be shared by threads at the same time.
 */
#include "models/gateway_json.h"

namespace models {

// The stored indent and depth both start at -1, so a first call with indent -1 and depth 0 still
// differs and lays out the names.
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
  // The group's members sit one level deeper than the gateway's.
  group_href_ = MakeLead("href", indent, depth + 1);
  group_id_ = MakeLead("id", indent, depth + 1);
  status_ = MakeLead("status", indent, depth);
  close_ = sdk::json::MakeClose(indent, depth);
  group_close_ = sdk::json::MakeClose(indent, depth + 1);
  fixed_room_ = 0;
  for (const auto* lead : {&created_at_, &crn_, &global_, &id_, &location_, &name_, &group_,
                           &group_href_, &group_id_, &status_}) {
    // Counts a lead and the room of an empty quoted string for every member, even those a record
    // leaves out, so the sum is an upper bound.
    fixed_room_ += lead->next.size() + sdk::json::QuotedRoom(0);
  }
  fixed_room_ += close_.size() + group_close_.size() + sizeof "false";
}

void GatewayJSONWriter::operator()(std::string& out, const Gateway& gateway, int indent,
                                   int depth) {
  // Values holds a view into this buffer, so it has to live until Write returns.
  char created_at[DateTime::kMaxWritten];
  Values values;
  values.created_at = gateway.CreatedAt.Write(created_at);
  values.crn.text = gateway.Crn;
  values.global = gateway.Global;
  values.id.text = gateway.ID;
  values.location.text = gateway.Location;
  values.name.text = gateway.Name;
  if (gateway.ResourceGroup) {
    values.group = true;
    values.group_href.text = gateway.ResourceGroup->Href;
    values.group_id.text = gateway.ResourceGroup->ID;
  }
  values.status.text = gateway.Status;
  Write(out, values, indent, depth);
}

void GatewayJSONWriter::operator()(std::string& out, const straight::Words& words, int indent,
                                   int depth) {
  char created_at[DateTime::kMaxWritten];
  Values values;
  values.created_at = words.WrittenTime(Gateway::kCreatedAt, created_at);
  // Every string has its own slot in decoded_, as all the views must stay valid together until
  // Write; a shared slot would be overwritten by the next string.
  values.crn = words.QuotedString(Gateway::kCrn, decoded_[0]);
  values.global = words.Bool(Gateway::kGlobal);
  values.id = words.QuotedString(Gateway::kID, decoded_[1]);
  values.location = words.QuotedString(Gateway::kLocation, decoded_[2]);
  values.name = words.QuotedString(Gateway::kName, decoded_[3]);
  if (words.Present(Gateway::kGroup)) {
    values.group = true;
    values.group_href = words.QuotedString(Gateway::kGroupHref, decoded_[4]);
    values.group_id = words.QuotedString(Gateway::kGroupID, decoded_[5]);
  }
  values.status = words.QuotedString(Gateway::kStatus, decoded_[6]);
  Write(out, values, indent, depth);
}

// The members and their order are those of Gateway::ToJSON.
void GatewayJSONWriter::Write(std::string& out, const Values& values, int indent, int depth) {
  // Must come before the room is worked out, since Lay sets fixed_room_.
  if (indent != indent_ || depth != depth_) Lay(indent, depth);
  const std::size_t texts = values.created_at.size() + values.crn.text.size() +
                            values.id.text.size() + values.location.text.size() +
                            values.name.text.size() + values.status.text.size() +
                            values.group_href.text.size() + values.group_id.text.size();
  // The object writer gets a bare pointer and no end, so the whole room must be there before the
  // first byte. A new string member has to be added to texts and to the list in Lay.
  const std::size_t room = fixed_room_ + sdk::json::QuotedRoom(texts);
  if (scratch_.size() < room) scratch_.resize(room);
  char* at = scratch_.data();
  sdk::json::LeadObjectWriter object(at);
  object.String(created_at_, sdk::json::QuotedText{values.created_at, true});
  if (!values.crn.text.empty()) object.String(crn_, values.crn);
  if (values.global) object.Bool(global_, true);
  if (!values.id.text.empty()) object.String(id_, values.id);
  if (!values.location.text.empty()) object.String(location_, values.location);
  if (!values.name.text.empty()) object.String(name_, values.name);
  if (values.group) {
    object.Object(group_);
    // Both writers move the same pointer, so the group must be ended before the gateway's next
    // member is written.
    sdk::json::LeadObjectWriter members(at);
    if (!values.group_href.text.empty()) members.String(group_href_, values.group_href);
    if (!values.group_id.text.empty()) members.String(group_id_, values.group_id);
    members.End(group_close_);
  }
  if (!values.status.text.empty()) object.String(status_, values.status);
  object.End(close_);
  // The length comes from how far the pointer moved; scratch_ may be longer and hold bytes of an
  // earlier record.
  out.append(scratch_.data(), static_cast<std::size_t>(at - scratch_.data()));
}

void AppendGatewayJSON(std::string& out, const Gateway& gateway, int indent, int depth) {
  // Lays out the names anew on every call; keep one GatewayJSONWriter when writing many records.
  GatewayJSONWriter()(out, gateway, indent, depth);
}

}  // namespace models
