/*
 * Turns the plugin's metadata records into JSON values and builds their name lists. ToJSON for
 * PluginMetadata calls the overloads of its nested records, and ListToJSON leads to them for the
 * optional lists, so one call gives the whole document, which EncodeMetadata then turns into text.
 * The string keys belong to the output, so renaming a C++ member leaves the document as it is.
 */
#include "sdk/plugin/metadata.h"

namespace plugin {

namespace {

template <class T>
json::Value ListToJSON(const OptionalList<T>& list) {
  // An absent list becomes null, while a present but empty one falls through to [].
  if (!list) return nullptr;
  json::Value array = json::Value::array();
  for (const auto& item : *list) {
    // Chosen at compile time, so a list of strings needs no ToJSON overload for std::string.
    if constexpr (std::is_same_v<T, std::string>) {
      array.push_back(item);
    } else {
      array.push_back(ToJSON(item));
    }
  }
  return array;
}

// "x" with ["a", "b"] gives x, a, b; an absent list gives x alone. Duplicates are kept.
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
  // The single Alias counts just when Aliases is absent or empty: with Alias "i" and Aliases
  // ["in"] the result is Name and "in".
  if ((!Aliases || Aliases->empty()) && !Alias.empty()) return {Name, Alias};
  return NameThen(Name, Aliases);
}

json::Value ToJSON(const VersionType& version) {
  json::Value out = json::Value::object();
  out["Major"] = version.Major;
  out["Minor"] = version.Minor;
  out["Build"] = version.Build;
  return out;
}

json::Value ToJSON(const Namespace& ns) {
  json::Value out = json::Value::object();
  out["ParentName"] = ns.ParentName;
  out["Name"] = ns.Name;
  out["Aliases"] = ListToJSON(ns.Aliases);
  out["Description"] = ns.Description;
  out["Stage"] = ns.Stage;
  return out;
}

json::Value ToJSON(const Flag& flag) {
  json::Value out = json::Value::object();
  out["Name"] = flag.Name;
  out["Description"] = flag.Description;
  out["HasValue"] = flag.HasValue;
  out["Hidden"] = flag.Hidden;
  return out;
}

json::Value ToJSON(const Command& command) {
  json::Value out = json::Value::object();
  out["Namespace"] = command.Namespace;
  out["Name"] = command.Name;
  out["Alias"] = command.Alias;
  out["Aliases"] = ListToJSON(command.Aliases);
  out["Description"] = command.Description;
  out["Usage"] = command.Usage;
  out["Flags"] = ListToJSON(command.Flags);
  out["Hidden"] = command.Hidden;
  out["Stage"] = command.Stage;
  return out;
}

json::Value ToJSON(const PluginMetadata& metadata) {
  json::Value out = json::Value::object();
  out["Name"] = metadata.Name;
  out["Aliases"] = ListToJSON(metadata.Aliases);
  out["Version"] = ToJSON(metadata.Version);
  out["MinCliVersion"] = ToJSON(metadata.MinCliVersion);
  out["Namespaces"] = ListToJSON(metadata.Namespaces);
  out["Commands"] = ListToJSON(metadata.Commands);
  out["SDKVersion"] = ToJSON(metadata.SDKVersion);
  out["DelegateBashCompletion"] = metadata.DelegateBashCompletion;
  return out;
}

}  // namespace plugin
