/*
 * Rewrites JSON text so that nlohmann's parser reads it as Go would, and decides which numbers are
 * too large for a double. PrepareGoText first repairs invalid UTF-8, then scans the result once,
 * looking for lone surrogate escapes inside strings and overflowing numbers outside them. The
 * changes made during the scan keep the length, so one index serves both the source and the
 * changed copy. The ordinals recorded here must agree with the order in which GoSax receives its
 * numbers.
 */
#include "sdk/common/json/go_text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "sdk/common/utf8/utf8.h"

namespace sdk::json {

namespace {

// The digits shift in from the left, so "00e9" gives 0xE9. When this returns false, unit may hold
// a partial value.
bool Hex4(std::string_view text, std::size_t at, unsigned& unit) {
  if (at + 4 > text.size()) return false;
  unit = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const char c = text[i];
    unit <<= 4;
    if (c >= '0' && c <= '9') {
      unit |= static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      unit |= static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      unit |= static_cast<unsigned>(c - 'A' + 10);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<UnicodeEscape> ReadUnicodeEscape(std::string_view text, std::size_t at) {
  unsigned unit = 0;
  if (at + 1 >= text.size() || text[at] != '\\' || text[at + 1] != 'u' ||
      !Hex4(text, at + 2, unit)) {
    return std::nullopt;
  }
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    unsigned low = 0;
    if (at + 12 <= text.size() && text[at + 6] == '\\' && text[at + 7] == 'u' &&
        Hex4(text, at + 8, low) && low >= 0xDC00 && low <= 0xDFFF) {
      return UnicodeEscape{0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), 12, false};
    }
    return UnicodeEscape{utf8::kRuneError, 6, true};
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) return UnicodeEscape{utf8::kRuneError, 6, true};
  return UnicodeEscape{unit, 6, false};
}

namespace {

bool NumberByte(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool NumberSyntax(std::string_view t) {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t start = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i != start;
  };
  if (i < t.size() && t[i] == '-') ++i;
  // A leading 0 stands alone: for "01" the scan stops at the 1, and the final length check refuses
  // it.
  if (i < t.size() && t[i] == '0') {
    ++i;
  } else if (i >= t.size() || t[i] < '1' || t[i] > '9' || !digits()) {
    return false;
  }
  if (i < t.size() && t[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == t.size();
}

}  // namespace

// number must be JSON number syntax and not empty, since its first character is read unchecked.
bool NumberOverflows(std::string_view number) {
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc()) return !std::isfinite(value);
  // from_chars gives this same error for values too large and too small and leaves value unset, so
  // the digits must decide.
  if (error != std::errc::result_out_of_range) return false;
  // Out of range either way: the power of ten of the first significant digit
  // tells an overflow (at least 1) from an underflow.
  std::size_t i = number[0] == '-' ? 1 : 0;
  long long integer_digits = 0;
  long long first = -1;  // the power of ten of the first digit that is not 0
  long long position = 0;
  for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i, ++integer_digits) {
    if (first < 0 && number[i] != '0') first = position;
    ++position;
  }
  long long power = 0;
  bool found = first >= 0;
  // For 1234e306, four integer digits with the first at position 0 give power 3, and 3 + 306 = 309
  // is an overflow.
  if (found) power = integer_digits - 1 - first;
  if (i < number.size() && number[i] == '.') {
    ++i;
    for (long long fraction = 1; i < number.size() && number[i] >= '0' && number[i] <= '9';
         ++i, ++fraction) {
      if (!found && number[i] != '0') {
        // The first nonzero digit of 0.05 is the second fraction digit, so its power is -2.
        power = -fraction;
        found = true;
      }
    }
  }
  if (!found) return false;  // zero
  long long exponent = 0;
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    const bool negative = i < number.size() && number[i] == '-';
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
    constexpr long long kLarge = std::numeric_limits<long long>::max() / 20;
    for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i) {
      // Growth stops once kLarge is reached, so the multiplication cannot overflow however many
      // digits follow; the rest are passed over.
      if (exponent < kLarge) exponent = exponent * 10 + (number[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  // Both are far from the ends of long long: the digits are counted in a
  // text, the exponent is held below kLarge.
  return power + exponent >= 0;
}

// out.text may point into text or into out.changed, so both must stay alive while it is used.
void PrepareGoText(std::string_view text, GoText& out) {
  out.changed.clear();
  out.overflow_ordinals.clear();
  out.overflow_texts.clear();
  std::string replaced;
  if (!utf8::Valid(text)) {
    replaced.reserve(text.size() + 16);
    std::string_view rest = text;
    while (!rest.empty()) {
      const utf8::Rune r = utf8::DecodeRune(rest);
      if (r.valid) {
        replaced.append(rest.substr(0, r.size));
      } else {
        utf8::AppendRune(replaced, utf8::kRuneError);
      }
      rest.remove_prefix(r.size);
    }
  }
  // An empty replaced means the text was valid, since each invalid byte adds a U+FFFD to it.
  std::string_view source = replaced.empty() ? text : std::string_view(replaced);
  // The copy is made at the first change.
  bool copied = false;
  auto change = [&](std::size_t at, std::string_view with) {
    if (!copied) {
      out.changed.assign(source);
      copied = true;
    }
    // with must be exactly as long as what it replaces: six characters for a lone escape, the
    // token's own length for a number.
    out.changed.replace(at, with.size(), with);
  };
  std::size_t numbers = 0;
  std::size_t i = 0;
  while (i < source.size()) {
    const char c = source[i];
    if (c == '"') {
      ++i;
      while (i < source.size() && source[i] != '"') {
        if (source[i] != '\\') {
          ++i;
          continue;
        }
        const auto escape = ReadUnicodeEscape(source, i);
        if (!escape) {
          i += 2;  // another escape: the parser judges it
          continue;
        }
        if (escape->lone) change(i, "\\ufffd");
        i += escape->length;
      }
      ++i;  // the closing quote
      continue;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      std::size_t end = i;
      while (end < source.size() && NumberByte(source[end])) ++end;
      const std::string_view token = source.substr(i, end - i);
      // The syntax check comes first: a token such as 1e400-2 is left as it is for the parser to
      // refuse.
      if (NumberSyntax(token) && NumberOverflows(token)) {
        out.overflow_ordinals.push_back(numbers);
        out.overflow_texts.emplace_back(token);
        std::string zero = "0.0";
        zero.resize(token.size(), ' ');  // a number past a double has 5 characters at least
        change(i, zero);
      }
      // Numbers that fit are counted too, because GoSax counts every number event: in [1,1e400]
      // the recorded ordinal is 1.
      ++numbers;
      i = end;
      continue;
    }
    ++i;
  }
  if (copied) {
    out.text = out.changed;
  } else if (!replaced.empty()) {
    // replaced is local, so it moves into out before the view is taken. In the branch above, the
    // copy was made from source and already holds the repaired UTF-8.
    out.changed = std::move(replaced);
    out.text = out.changed;
  } else {
    out.text = text;
  }
}

}  // namespace sdk::json
