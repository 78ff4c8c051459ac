/*
 * Converts text to booleans, integers and doubles and back, and offers a few byte-wise string
 * helpers; no state is kept between calls. The parsers answer rejected text with an empty
 * optional, so a caller can tell it from a parsed zero or false. Both number parsers take the sign
 * off first, work on the magnitude and apply the sign last, and both check underscores against the
 * untouched input. Both float formatters deal with NaN and infinities themselves before they share
 * one wrapper around std::to_chars.
 */
#include "sdk/common/strconv/strconv.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace sdk::strconv {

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
  // to_chars writes no terminating zero, so the text is bounded by end.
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
  // Zero is kept out of the exponent form although it is below 1e-6, and prints as 0.
  if (magnitude != 0 && (magnitude < 1e-6 || magnitude >= 1e21)) {
    // Shortest exponent form; a two-digit negative exponent with a leading
    // zero loses the zero (1e-07 becomes 1e-7), as Go's encoder writes it.
    std::string text = ToChars(value, std::chars_format::scientific);
    std::size_t n = text.size();
    // In 1e-07 (n = 5) the e is at 1, the minus at 2 and the zero at 3, which is erased. 1e-10 has
    // a 1 there and stays, and 1e+21 fails the minus test.
    if (n >= 4 && text[n - 4] == 'e' && text[n - 3] == '-' && text[n - 2] == '0') {
      text.erase(n - 2, 1);
    }
    return text;
  }
  return ToChars(value, std::chars_format::fixed);
}

}  // namespace sdk::strconv

namespace sdk::strconv {

namespace {

char Lower(char c) {
  // Setting bit 0x20 folds letters only; other bytes may change too ('[' becomes '{'), so the
  // result is fit only for comparing with letters.
  return static_cast<char>(c | 0x20);
}

bool IsDigitOf(char c, int base) {
  int digit;
  if (c >= '0' && c <= '9') {
    digit = c - '0';
  } else if (Lower(c) >= 'a' && Lower(c) <= 'z') {
    digit = Lower(c) - 'a' + 10;
  } else {
    return false;
  }
  // Letters up to z get values up to 35, so this one test rejects both g in base 16 and 8 in base
  // 8.
  return digit < base;
}

// Underscores may only separate digits, where a base prefix counts as a
// digit: "1_000", "0x_1F" and "0_7" pass, "_1", "1__0" and "1_" do not.
bool UnderscoresOK(std::string_view s) {
  char saw = '^';  // ^ start, 0 digit or prefix, _ underscore, ! anything else
  std::size_t i = 0;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  bool hex = false;
  if (s.size() >= 2 && s[0] == '0' &&
      (Lower(s[1]) == 'b' || Lower(s[1]) == 'o' || Lower(s[1]) == 'x')) {
    i = 2;
    saw = '0';
    hex = Lower(s[1]) == 'x';
  }
  for (; i < s.size(); ++i) {
    char c = s[i];
    if ((c >= '0' && c <= '9') || (hex && Lower(c) >= 'a' && Lower(c) <= 'f')) {
      saw = '0';
      continue;
    }
    if (c == '_') {
      if (saw != '0') return false;
      saw = '_';
      continue;
    }
    // An underscore must be followed by a digit: in "0x1_p2" the p comes right after one and fails
    // here.
    if (saw == '_') return false;
    saw = '!';
  }
  return saw != '_';
}

// Removes a leading + or - from s; true when it was -.
bool TakeSign(std::string_view& s) {
  // Only one sign goes: "+-5" leaves "-5", which the callers must reject themselves.
  if (s.empty() || (s[0] != '+' && s[0] != '-')) return false;
  const bool negative = s[0] == '-';
  s.remove_prefix(1);
  return negative;
}

}  // namespace

std::optional<std::int64_t> ParseInt(std::string_view text, int bit_size) {
  if (bit_size < 1 || bit_size > 64) return std::nullopt;
  std::string_view s = text;
  const bool negative = TakeSign(s);
  if (s.empty()) return std::nullopt;

  int base = 10;
  if (s[0] == '0') {
    // A prefix counts only with something after it. A bare "0x" falls through to octal, where the
    // x is no digit; "0" alone leaves no digits and yields 0.
    if (s.size() >= 3 && Lower(s[1]) == 'b') {
      base = 2;
      s.remove_prefix(2);
    } else if (s.size() >= 3 && Lower(s[1]) == 'o') {
      base = 8;
      s.remove_prefix(2);
    } else if (s.size() >= 3 && Lower(s[1]) == 'x') {
      base = 16;
      s.remove_prefix(2);
    } else {
      base = 8;
      s.remove_prefix(1);
    }
  }

  // Accumulate the magnitude; anything beyond 2^63 is out of every range.
  const std::uint64_t limit = std::uint64_t{1} << 63;
  std::uint64_t magnitude = 0;
  bool underscores = false;
  bool overflow = false;
  for (char c : s) {
    if (c == '_') {
      underscores = true;
      continue;
    }
    if (!IsDigitOf(c, base)) return std::nullopt;
    std::uint64_t digit = (c >= '0' && c <= '9') ? static_cast<std::uint64_t>(c - '0')
                                                 : static_cast<std::uint64_t>(Lower(c) - 'a' + 10);
    // Tests magnitude * base + digit > limit without computing it, so the sum can't wrap. The
    // magnitude therefore never passes 2^63, the size of the lowest 64-bit value.
    if (magnitude > (limit - digit) / static_cast<std::uint64_t>(base)) {
      overflow = true;
    } else {
      magnitude = magnitude * static_cast<std::uint64_t>(base) + digit;
    }
  }
  // Checks text and not s, which has lost its prefix: "0_7" is valid, but the "_7" left of it
  // would fail.
  if (underscores && !UnderscoresOK(text)) return std::nullopt;
  if (overflow) return std::nullopt;

  // For bit_size 8 this is 127; the negative side reaches one further, to 128.
  const std::uint64_t max_positive = (std::uint64_t{1} << (bit_size - 1)) - 1;
  if (negative) {
    if (magnitude > max_positive + 1) return std::nullopt;
    // 2^63 has no positive int64 counterpart to negate, so the minimum is returned directly.
    if (magnitude == limit) return std::numeric_limits<std::int64_t>::min();
    return -static_cast<std::int64_t>(magnitude);
  }
  if (magnitude > max_positive) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}

void AppendPadded(std::string& out, long long value, int width) {
  // Negating as unsigned is defined even for the lowest long long, whose magnitude no long long
  // can hold.
  const unsigned long long magnitude = value < 0 ? 0 - static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value);
  char digits[20];
  const auto count = static_cast<std::size_t>(PutPadded(digits, magnitude, 1) - digits);
  if (value < 0) {
    out += '-';
    --width;
  }
  // The sign takes one place of the width; a width of 0 leaves none below 0.
  if (width > 0 && count < static_cast<std::size_t>(width)) {
    out.append(static_cast<std::size_t>(width) - count, '0');
  }
  out.append(digits, count);
}

