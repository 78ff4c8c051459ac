// Kept apart from the colour functions so that a program that only writes
// colours (the metadata answer, for one) does not carry the regular
// expression library.
#include <re2/re2.h>

#include "sdk/halvex/terminal/color.h"

namespace sdk::terminal {

std::string Decolorize(std::string_view message) {
  // The pattern is the library's own, [m|K] included.
  static const RE2 pattern(R"(\x1B\[([0-9]{1,2}(;[0-9]{1,2})?)?[m|K])");
  std::string out(message);
  RE2::GlobalReplace(&out, pattern, "");
  return out;
}

}  // namespace sdk::terminal
