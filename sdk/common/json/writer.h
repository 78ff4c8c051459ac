// The one JSON writer of the program. Every JSON that leaves the process (the
// metadata answer, --output json, the host's configuration files) is written
// here, byte for byte as Go's encoding/json writes it: members in the order
// they were inserted, <, > and & as \u003c \u003e \u0026, U+2028 and U+2029
// escaped, invalid UTF-8 as \ufffd, numbers in their shortest round-trip form,
// and null kept apart from []. A binary value is a number past a double that
// the reading kept as its text (go_text.h): it is written as that text.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sdk::json {

// Objects keep the order in which their members were added.
using Value = nlohmann::ordered_json;

// Compact when indent is 0, otherwise each level indented by that many
// spaces, with ": " after a key; empty lists and objects stay [] and {}.
std::string Encode(const Value& value, int indent = 0);

// Appends the text Encode gives, as it reads depth levels down in an
// indented document: every line break followed by depth more indents.
void AppendEncoded(std::string& out, const Value& value, int indent, int depth);

// Appends text as a quoted JSON string with the escapes described above.
void AppendQuoted(std::string& out, std::string_view text);

// The most bytes a text of size bytes takes quoted.
constexpr std::size_t QuotedRoom(std::size_t size) {
  return 6 * size + 2;
}

// Writes text quoted, as AppendQuoted appends it, at at, where there is
// room for QuotedRoom(text.size()) bytes; returns past what it wrote.
char* PutQuoted(char* at, std::string_view text);

// A text to be written quoted, and whether it is plain: written as it
// stands, with no escape (ASCII with no quote, backslash, control
// character, <, > or &), so that its quoting needs no look at its bytes.
struct QuotedText {
  std::string_view text;
  bool plain = false;
};

// PutQuoted of text.text, copied as it stands when plain.
inline char* PutQuoted(char* at, const QuotedText& text) {
  if (!text.plain) return PutQuoted(at, text.text);
  *at++ = '"';
  std::memcpy(at, text.text.data(), text.text.size());
  at += text.text.size();
  *at++ = '"';
  return at;
}

}  // namespace sdk::json
