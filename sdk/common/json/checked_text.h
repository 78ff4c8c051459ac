// Passing over a text already checked as JSON (sdk::json::ParseTree): where
// its values end and what its strings hold, without a second check. On a
// text that was not checked, the answers mean nothing.
#pragma once

#include <string>
#include <string_view>

namespace sdk::json {

inline bool Space(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

inline const char* SkipSpace(const char* at, const char* end) {
  while (at != end && Space(*at)) ++at;
  return at;
}

// Past the closing quote of the string whose opening quote is at.
const char* StringEnd(const char* at, const char* end);

// Past the value that starts at at.
const char* ValueEnd(const char* at, const char* end);

// Whether a string's characters (between its quotes) need no decoding: no
// escape, and only valid UTF-8.
bool Plain(std::string_view content);

// A string's characters as Go's decoder reads them: escapes resolved, a
// lone surrogate escape and each byte of invalid UTF-8 as U+FFFD.
void DecodeString(std::string_view content, std::string& out);

}  // namespace sdk::json
