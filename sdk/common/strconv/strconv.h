// Text <-> value conversions with Go's strconv rules, which the host's files
// and the command line rely on, and the few text operations of Go's strings
// package that the units share, for ASCII text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::strconv {

// 1, t, T, TRUE, true, True are true; 0, f, F, FALSE, false, False are
// false; any other text is no boolean.
std::optional<bool> ParseBool(std::string_view text);

// The fewest digits that read back as the same double, in plain decimal
// notation without an exponent (3, 2.5, 1 followed by 21 zeros).
std::string FormatFloatPlain(double value);

// The fewest digits that read back as the same double, as a JSON encoder
// writes them: plain notation from 1e-6 up to 1e21, exponent form outside
// (1e+21, 1e-7). NaN and infinities have no JSON form and give "null".
std::string FormatFloatJSON(double value);

// A whole number in Go's integer literal syntax, as strconv.ParseInt with
// base 0 reads it: an optional sign, then the base from the prefix (0x or 0X
// hexadecimal, 0o, 0O or a bare leading 0 octal, 0b or 0B binary, else
// decimal), underscores only between digits or right after a prefix. The
// value must fit in a signed integer of bit_size bits (1 to 64).
std::optional<std::int64_t> ParseInt(std::string_view text, int bit_size = 64);

// Whether a and b are equal when ASCII letters are compared ignoring case
// (other bytes must be equal).
bool EqualFoldASCII(std::string_view a, std::string_view b);

// text with the letters A to Z in lower case; every other byte as it is.
std::string LowerASCII(std::string_view text);

// The white space of Go's strings.TrimSpace, for ASCII text.
inline constexpr std::string_view kASCIISpace = " \t\n\v\f\r";

// text without the bytes of cutset at both ends (Trim) or at its end
// (TrimRight); a view into text.
std::string_view Trim(std::string_view text, std::string_view cutset);
std::string_view TrimRight(std::string_view text, std::string_view cutset);

// text with each from, left to right, replaced by to; what to puts in is not
// searched again. An empty from leaves text as it is.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);

// The parts with separator between each two.
std::string Join(const std::vector<std::string>& parts, std::string_view separator);

// Writes value's digits at at, with zeros before them up to width (at has
// room for the larger of width and 20 bytes); returns past them. A date writes its
// fields so, a record at a time.
inline char* PutPadded(char* at, std::uint64_t value, int width) {
  if (width == 2 && value < 100) {
    at[0] = static_cast<char>('0' + value / 10);
    at[1] = static_cast<char>('0' + value % 10);
    return at + 2;
  }
  char digits[20];
  char* first = digits + sizeof digits;
  do {
    *--first = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (auto count = digits + sizeof digits - first; count < width; ++count) *at++ = '0';
  while (first != digits + sizeof digits) *at++ = *first++;
  return at;
}

// Appends value in decimal with at least width digits, as printf's %0*lld
// writes it (a minus sign counts towards the width).
void AppendPadded(std::string& out, long long value, int width);

// The width of the platform's integer, Go's int: 32 bits in a 32-bit build,
// 64 bits in a 64-bit one.
inline constexpr int kIntSize = static_cast<int>(sizeof(std::intptr_t) * 8);

// A 64-bit floating-point number as strconv.ParseFloat reads it: decimal with
// an optional exponent, hexadecimal with a p exponent ("0x1.8p1"), "Inf",
// "Infinity" and "NaN" in any letter case, with an optional sign. A value
// beyond the largest double is no number; one below the smallest reads as 0.
std::optional<double> ParseFloat(std::string_view text);

}  // namespace sdk::strconv
