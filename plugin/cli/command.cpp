/*
 * Splits an option's comma-separated names, puts the dashes back on for help, and matches a typed
 * word against a command's name and aliases.
 */
#include "plugin/cli/command.h"

#include <algorithm>

namespace plugin::cli {

std::vector<std::string> Flag::Names() const {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= Name.size()) {
    std::size_t comma = Name.find(',', start);
    std::string part = Name.substr(start, comma == std::string::npos ? comma : comma - start);
    // For an all-blank part both searches return npos: this erase empties it, and the next one,
    // from npos + 1 = 0, does nothing.
    part.erase(0, part.find_first_not_of(' '));
    part.erase(part.find_last_not_of(' ') + 1);
    if (!part.empty()) names.push_back(part);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return names;
}

std::string Flag::PrefixedNames() const {
  std::string out;
  for (const auto& name : Names()) {
    if (!out.empty()) out += ", ";
    out += (name.size() == 1 ? "-" : "--") + name;
  }
  return out;
}

std::string Flag::String() const {
  return PrefixedNames() + (IsBool() ? "" : " value") + "\t" + Usage;
}

bool Command::HasName(const std::string& word) const {
  return word == Name || std::find(Aliases.begin(), Aliases.end(), word) != Aliases.end();
}

}  // namespace plugin::cli
