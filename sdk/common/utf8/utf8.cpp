/*
 * Converts text between UTF-8 and UTF-16 and finds where a partly received UTF-8 text can be cut.
 * DecodeRune alone judges whether bytes are well formed; ToUtf16, Valid and CompleteLength rely on
 * its verdict and so agree with each other. AppendRune does the writing for FromUtf16 and replaces
 * what has no encoding. The functions share no state.
 */
#include "sdk/common/utf8/utf8.h"

#include <string>

namespace sdk::utf8 {

Rune DecodeRune(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const Rune invalid{kRuneError, 1, false};
  unsigned char b0 = byte(0);
  if (b0 < 0x80) return {b0, 1, true};

  std::size_t size;
  char32_t value;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  // C0 and C1 could only begin overlong forms, so the range starts at C2; they and stray
  // continuation bytes reach the last branch.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    size = 2;
    value = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    size = 3;
    value = b0 & 0x0F;
    if (b0 == 0xE0) low = 0xA0;   // overlong
    if (b0 == 0xED) high = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    size = 4;
    value = b0 & 0x07;
    if (b0 == 0xF0) low = 0x90;   // overlong
    if (b0 == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return invalid;
  }
  // Must precede the loop, which reads size bytes without checking the end again.
  if (text.size() < size) return invalid;
  for (std::size_t i = 1; i < size; ++i) {
    unsigned char b = byte(i);
    unsigned char lo = i == 1 ? low : 0x80;
    unsigned char hi = i == 1 ? high : 0xBF;
    if (b < lo || b > hi) return invalid;
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    value = (value << 6) | (b & 0x3F);
  }
  return {value, size, true};
}

void AppendRune(std::string& out, char32_t r) {
  if ((r >= 0xD800 && r <= 0xDFFF) || r > 0x10FFFF) r = kRuneError;
  if (r < 0x80) {
    out += static_cast<char>(r);
  } else if (r < 0x800) {
    out += static_cast<char>(0xC0 | (r >> 6));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else if (r < 0x10000) {
    out += static_cast<char>(0xE0 | (r >> 12));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (r >> 18));
    out += static_cast<char>(0x80 | ((r >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  }
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string wide;
  // Enough for any input: one to three bytes make one unit, four bytes make two.
  wide.reserve(text.size());
  while (!text.empty()) {
    const Rune r = DecodeRune(text);
    text.remove_prefix(r.size);
    if (r.value < 0x10000) {
      wide += static_cast<char16_t>(r.value);
    } else {
      // U+1F600 leaves the offset 0xF600, whose upper ten bits give D83D and lower ten DE00.
      const char32_t offset = r.value - 0x10000;
      wide += static_cast<char16_t>(0xD800 + (offset >> 10));
      wide += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
    }
  }
  return wide;
}

std::string FromUtf16(std::u16string_view text) {
  std::string narrow;
  narrow.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // The ++i consumes the low half, which would otherwise come round again as a lone surrogate.
      AppendRune(narrow, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                             (static_cast<char32_t>(text[++i]) - 0xDC00));
    } else {
      AppendRune(narrow, unit);  // a lone surrogate becomes U+FFFD
    }
  }
  return narrow;
}

// For "a" E2 82 the search steps back over 82 to E2, which needs three bytes and has two, so the
// result is 1.
std::size_t CompleteLength(std::string_view text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const std::size_t start = text.size() - back;
    const auto lead = static_cast<unsigned char>(text[start]);
    if (lead >= 0x80 && lead <= 0xBF) continue;  // a continuation byte: look further back
    const std::size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (lead < 0xC2 || lead > 0xF4 || needed <= back) return text.size();
    // Only the first bytes of a sequence that can still become valid wait;
    // anything else decodes now, as U+FFFD.
    std::string padded(text.substr(start));
    // After E0 or F0 a second byte of 80 would be overlong, so the trial completion needs the
    // lowest byte allowed there.
    if (back == 1) {
      padded += lead == 0xE0 ? '\xA0' : lead == 0xF0 ? '\x90' : '\x80';
    }
    padded.resize(needed, '\x80');
    return DecodeRune(padded).valid ? start : text.size();
  }
  return text.size();
}

bool Valid(std::string_view text) {
  while (!text.empty()) {
    Rune r = DecodeRune(text);
    // Tests the flag and not the value, since a properly encoded U+FFFD is valid text.
    if (!r.valid) return false;
    text.remove_prefix(r.size);
  }
  return true;
}

}  // namespace sdk::utf8
