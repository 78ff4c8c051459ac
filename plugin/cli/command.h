// The command-line parser's records: what the command table declares and
// what the parser routes and documents.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sdk/common/errors/error.h"

namespace plugin::cli {

class Context;

// What a command runs; its error decides the exit status (see ExitError).
using ActionFunc = std::function<sdk::errors::Err(Context&)>;

struct Flag {
  enum class Kind { String, Bool };
  Kind kind = Kind::String;
  std::string Name;   // without dashes; several names are separated by ", "
  std::string Usage;  // the option's one-line text

  bool IsBool() const { return kind == Kind::Bool; }
  // The names one by one.
  std::vector<std::string> Names() const;
  // "--name value", "-f" or "--help, -h": the names as typed, for help.
  std::string PrefixedNames() const;
  // The names, then a tab and the usage text: one line of the options list.
  std::string String() const;
};

inline Flag StringFlag(std::string name, std::string usage) {
  return {Flag::Kind::String, std::move(name), std::move(usage)};
}

inline Flag BoolFlag(std::string name, std::string usage) {
  return {Flag::Kind::Bool, std::move(name), std::move(usage)};
}

struct Command {
  std::string Name;
  std::vector<std::string> Aliases;
  std::string Category;
  std::string Description;  // the one-line description
  std::string Usage;        // the usage line, "${COMMAND_NAME}" kept
  std::vector<Flag> Flags;
  std::vector<Command> Subcommands;
  ActionFunc Action;

  bool HasName(const std::string& word) const;
};

}  // namespace plugin::cli
