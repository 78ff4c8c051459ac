/*
 * Table tests for the string and number helpers: parsing integers and floats in Go's literal
 * syntax, zero-padded output, ASCII-only case folding, trimming, replacing and joining. Each table
 * pairs an input with the exact result, and the parsers report a text they refuse as an empty
 * optional. The padding test has no table of results and takes its expected text from snprintf
 * instead.
 */
#include "sdk/common/strconv/strconv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The ends of the 64-bit range are used both as parse results and as values to pad; the minimum
// matters there because its negation does not fit the type.
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

TEST(ParseInt, ReadsGoIntegerLiterals) {
  struct Case {
    const char* text;
    int bits;
    std::optional<std::int64_t> want;
  };
  // The prefix picks the base, and a bare leading 0 means octal: 017 is 1 * 8 + 7 = 15, while 08
  // is refused because 8 is no octal digit. An underscore may stand between digits or right after
  // the prefix, but not first, last or doubled. Bad syntax and a value outside the given bits both
  // give nullopt, so a caller cannot tell them apart.
  const Case cases[] = {
      {"0", 64, 0},
      {"42", 64, 42},
      {"+42", 64, 42},
      {"-42", 64, -42},
      {"0x1F", 64, 31},
      {"0X1f", 64, 31},
      {"-0x10", 64, -16},
      {"0o17", 64, 15},
      {"0O17", 64, 15},
      {"017", 64, 15},
      {"0b101", 64, 5},
      {"0B11", 64, 3},
      {"1_000", 64, 1000},
      {"0x_1F", 64, 31},
      {"0_7", 64, 7},
      {"0b1_0", 64, 2},
      {"9223372036854775807", 64, kMax64},
      {"-9223372036854775808", 64, kMin64},
      {"0x7fffffffffffffff", 64, kMax64},
      {"2147483647", 32, 2147483647},
      {"-2147483648", 32, -2147483648LL},
      // not integers
      {"", 64, std::nullopt},
      {"-", 64, std::nullopt},
      {" 1", 64, std::nullopt},
      {"1 ", 64, std::nullopt},
      {"1.0", 64, std::nullopt},
      {"1e3", 64, std::nullopt},
      {"0x", 64, std::nullopt},
      {"0b", 64, std::nullopt},
      {"08", 64, std::nullopt},
      {"0b102", 64, std::nullopt},
      {"0xg", 64, std::nullopt},
      {"_1", 64, std::nullopt},
      {"1_", 64, std::nullopt},
      {"1__0", 64, std::nullopt},
      {"--1", 64, std::nullopt},
      {"yes", 64, std::nullopt},
      {"true", 64, std::nullopt},
      // out of range
      {"9223372036854775808", 64, std::nullopt},
      {"-9223372036854775809", 64, std::nullopt},
      {"0x10000000000000000", 64, std::nullopt},
      {"99999999999999999999999", 64, std::nullopt},
      {"2147483648", 32, std::nullopt},
      {"-2147483649", 32, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sdk::strconv::ParseInt(c.text, c.bits), c.want)
        << '"' << c.text << "\" bits " << c.bits;
  }
}

TEST(ParseFloat, ReadsGoFloatLiterals) {
  struct Case {
    const char* text;
    std::optional<double> want;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // A hexadecimal float needs its p exponent: 0x1.8p1 is 1.5 * 2 = 3, and 0x1.8 alone is refused.
  // The two ends of the range differ: 1e-400 underflows to 0, but 1e400 is refused rather than
  // read as infinity, which has to be spelled out.
  const Case cases[] = {
      {"0", 0.0},
      {"2.5", 2.5},
      {"-2.5", -2.5},
      {"+.5", 0.5},
      {"5.", 5.0},
      {"1e3", 1000.0},
      {"1E-2", 0.01},
      {"1e+2", 100.0},
      {"0x1p-2", 0.25},
      {"0x1.8p1", 3.0},
      {"0x_1p4", 16.0},
      {"inf", inf},
      {"-Infinity", -inf},
      {"+INF", inf},
      {"1e-400", 0.0},
      {"", std::nullopt},
      {".", std::nullopt},
      {"e5", std::nullopt},
      {"1e", std::nullopt},
      {"1_000.5", std::nullopt},
      {"0x1.8", std::nullopt},
      {"1e400", std::nullopt},
      {"-1e400", std::nullopt},
      {"1.5x", std::nullopt},
      {" 1", std::nullopt},
      {"--1", std::nullopt},
      {"infinit", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sdk::strconv::ParseFloat(c.text), c.want) << '"' << c.text << '"';
  }
  // NaN compares unequal to itself, so it cannot stand in the table and is checked with isnan.
  auto nan = sdk::strconv::ParseFloat("NaN");
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(*nan));
}

