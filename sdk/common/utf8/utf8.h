// UTF-8 decoding with Go's rules: an invalid or truncated sequence, an
// overlong form, a surrogate or a value past U+10FFFF decodes as U+FFFD and
// consumes exactly one byte.
#pragma once

#include <cstddef>
#include <string>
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

// UTF-8 to UTF-16 and back, for the systems whose text is UTF-16. Bytes that
// are no valid UTF-8 become U+FFFD each, as does a surrogate without its pair.
std::u16string ToUtf16(std::string_view text);
std::string FromUtf16(std::u16string_view text);

// The length of text without an unfinished character at its end: the first
// bytes of a valid sequence whose remaining bytes have not arrived yet.
std::size_t CompleteLength(std::string_view text);

}  // namespace sdk::utf8
