/*
 * Counts the terminal columns a UTF-8 text takes. DisplayWidth steps through plain ASCII eight
 * bytes at a time where it can, and decodes the rest rune by rune for RuneWidth. Characters of
 * ambiguous width count as one column or two according to a process-wide flag, which should be set
 * before texts are measured, as widths taken before and after a change do not match.
 */
#include "sdk/halvex/terminal/width.h"

#include <utf8proc.h>

#include <algorithm>
#include <iterator>

#include "sdk/common/utf8/utf8.h"
#include "sdk/common/words/words.h"

namespace sdk::terminal {

namespace {

bool ambiguous_wide = false;

struct Range {
  char32_t first;
  char32_t last;
};

constexpr Range kAmbiguous[] = {
#include "sdk/halvex/terminal/ambiguous_width.inc"
};

// Finds the first range that starts after r; only the one before it can hold r. This needs the
// ranges sorted and disjoint. With ranges 10-20 and 30-40, 25 leads back to 10-20 and fails, as 25
// > 20.
bool IsAmbiguous(char32_t r) {
  auto after =
      std::upper_bound(std::begin(kAmbiguous), std::end(kAmbiguous), r,
                       [](char32_t value, const Range& range) { return value < range.first; });
  return after != std::begin(kAmbiguous) && r <= std::prev(after)->last;
}

std::size_t RuneWidth(char32_t r) {
  if (r == 0) return 0;
  auto codepoint = static_cast<utf8proc_int32_t>(r);
  switch (utf8proc_category(codepoint)) {
    // Nonspacing and enclosing marks are drawn over the character before them: 'e' followed by
    // U+0301 takes one column.
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_ME:
      return 0;
    default:
      break;
  }
  if (utf8proc_charwidth(codepoint) == 2) return 2;
  return ambiguous_wide && IsAmbiguous(r) ? 2 : 1;
}

}  // namespace

bool IsEastAsianCodePage(unsigned code_page) {
  switch (code_page) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 51932:
      return true;
    default:
      return false;
  }
}

void SetAmbiguousWide(bool wide) {
  ambiguous_wide = wide;
}

std::size_t DisplayWidth(std::string_view text) {
  std::size_t width = 0;
  while (!text.empty()) {
    // Eight ASCII characters but NUL: eight columns.
    if (text.size() >= 8) {
      const std::uint64_t word = words::Load(text.data());
      if (!words::HoldsHigh(word) && !words::MayHoldBelow(word, 1)) {
        width += 8;
        text.remove_prefix(8);
        continue;
      }
    }
    // Every ASCII character but NUL takes one column (controls count one).
    if (auto byte = static_cast<unsigned char>(text.front()); byte < 0x80) {
      width += byte != 0 ? 1 : 0;
      text.remove_prefix(1);
      continue;
    }
    utf8::Rune rune = utf8::DecodeRune(text);
    // Invalid bytes count one column for each decoding step.
    width += rune.valid ? RuneWidth(rune.value) : 1;
    text.remove_prefix(rune.size);
  }
  return width;
}

}  // namespace sdk::terminal
