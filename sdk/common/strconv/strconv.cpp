#include "sdk/common/strconv/strconv.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace strconv {

std::optional<bool> ParseBool(std::string_view text) {
  if (text == "1" || text == "t" || text == "T" || text == "TRUE" || text == "true" ||
      text == "True") {
    return true;
  }
  if (text == "0" || text == "f" || text == "F" || text == "FALSE" || text == "false" ||
      text == "False") {
    return false;
  }
  return std::nullopt;
}

namespace {

std::string ToChars(double value, std::chars_format format) {
  char buffer[400];  // the longest fixed form of a double is 330 characters
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, format);
  if (ec != std::errc()) return "null";
  return std::string(buffer, end);
}

}  // namespace

std::string FormatFloatPlain(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  return ToChars(value, std::chars_format::fixed);
}

std::string FormatFloatJSON(double value) {
  if (!std::isfinite(value)) return "null";
  double magnitude = std::fabs(value);
  if (magnitude != 0 && (magnitude < 1e-6 || magnitude >= 1e21)) {
    // Shortest exponent form; a two-digit negative exponent with a leading
    // zero loses the zero (1e-07 becomes 1e-7), as Go's encoder writes it.
    std::string text = ToChars(value, std::chars_format::scientific);
    std::size_t n = text.size();
    if (n >= 4 && text[n - 4] == 'e' && text[n - 3] == '-' && text[n - 2] == '0') {
      text.erase(n - 2, 1);
    }
    return text;
  }
  return ToChars(value, std::chars_format::fixed);
}

}  // namespace strconv
