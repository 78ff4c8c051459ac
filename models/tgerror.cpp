/*
 * Reads, writes, checks and renders the service's error answer, a list of items that may each have
 * a target, plus a trace. Read pairs each JSON name with a function that decodes into the matching
 * field, while ToJSON builds the tree back up from the target outwards for MarshalBinary to
 * encode. Validate climbs the same way: a target's failures become one entry of its item's list,
 * and an item's one entry of the whole answer's. Text and ShowsNothing work on the decoded fields
 * alone and do not need Validate to have passed.
 */
#include "models/tgerror.h"

#include <algorithm>

namespace models {
namespace {

// The list is parsed on the first call only, and the reference stays good for the rest of the
// process.
const std::vector<std::string>& TgerrorErrorsItems0TargetTypeTypePropEnum() {
  static const auto values = validate::EnumFromJSON(R"(["field","parameter","header"])");
  return values;
}

}  // namespace

sdk::errors::Err TgerrorErrorsItems0Target::Validate(const Formats&) const {
  Failures failures;
  failures.Add(validate::RequiredString("target.name", "body", Name));
  // The value list is consulted only for a type that is there, so an empty type gives the single
  // failure "is required" and not a second one about the allowed values.
  if (auto err = validate::RequiredString("target.type", "body", Type)) {
    failures.Add(err);
  } else {
    failures.Add(
        validate::Enum("target.type", "body", Type, TgerrorErrorsItems0TargetTypeTypePropEnum()));
  }
  return failures.Result();
}

// Both members are written even when empty, unlike those of the item around it, which leaves its
// empty strings out.
sdk::json::Value TgerrorErrorsItems0Target::ToJSON() const {
  sdk::json::Value out = sdk::json::Value::object();
  out["name"] = Name;
  out["type"] = Type;
  return out;
}

std::string TgerrorErrorsItems0Target::MarshalBinary() const {
  return sdk::json::Encode(ToJSON());
}

sdk::errors::Err TgerrorErrorsItems0Target::UnmarshalBinary(std::string_view data) {
  return decode::Document(data, "TgerrorErrorsItems0Target", *this);
}

sdk::errors::Err TgerrorErrorsItems0Target::Read(const decode::Node& node, std::string_view where) {
  // The functions below capture w and this record by reference, so they must not be kept beyond
  // this call.
  const std::string_view w = where;
  return decode::Object(
      node, where, "TgerrorErrorsItems0Target",
      {{"name",
        [&](const decode::Node& v) { return decode::String(v, decode::Where(w, ".name"), Name); }},
       {"type", [&](const decode::Node& v) {
          return decode::String(v, decode::Where(w, ".type"), Type);
        }}});
}

// A code "not_found" with the message "no such zone" gives "Error code: not_found", a line break
// and "Error message: no such zone", with no break at the end. An item with nothing set gives an
// empty text, which ShowsNothing relies on.
std::string TgerrorErrorsItems0::Text() const {
  std::vector<std::string> lines;
  if (!Code.empty()) lines.push_back("Error code: " + Code);
  if (!Message.empty()) lines.push_back("Error message: " + Message);
  // A target that is present gives its line even when its name and type are both empty.
  if (Target) lines.push_back("Error target name: " + Target->Name + ", type: " + Target->Type);
  if (!MoreInfo.empty()) lines.push_back("For more details, refer to: " + MoreInfo);
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    out += lines[i];
  }
  return out;
}

sdk::errors::Err TgerrorErrorsItems0::Validate(const Formats& formats) const {
  Failures failures;
  // The code is optional, so an empty one passes. Otherwise it must be lower-case words joined by
  // single underscores: "not_found" passes, "Not_found" and "not__found" fail.
  if (!Code.empty()) failures.Add(validate::Pattern("code", "body", Code, "^[a-z]+(_[a-z]+)*$"));
  if (!MoreInfo.empty()) {
    failures.Add(validate::Link("more_info", "body", MoreInfo));
  }
  // A valid target returns null, which Add drops.
  if (Target) failures.Add(Target->Validate(formats));
  return failures.Result();
}

sdk::json::Value TgerrorErrorsItems0::ToJSON() const {
  sdk::json::Value out = sdk::json::Value::object();
  if (!Code.empty()) out["code"] = Code;
  if (!Message.empty()) out["message"] = Message;
  if (!MoreInfo.empty()) out["more_info"] = MoreInfo;
  // Presence decides here, not content: a target with two empty strings is still written.
  if (Target) out["target"] = Target->ToJSON();
  return out;
}

