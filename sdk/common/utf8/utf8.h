// UTF-8 decoding with Go's rules: an invalid or truncated sequence, an
// overlong form, a surrogate or a value past U+10FFFF decodes as U+FFFD and
// consumes exactly one byte.
#pragma once

#include <cstddef>
#include <string_view>

namespace sdk::utf8 {

constexpr char32_t kRuneError = 0xFFFD;

struct Rune {
  char32_t value;
  std::size_t size;  // bytes consumed, at least 1 for non-empty input
  bool valid;        // false when the bytes were no valid encoding
};

// Decodes the first character of text, which must not be empty.
Rune DecodeRune(std::string_view text);

// Appends the UTF-8 encoding of r (U+FFFD for a value that has none).
void AppendRune(std::string& out, char32_t r);

bool Valid(std::string_view text);

}  // namespace sdk::utf8
