/*
 * Compares formatted text with what Go's fmt prints, through three entry points: SprintfArgs with
 * a ready list of arguments, the variadic Sprintf, and FormatFloatV for a bare double. A mismatch
 * between format and arguments is not an error to these functions; it is reported inside the
 * returned text, and the tables pin that wording too.
 */
#include "sdk/common/fmt/fmt.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct Case {
  std::string format;
  std::vector<sdk::fmt::Arg> args;
  std::string want;
};

TEST(Sprintf, FormatsLikeGo) {
  // Width counts characters, not bytes: 東 is three bytes but gets three spaces in a field of four.
  // A sign takes up width and stays ahead of the zeros, so -42 in %05d is -0042.
  const std::vector<Case> cases = {
      {"%d items", {3}, "3 items"},
      {"%s and %s", {"a", std::string("b")}, "a and b"},
      {"100%%", {}, "100%"},
      {"%v|%v|%v|%v", {"x", -7, true, 2.5}, "x|-7|true|2.5"},
      {"%v", {std::numeric_limits<std::uint64_t>::max()}, "18446744073709551615"},
      {"%v", {std::numeric_limits<std::int64_t>::min()}, "-9223372036854775808"},
      {"%q", {"say \"hi\"\n\t\\"}, R"("say \"hi\"\n\t\\")"},
      {"%q", {"\x01\x7f\xff"}, R"("\x01\x7f\xff")"},
      {"%q", {"\u2028 ü 東"}, R"("\u2028 ü 東")"},
      {"%t", {false}, "false"},
      {"[%5d][%-5d][%05d]", {42, 42, -42}, "[   42][42   ][-0042]"},
      {"[%-4s][%4s]", {"ab", "東"}, "[ab  ][   東]"},
      {"%.2f %f", {3.14159, 1.0}, "3.14 1.000000"},
      {"%.3s", {"abcdef"}, "abc"},
      {"%x %x", {255, "hi"}, "ff 6869"},
      {"%d", {"text"}, "%!d(string=text)"},
      {"%s", {5}, "%!s(int=5)"},
      {"%d %d", {1}, "1 %!d(MISSING)"},
      {"%d", {1, "x"}, "1%!(EXTRA string=x)"},
      {"ends in %", {}, "ends in %!(NOVERB)"},
      {"no verbs", {}, "no verbs"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sdk::fmt::SprintfArgs(c.format, c.args), c.want) << c.format;
  }
}

TEST(Sprintf, VariadicFormCollectsEveryKind) {
  unsigned short small = 7;
  // 1.5 is exact in a float, so widening it to double cannot add digits to the expected text.
  EXPECT_EQ(sdk::fmt::Sprintf("%s=%d/%d/%v/%v", "n", small, 8L, 1.5f, false), "n=7/8/1.5/false");
}

TEST(FormatFloatV, ShortestDigitsWithGoExponentRule) {
  // Plain notation holds for decimal exponents from -4 to 5: 123456 stays as it is while 1234567
  // becomes 1.234567e+06, and 0.0001 stays while 0.00001 becomes 1e-05. The exponent has at least
  // two digits.
  const std::vector<std::pair<double, std::string>> cases = {
      {0, "0"},
      {-0.0, "-0"},
      {3, "3"},
      {2.5, "2.5"},
      {0.1, "0.1"},
      {123456, "123456"},
      {123456.5, "123456.5"},
      {1e6, "1e+06"},
      {1234567, "1.234567e+06"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {-1.5e-7, "-1.5e-07"},
      {1e21, "1e+21"},
      {1e100, "1e+100"},
      {std::numeric_limits<double>::infinity(), "+Inf"},
      {-std::numeric_limits<double>::infinity(), "-Inf"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
  };
  for (const auto& [value, want] : cases) EXPECT_EQ(sdk::fmt::FormatFloatV(value), want) << want;
}

}  // namespace
