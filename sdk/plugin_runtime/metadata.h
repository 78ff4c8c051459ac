// The metadata records that the host reads from a plugin: a wire format shared
// with the host, so every field is written, in this order, under its own name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sdk/common/json/writer.h"

namespace sdk::plugin_runtime {

// A list that the JSON form writes as null when absent and [] when empty.
template <class T>
using OptionalList = std::optional<std::vector<T>>;

struct VersionType {
  int Major = 0;
  int Minor = 0;
  int Build = 0;

  // Always "%d.%d.%d", so 0.0.0 reads 0.0.0.
  std::string String() const;
};

struct Namespace {
  std::string ParentName;
  std::string Name;
  OptionalList<std::string> Aliases;
  std::string Description;
  std::string Stage;  // maturity stage; empty means none

  std::vector<std::string> NameAndAliases() const;
};

struct Flag {
  std::string Name;
  std::string Description;
  bool HasValue = false;
  bool Hidden = false;
};

struct Command {
  std::string Namespace;
  std::string Name;
  std::string Alias;
  OptionalList<std::string> Aliases;
  std::string Description;
  std::string Usage;
  OptionalList<Flag> Flags;
  bool Hidden = false;
  std::string Stage;  // maturity stage; empty means none

  std::vector<std::string> NameAndAliases() const;
};

struct PluginMetadata {
  std::string Name;
  OptionalList<std::string> Aliases;
  VersionType Version;
  VersionType MinCliVersion;
  OptionalList<Namespace> Namespaces;
  OptionalList<Command> Commands;
  VersionType SDKVersion;
  bool DelegateBashCompletion = false;

  std::vector<std::string> NameAndAliases() const;
};

// The record as compact JSON, every field under its own name in field order,
// an absent list as null and an empty one as []: written by sdk::json::Encode.
std::string Encode(const PluginMetadata& metadata);

}  // namespace sdk::plugin_runtime