// AppendPadded writes what printf's %0*lld writes, after what out holds.
TEST(AppendPadded, WritesWhatPrintfWrites) {
  const long long values[] = {0, 7, -7, 42, -42, 2026, -2026, 10000, kMin64, kMax64};
  for (long long value : values) {
    // The width counts the sign, so -7 in width 4 is -007. The 64-bit minimum takes 20 characters
    // and the maximum 19, so widths 19 to 21 lie around the point where padding starts for them.
    for (int width : {0, 1, 2, 3, 4, 5, 19, 20, 21, 23, 24, 25, 40}) {
      char want[64];
      std::snprintf(want, sizeof want, "%0*lld", width, value);
      // The text already in out has to survive, which shows that the call appends and does not
      // overwrite.
      std::string out = "x";
      sdk::strconv::AppendPadded(out, value, width);
      EXPECT_EQ(out, std::string("x") + want) << value << " in " << width;
    }
  }
}

// Only the 26 ASCII capitals change case: the bytes of other letters (UTF-8
// or not) are left as they are, in lowering and in comparing.
TEST(ASCIICase, ChangesOnlyTheASCIILetters) {
  // The characters @ [ ` { are the direct neighbours of A, Z, a and z, so a range that is off by
  // one at either end would show here.
  EXPECT_EQ(sdk::strconv::LowerASCII("En-US_Zz09@[`{"), "en-us_zz09@[`{");
  EXPECT_EQ(sdk::strconv::LowerASCII("B\xc3\x84\xc3\xa4\xc9"), "b\xc3\x84\xc3\xa4\xc9");
  EXPECT_EQ(sdk::strconv::LowerASCII(""), "");
  EXPECT_TRUE(sdk::strconv::EqualFoldASCII("Bearer ", "bEARER "));
  // The second bytes, 0x84 and 0xa4, differ only in the bit 0x20 that separates ASCII cases, so
  // folding by that bit alone would wrongly make them equal.
  EXPECT_FALSE(sdk::strconv::EqualFoldASCII("\xc3\x84", "\xc3\xa4"));
  EXPECT_FALSE(sdk::strconv::EqualFoldASCII("@", "`"));  // 0x40 and 0x60: one bit apart
  EXPECT_FALSE(sdk::strconv::EqualFoldASCII("basic", "basic "));
}

TEST(Trim, CutsTheGivenBytesAtTheEnds) {
  struct Case {
    std::string_view text, cutset, both, right;
  };
  // A text made up of cutset bytes alone trims to empty from either side. TrimRight leaves the
  // leading bytes in place even when they are in the cutset.
  const Case cases[] = {
      {"  a b\t", " \t", "a b", "  a b"},
      {"\r\n en-US \v\f", sdk::strconv::kASCIISpace, "en-US", "\r\n en-US"},
      {" \t \t", " \t", "", ""},
      {"", " ", "", ""},
      {"x", " ", "x", "x"},
      // Only the bytes of the cutset: a line break stays when only blanks go.
      {"\n a \n", " \t", "\n a \n", "\n a \n"},
      {"Host: h\r\n", "\r\n \t", "Host: h", "Host: h"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sdk::strconv::Trim(c.text, c.cutset), c.both) << '"' << c.text << '"';
    EXPECT_EQ(sdk::strconv::TrimRight(c.text, c.cutset), c.right) << '"' << c.text << '"';
  }
}

TEST(ReplaceAll, ReplacesEachOccurrenceOnce) {
  struct Case {
    std::string_view text, from, to, want;
  };
  // Matches are taken from the left without overlap: in aaa the first two letters become b and the
  // last a stays, giving ba. An empty search text matches nothing and returns the input unchanged.
  const Case cases[] = {
      {"${NAME} and ${NAME}", "${NAME}", "nimbo", "nimbo and nimbo"},
      {"no mark", "${NAME}", "nimbo", "no mark"},
      // What the replacement brings is not searched again.
      {"aa", "a", "aa", "aaaa"},
      {"${${NAME}}", "${NAME}", "${NAME}", "${${NAME}}"},
      {"aaa", "aa", "b", "ba"},
      {"abc", "b", "", "ac"},
      {"abc", "", "x", "abc"},
      {"", "a", "b", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sdk::strconv::ReplaceAll(std::string(c.text), c.from, c.to), c.want)
        << '"' << c.text << "\" " << c.from << " -> " << c.to;
  }
}

TEST(Join, PutsTheSeparatorBetweenEachTwoParts) {
  struct Case {
    std::vector<std::string> parts;
    std::string_view separator, want;
  };
  const Case cases[] = {
      {{}, " ", ""},
      {{"a"}, " ", "a"},
      {{"a", "b", "c"}, " ", "a b c"},
      {{"code", "id_token"}, ",", "code,id_token"},
      // Empty parts keep their separators, wherever they stand.
      {{"", "a"}, " ", " a"},
      {{"a", "", "b"}, ",", "a,,b"},
      {{"a", "b"}, "", "ab"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sdk::strconv::Join(c.parts, c.separator), c.want) << c.want;
  }
}

}  // namespace
