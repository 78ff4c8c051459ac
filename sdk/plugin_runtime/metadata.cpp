/*
 * Turns a plugin's metadata records into the JSON document the host reads, and joins names with
 * their aliases. Encode lays out the top level and passes versions and lists to the ToValue
 * overloads; the list template calls them again for each item, so commands bring their flags
 * along.
 */
#include "sdk/plugin_runtime/metadata.h"

namespace sdk::plugin_runtime {

namespace {

// Each record as the JSON writer's document: every field under its own
// name, in field order.
json::Value ToValue(const std::string& text);
// These must stand before the list template: its call for an item finds only overloads declared
// above it, because argument-dependent lookup does not search an unnamed namespace.
json::Value ToValue(const VersionType& version);
json::Value ToValue(const Namespace& ns);
json::Value ToValue(const Flag& flag);
json::Value ToValue(const Command& command);

json::Value ToValue(const std::string& text) {
  return text;
}

template <class T>
json::Value ToValue(const OptionalList<T>& list) {
  if (!list) return nullptr;
  // Made an array before the loop, so that an empty list comes out as [] and not as null.
  json::Value items = json::Value::array();
  for (const T& item : *list) items.push_back(ToValue(item));
  return items;
}

// The quoted keys are the wire names; renaming a C++ field must leave them as they are.
json::Value ToValue(const VersionType& version) {
  return {{"Major", version.Major}, {"Minor", version.Minor}, {"Build", version.Build}};
}

json::Value ToValue(const Namespace& ns) {
  return {{"ParentName", ns.ParentName},
          {"Name", ns.Name},
          {"Aliases", ToValue(ns.Aliases)},
          {"Description", ns.Description},
          {"Stage", ns.Stage}};
}

json::Value ToValue(const Flag& flag) {
  return {{"Name", flag.Name},
          {"Description", flag.Description},
          {"HasValue", flag.HasValue},
          {"Hidden", flag.Hidden}};
}

// Alias and Aliases are both written as stored; the choice made in NameAndAliases does not affect
// the document.
json::Value ToValue(const Command& command) {
  return {{"Namespace", command.Namespace},
          {"Name", command.Name},
          {"Alias", command.Alias},
          {"Aliases", ToValue(command.Aliases)},
          {"Description", command.Description},
          {"Usage", command.Usage},
          {"Flags", ToValue(command.Flags)},
          {"Hidden", command.Hidden},
          {"Stage", command.Stage}};
}

// The name comes first, then the aliases in their own order, with duplicates kept.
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
  // Alias counts only when Aliases is absent or empty: Alias "ls" alone gives {Name, "ls"}, but
  // with Aliases {"l"} the result is {Name, "l"}.
  if ((!Aliases || Aliases->empty()) && !Alias.empty()) return {Name, Alias};
  return NameThen(Name, Aliases);
}

std::string Encode(const PluginMetadata& metadata) {
  return json::Encode({{"Name", metadata.Name},
                       {"Aliases", ToValue(metadata.Aliases)},
                       {"Version", ToValue(metadata.Version)},
                       {"MinCliVersion", ToValue(metadata.MinCliVersion)},
                       {"Namespaces", ToValue(metadata.Namespaces)},
                       {"Commands", ToValue(metadata.Commands)},
                       {"SDKVersion", ToValue(metadata.SDKVersion)},
                       {"DelegateBashCompletion", metadata.DelegateBashCompletion}});
}

}  // namespace sdk::plugin_runtime
