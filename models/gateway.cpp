/*
 * Converts gateway records to and from JSON and checks their fields. Reading has two routes: Read
 * hands the decoder a callback per member name, which decodes into the field, while StraightShape
 * describes the same members as numbered words that FillStraight then copies into the record.
 * ToJSON builds the value that MarshalBinary encodes, leaving out most empty fields. A member
 * added to a record needs an entry in Read, ToJSON, the shape table and FillStraight, or the
 * routes will disagree.
 */
#include "models/gateway.h"

#include <iterator>

namespace models {

sdk::errors::Err GatewayResourceGroup::Validate(const Formats&) const {
  Failures failures;
  // An empty Href counts as unset and is not checked; a string can't tell an absent member from an
  // empty one.
  if (!Href.empty()) {
    failures.Add(validate::Link("resource_group.href", "body", Href));
  }
  return failures.Result();
}

sdk::json::Value GatewayResourceGroup::ToJSON() const {
  sdk::json::Value out = sdk::json::Value::object();
  if (!Href.empty()) out["href"] = Href;
  if (!ID.empty()) out["id"] = ID;
  return out;
}

std::string GatewayResourceGroup::MarshalBinary() const {
  return sdk::json::Encode(ToJSON());
}

sdk::errors::Err GatewayResourceGroup::UnmarshalBinary(std::string_view data) {
  return decode::Document(data, "GatewayResourceGroup", *this);
}

sdk::errors::Err GatewayResourceGroup::Read(const decode::Node& node, std::string_view where) {
  // The callbacks below hold w and this record by reference, so they may run only while this call
  // lasts.
  const std::string_view w = where;
  return decode::Object(
      node, where, "GatewayResourceGroup",
      {{"href",
        [&](const decode::Node& v) { return decode::String(v, decode::Where(w, ".href"), Href); }},
       {"id",
        [&](const decode::Node& v) { return decode::String(v, decode::Where(w, ".id"), ID); }}});
}

sdk::errors::Err Gateway::Validate(const Formats& formats) const {
  Failures failures;
  // A zero time counts as unset, so a gateway without a creation time passes.
  if (!CreatedAt.IsZero()) {
    failures.Add(
        validate::FormatOf("created_at", "body", "date-time", CreatedAt.String(), formats));
  }
  // The group's failures join the gateway's own in one result, rather than ending the check at the
  // first.
  if (ResourceGroup) failures.Add(ResourceGroup->Validate(formats));
  return failures.Result();
}

sdk::json::Value Gateway::ToJSON() const {
  sdk::json::Value out = sdk::json::Value::object();
  // Written even when the time is zero, unlike the members below, which are left out when empty,
  // false or absent.
  out["created_at"] = CreatedAt.String();
  if (!Crn.empty()) out["crn"] = Crn;
  // False is left out, so a reader has to take an absent member as false, which is also the
  // field's default.
  if (Global) out["global"] = true;
  if (!ID.empty()) out["id"] = ID;
  if (!Location.empty()) out["location"] = Location;
  if (!Name.empty()) out["name"] = Name;
  // A group that is present but has no href or id still gives an empty object; an absent group
  // gives no member.
  if (ResourceGroup) out["resource_group"] = ResourceGroup->ToJSON();
  if (!Status.empty()) out["status"] = Status;
  return out;
}

std::string Gateway::MarshalBinary() const {
  return sdk::json::Encode(ToJSON());
}

sdk::errors::Err Gateway::UnmarshalBinary(std::string_view data) {
  return decode::Document(data, "Gateway", *this);
}

sdk::errors::Err Gateway::Read(const decode::Node& node, std::string_view where) {
  const std::string_view w = where;
  return decode::Object(
      node, where, "Gateway",
      {{"created_at",
        [&](const decode::Node& v) {
          return decode::Time(v, decode::Where(w, ".created_at"), CreatedAt);
        }},
       {"crn",
        [&](const decode::Node& v) { return decode::String(v, decode::Where(w, ".crn"), Crn); }},
       {"global",
        [&](const decode::Node& v) {
          return decode::Bool(v, decode::Where(w, ".global"), Global);
        }},
       {"id",
        [&](const decode::Node& v) { return decode::String(v, decode::Where(w, ".id"), ID); }},
       {"location",
        [&](const decode::Node& v) {
          return decode::String(v, decode::Where(w, ".location"), Location);
        }},
       {"name",
        [&](const decode::Node& v) { return decode::String(v, decode::Where(w, ".name"), Name); }},
       {"resource_group",
        [&](const decode::Node& v) {
          return decode::Record(v, decode::Where(w, ".resource_group"), ResourceGroup);
        }},
       {"status", [&](const decode::Node& v) {
          return decode::String(v, decode::Where(w, ".status"), Status);
        }}});
}

namespace {

// These positions are counted from the start of the gateway's words, not the group's: the group's
// strings lie among its parent's words.
constexpr straight::Member kGroupMembers[] = {
    {"href", straight::Kind::kString, Gateway::kGroupHref},
    {"id", straight::Kind::kString, Gateway::kGroupID},
};
// The word count is 0 because the group's words are already counted in Gateway::kWords.
constexpr straight::Shape kGroupShape = {kGroupMembers, std::size(kGroupMembers), 0};

constexpr straight::Member kGatewayMembers[] = {
    {"created_at", straight::Kind::kTime, Gateway::kCreatedAt},
    {"crn", straight::Kind::kString, Gateway::kCrn},
    {"global", straight::Kind::kBool, Gateway::kGlobal},
    {"id", straight::Kind::kString, Gateway::kID},
    {"location", straight::Kind::kString, Gateway::kLocation},
    {"name", straight::Kind::kString, Gateway::kName},
    {"resource_group", straight::Kind::kRecord, Gateway::kGroup, &kGroupShape},
    {"status", straight::Kind::kString, Gateway::kStatus},
};
constexpr straight::Shape kGatewayShape = {kGatewayMembers, std::size(kGatewayMembers),
                                           Gateway::kWords};

}  // namespace

const straight::Shape& Gateway::StraightShape() {
  return kGatewayShape;
}

// Assigns to a record that may hold an earlier gateway. The positions must be the ones given in
// kGatewayMembers.
void Gateway::FillStraight(const straight::Words& words) {
  CreatedAt = words.Time(kCreatedAt);
  words.String(kCrn, Crn);
  Global = words.Bool(kGlobal);
  words.String(kID, ID);
  words.String(kLocation, Location);
  words.String(kName, Name);
  if (words.Present(kGroup)) {
    // A group left from an earlier fill is kept and overwritten, so its strings can reuse their
    // memory.
    if (!ResourceGroup) ResourceGroup.emplace();
    words.String(kGroupHref, ResourceGroup->Href);
    words.String(kGroupID, ResourceGroup->ID);
  } else {
    // Without this a reused record would keep the group of the gateway it held before.
    ResourceGroup.reset();
  }
  words.String(kStatus, Status);
}

}  // namespace models
