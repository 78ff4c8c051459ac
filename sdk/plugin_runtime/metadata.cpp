/*
 * Writes a metadata record as compact JSON by appending to one string, and builds the records'
 * name lists. Encode calls Member for each field; Member writes the comma and the key, then the
 * AppendValue overload for the field's type writes the value, coming back to Member for nested
 * records. The order of the Member calls is the order of the fields in the output.
 */
#include "sdk/plugin_runtime/metadata.h"

namespace sdk::plugin_runtime {

namespace {

// The records are written straight into the text, member by member: the
// metadata answer is on the path of every start, and a document tree would
// cost more than the writing itself.
void AppendValue(std::string& out, const std::string& text);
// Overloads are picked by argument type, and both an int and a string literal would convert to
// bool here and come out as true or false. Pass text as std::string.
void AppendValue(std::string& out, bool value);
void AppendValue(std::string& out, const VersionType& version);
void AppendValue(std::string& out, const Namespace& ns);
void AppendValue(std::string& out, const Flag& flag);
void AppendValue(std::string& out, const Command& command);
template <class T>
void AppendValue(std::string& out, const OptionalList<T>& list);

// first belongs to one object: true until its first member is written, so commas stand between
// members and none leads or trails.
void AppendMember(std::string& out, bool& first, std::string_view key) {
  if (!first) out += ',';
  first = false;
  json::AppendQuoted(out, key);
  out += ':';
}

void AppendValue(std::string& out, const std::string& text) {
  json::AppendQuoted(out, text);
}
void AppendValue(std::string& out, bool value) {
  out += value ? "true" : "false";
}

template <class V>
void Member(std::string& out, bool& first, std::string_view key, const V& value) {
  AppendMember(out, first, key);
  AppendValue(out, value);
}

template <class T>
void AppendValue(std::string& out, const OptionalList<T>& list) {
  // Absent and empty differ in the output: null here, [] below.
  if (!list) {
    out += "null";
    return;
  }
  out += '[';
  for (std::size_t i = 0; i < list->size(); ++i) {
    if (i > 0) out += ',';
    AppendValue(out, (*list)[i]);
  }
  out += ']';
}

// Integers need no escaping, so the object is put together directly: 1.2.3 gives
// {"Major":1,"Minor":2,"Build":3}.
void AppendValue(std::string& out, const VersionType& version) {
  out += "{\"Major\":" + std::to_string(version.Major) +
         ",\"Minor\":" + std::to_string(version.Minor) +
         ",\"Build\":" + std::to_string(version.Build) + "}";
}

void AppendValue(std::string& out, const Namespace& ns) {
  // A flag of its own, so that a nested object neither starts with a comma nor disturbs the one
  // around it.
  bool first = true;
  out += '{';
  Member(out, first, "ParentName", ns.ParentName);
  Member(out, first, "Name", ns.Name);
  Member(out, first, "Aliases", ns.Aliases);
  Member(out, first, "Description", ns.Description);
  Member(out, first, "Stage", ns.Stage);
  out += '}';
}

void AppendValue(std::string& out, const Flag& flag) {
  bool first = true;
  out += '{';
  Member(out, first, "Name", flag.Name);
  Member(out, first, "Description", flag.Description);
  Member(out, first, "HasValue", flag.HasValue);
  Member(out, first, "Hidden", flag.Hidden);
  out += '}';
}

void AppendValue(std::string& out, const Command& command) {
  bool first = true;
  out += '{';
  Member(out, first, "Namespace", command.Namespace);
  Member(out, first, "Name", command.Name);
  // Alias and Aliases are both written, even when unset, as "" and null.
  Member(out, first, "Alias", command.Alias);
  Member(out, first, "Aliases", command.Aliases);
  Member(out, first, "Description", command.Description);
  Member(out, first, "Usage", command.Usage);
  Member(out, first, "Flags", command.Flags);
  Member(out, first, "Hidden", command.Hidden);
  Member(out, first, "Stage", command.Stage);
  out += '}';
}

std::vector<std::string> NameThen(const std::string& name, const OptionalList<std::string>& rest) {
  std::vector<std::string> names{name};
  if (rest) names.insert(names.end(), rest->begin(), rest->end());
  return names;
}

}  // namespace

std::string VersionType::String() const {
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Build);
}

std::vector<std::string> Namespace::NameAndAliases() const {
  return NameThen(Name, Aliases);
}

std::vector<std::string> PluginMetadata::NameAndAliases() const {
  return NameThen(Name, Aliases);
}

std::vector<std::string> Command::NameAndAliases() const {
  // Alias is a fallback for a missing or empty Aliases; once Aliases has an entry, Alias is left
  // out of the result.
  if ((!Aliases || Aliases->empty()) && !Alias.empty()) return {Name, Alias};
  return NameThen(Name, Aliases);
}

std::string Encode(const PluginMetadata& metadata) {
  std::string out;
  // Saves repeated growth while appending; a longer document still grows past this size.
  out.reserve(8192);
  bool first = true;
  out += '{';
  Member(out, first, "Name", metadata.Name);
  Member(out, first, "Aliases", metadata.Aliases);
  Member(out, first, "Version", metadata.Version);
  Member(out, first, "MinCliVersion", metadata.MinCliVersion);
  Member(out, first, "Namespaces", metadata.Namespaces);
  Member(out, first, "Commands", metadata.Commands);
  // Written as the record holds it; EncodeMetadata fills in the library's version before it calls
  // Encode.
  Member(out, first, "SDKVersion", metadata.SDKVersion);
  Member(out, first, "DelegateBashCompletion", metadata.DelegateBashCompletion);
  out += '}';
  return out;
}

}  // namespace sdk::plugin_runtime
