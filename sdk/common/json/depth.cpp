/*
 * Counts open brackets in one pass over the raw bytes, skipping strings, so the nesting bound is
 * enforced without recursion and before a parser builds anything.
 */
#include "sdk/common/json/depth.h"

#include <string>

namespace sdk::json {

std::string DepthError::Text() const {
  return "invalid JSON: nested deeper than " + std::to_string(kMaxDepth) + " levels";
}

errors::Err CheckDepth(std::string_view text) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;  // the escaped character cannot end the string
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        in_string = true;
        break;
      case '[':
      case '{':
        if (++depth > kMaxDepth) return errors::Make<DepthError>();
        break;
      case ']':
      case '}':
        // A stray closer leaves the count at 0; a negative count would let more than kMaxDepth
        // openers follow it.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return nullptr;
}

}  // namespace sdk::json
