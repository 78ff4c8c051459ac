// The command-line parser's records: what the command table declares and
// what the parser routes and documents.
#pragma once

#include <string>
#include <vector>

namespace cli {

struct Flag {
  enum class Kind { String, Bool };
  Kind kind = Kind::String;
  std::string Name;   // without dashes; several names are separated by ", "
  std::string Usage;  // the option's one-line text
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
};

}  // namespace cli