std::string TgerrorErrorsItems0::MarshalBinary() const {
  return sdk::json::Encode(ToJSON());
}

sdk::errors::Err TgerrorErrorsItems0::UnmarshalBinary(std::string_view data) {
  return decode::Document(data, "TgerrorErrorsItems0", *this);
}

sdk::errors::Err TgerrorErrorsItems0::Read(const decode::Node& node, std::string_view where) {
  const std::string_view w = where;
  return decode::Object(
      node, where, "TgerrorErrorsItems0",
      {{"code",
        [&](const decode::Node& v) { return decode::String(v, decode::Where(w, ".code"), Code); }},
       {"message",
        [&](const decode::Node& v) {
          return decode::String(v, decode::Where(w, ".message"), Message);
        }},
       {"more_info",
        [&](const decode::Node& v) {
          return decode::String(v, decode::Where(w, ".more_info"), MoreInfo);
        }},
       {"target", [&](const decode::Node& v) {
          return decode::Record(v, decode::Where(w, ".target"), Target);
        }}});
}

std::string Tgerror::Text() const {
  std::string out;
  if (Errors) {
    // Made to its size at once: the texts may be as large as the answer.
    std::size_t size = 0;
    for (const auto& item : *Errors) {
      if (!item) continue;
      size += item->Code.size() + item->Message.size() + item->MoreInfo.size() + 80;
      if (item->Target) size += item->Target->Name.size() + item->Target->Type.size();
    }
    // The 12 leaves room for "Trace ID: " (10 characters) and the closing line break. Only
    // capacity is set here, so the sum has no effect on the text itself.
    out.reserve(size + Trace.size() + 12);
    // An absent item has nothing to show: it gives an empty line.
    for (const auto& item : *Errors) {
      if (item) out += item->Text();
      out += '\n';
    }
  }
  // This line is written even without a trace, so the text is never empty; ask ShowsNothing
  // whether it tells the user anything.
  out += "Trace ID: ";
  out += Trace;
  out += '\n';
  return out;
}

bool Tgerror::ShowsNothing() const {
  if (!Trace.empty()) return false;
  if (!Errors) return true;
  // An empty list counts as showing nothing too, since all_of holds for no items. An absent item
  // and one whose fields are all unset are treated alike.
  return std::all_of(Errors->begin(), Errors->end(),
                     [](const auto& item) { return !item || item->Text().empty(); });
}

sdk::errors::Err Tgerror::Validate(const Formats& formats) const {
  Failures failures;
  // Only presence is required: an empty list passes, an absent one fails.
  if (auto err = validate::Required("errors", "body", Errors.has_value())) {
    failures.Add(err);
  } else {
    for (const auto& item : *Errors) {
      if (!item) continue;
      if (auto item_err = item->Validate(formats)) {
        failures.Add(item_err);
        // The first item that fails ends the walk, so at most one item's failures are reported;
        // the trace is still checked after it.
        break;
      }
    }
  }
  if (!Trace.empty()) failures.Add(validate::Pattern("trace", "body", Trace, "^[-0-9a-zA-Z_]+$"));
  return failures.Result();
}

sdk::json::Value Tgerror::ToJSON() const {
  sdk::json::Value out = sdk::json::Value::object();
  // Written even when the list is absent, while an empty trace is left out.
  out["errors"] = ListToJSON(Errors);
  if (!Trace.empty()) out["trace"] = Trace;
  return out;
}

std::string Tgerror::MarshalBinary() const {
  return sdk::json::Encode(ToJSON());
}

sdk::errors::Err Tgerror::UnmarshalBinary(std::string_view data) {
  return decode::Document(data, "Tgerror", *this);
}

sdk::errors::Err Tgerror::Read(const decode::Node& node, std::string_view where) {
  const std::string_view w = where;
  return decode::Object(node, where, "Tgerror",
                        {{"errors",
                          [&](const decode::Node& v) {
                            return decode::List(v, decode::Where(w, ".errors"),
                                                "[]TgerrorErrorsItems0", Errors);
                          }},
                         {"trace", [&](const decode::Node& v) {
                            return decode::String(v, decode::Where(w, ".trace"), Trace);
                          }}});
}

}  // namespace models