std::string LowerASCII(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // The explicit range ignores the locale and leaves the bytes of multi-byte UTF-8 characters
    // alone.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string_view Trim(std::string_view text, std::string_view cutset) {
  const std::size_t begin = text.find_first_not_of(cutset);
  // Empty text, or text made up of cutset bytes alone, ends here; past this point the search from
  // the end is sure to find a byte.
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(cutset) - begin + 1);
}

std::string_view TrimRight(std::string_view text, std::string_view cutset) {
  const std::size_t last = text.find_last_not_of(cutset);
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  // An empty from would match at every position, and the loop might never end.
  if (from.empty()) return text;
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Empty parts still get their separators: "a", "" and "b" joined by a comma give "a,,b".
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

bool EqualFoldASCII(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Lower won't do here, since it would make '[' equal to '{'.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::optional<double> ParseFloat(std::string_view text) {
  std::string_view s = text;
  const bool negative = TakeSign(s);
  if (s.empty()) return std::nullopt;
  if (EqualFoldASCII(s, "inf") || EqualFoldASCII(s, "infinity")) {
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  }
  // A sign before nan is accepted and has no effect.
  if (EqualFoldASCII(s, "nan")) return std::numeric_limits<double>::quiet_NaN();

  std::string digits;
  std::chars_format format = std::chars_format::general;
  // from_chars takes hexadecimal digits without the 0x, so the prefix is dropped: "0x1.8p1" is
  // read as "1.8p1", 1.5 times 2, which is 3.
  if (s.size() >= 2 && s[0] == '0' && Lower(s[1]) == 'x') {
    if (!UnderscoresOK(text)) return std::nullopt;
    // A hexadecimal mantissa needs a binary exponent.
    bool has_exponent = false;
    for (char c : s.substr(2)) {
      if (c == '_') continue;
      if (Lower(c) == 'p') has_exponent = true;
      digits.push_back(c);
    }
    if (!has_exponent) return std::nullopt;
    format = std::chars_format::hex;
  } else {
    // Decimal: digits, one point, an exponent; no underscores without a prefix.
    for (char c : s) {
      // Keeps out words such as "nan(1)" that from_chars would take by itself.
      if (!((c >= '0' && c <= '9') || c == '.' || Lower(c) == 'e' || c == '+' || c == '-')) {
        return std::nullopt;
      }
    }
    digits = std::string(s);
  }
  // The sign is already gone, but from_chars accepts a minus of its own, so "--1" would otherwise
  // pass as a number.
  if (digits.empty() || digits[0] == '+' || digits[0] == '-') return std::nullopt;

  double value = 0;
  const char* begin = digits.data();
  const char* end = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(begin, end, value, format);
  // from_chars stops at the first character that doesn't fit, so leftovers as in "1.5.2" or "1e"
  // mean the text is no number.
  if (ptr != end) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Too large is no number; too small is zero (or the nearest subnormal).
    errno = 0;
    std::string c_text = format == std::chars_format::hex ? "0x" + digits : digits;
    // from_chars reports both extremes with the same error and leaves value unset; strtod tells
    // them apart, giving infinity for 1e400 and 0 for 1e-400. It needs the 0x back to read
    // hexadecimal.
    value = std::strtod(c_text.c_str(), nullptr);
    if (std::isinf(value)) return std::nullopt;
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  // Negating the double, not the text, keeps the sign of "-0".
  return negative ? -value : value;
}

}  // namespace sdk::strconv
