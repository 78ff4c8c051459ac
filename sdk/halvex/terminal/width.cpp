#include "sdk/halvex/terminal/width.h"

#include <utf8proc.h>

#include "sdk/common/utf8/utf8.h"

namespace sdk::terminal {

namespace {

std::size_t RuneWidth(char32_t r) {
  if (r == 0) return 0;
  auto codepoint = static_cast<utf8proc_int32_t>(r);
  switch (utf8proc_category(codepoint)) {
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_ME:
      return 0;
    default:
      break;
  }
  return utf8proc_charwidth(codepoint) == 2 ? 2 : 1;
}

}  // namespace

std::size_t DisplayWidth(std::string_view text) {
  std::size_t width = 0;
  while (!text.empty()) {
    utf8::Rune rune = utf8::DecodeRune(text);
    width += rune.valid ? RuneWidth(rune.value) : 1;
    text.remove_prefix(rune.size);
  }
  return width;
}

}  // namespace sdk::terminal
