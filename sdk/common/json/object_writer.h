// The pieces of one JSON object written member by member, the text Encode
// gives for the same members, without building the document first: for
// records written by the thousand (models::members::JSONWriter).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "sdk/common/json/writer.h"

namespace sdk::json {

// What sdk::json::AppendEncoded writes before the value of a member named
// key in an object depth levels down: after the opening brace when the member comes
// first, after a comma when not. Made once by a writer of records of one
// shape written by the thousand.
struct MemberLead {
  std::string first;
  std::string next;
};

inline MemberLead MakeLead(std::string_view key, int indent, int depth) {
  std::string rest;
  if (indent > 0) {
    rest += '\n';
    rest.append(static_cast<std::size_t>(indent) * static_cast<std::size_t>(depth + 1), ' ');
  }
  AppendQuoted(rest, key);
  rest += indent > 0 ? ": " : ":";
  return {"{" + rest, "," + rest};
}

// What it writes after the members of such an object.
inline std::string MakeClose(int indent, int depth) {
  std::string close;
  if (indent > 0) {
    close += '\n';
    close.append(static_cast<std::size_t>(indent) * static_cast<std::size_t>(depth), ' ');
  }
  return close + "}";
}

}  // namespace sdk::json
