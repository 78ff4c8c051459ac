#include "sdk/halvex/terminal/printable.h"

#include <gtest/gtest.h>

#include "sdk/halvex/terminal/color.h"

namespace {

class Printable : public testing::Test {
 protected:
  void TearDown() override { sdk::terminal::SetColorsForTesting(false); }
};

TEST_F(Printable, ShowsEveryControlCharacterButLineBreaksAndTabsAsAnEscape) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"plain text", "gw-1 Zürich 東京", "gw-1 Zürich 東京"},
      {"line breaks and tabs stay", "a\nb\tc", "a\nb\tc"},
      {"window title (OSC)", "\x1b]0;pwned\x07", "\\x1b]0;pwned\\a"},
      {"clear screen", "\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},
      {"hyperlink", "\x1b]8;;http://evil\x1b\\x\x1b]8;;\x1b\\",
       "\\x1b]8;;http://evil\\x1b\\x\\x1b]8;;\\x1b\\"},
      {"carriage return forging a line", "ok\rFAILED", "ok\\rFAILED"},
      {"NUL, backspace, form feed, vertical tab", std::string("a\0b\b\f\v", 6), "a\\x00b\\b\\f\\v"},
      {"DEL and other C0", "\x7f\x01\x1f", "\\x7f\\x01\\x1f"},
      {"C1 controls (CSI, OSC) in UTF-8",
       "\xc2\x9b"
       "2J\xc2\x9d",
       "\\u009b2J\\u009d"},
      {"printable Latin-1 after C1", "\xc2\xa0\xc2\xbf", "\xc2\xa0\xc2\xbf"},
      {"invalid UTF-8 kept", "\xff\xc2", "\xff\xc2"},
      {"our colour codes are escaped too", "\x1b[36;1mx\x1b[0m", "\\x1b[36;1mx\\x1b[0m"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sdk::terminal::Printable(c.in), c.out) << c.name;
    EXPECT_EQ(sdk::terminal::MakePrintable(c.in), c.out) << c.name;
  }
}

// Long texts are passed over eight bytes at a time: a byte that needs an
// escape is found at every place, at the start, the end and across the
// boundaries of the eight.
TEST_F(Printable, FindsEveryEscapeWhereverItStandsInALongText) {
  struct Inner {
    std::string in;
    std::string out;
  };
  const Inner inners[] = {{"\x01", "\\x01"},
                          {"\x1f", "\\x1f"},
                          {"\x7f", "\\x7f"},
                          {"\xc2\x9b", "\\u009b"},
                          {std::string(1, '\0'), "\\x00"},
                          {"\n", "\n"},
                          {"\t", "\t"},
                          {"\xc2\xa0", "\xc2\xa0"},
                          {"\u00e9", "\u00e9"}};
  const std::string around = "gateway-0123456789-abcdef";
  for (const auto& inner : inners) {
    for (std::size_t at = 0; at <= around.size(); ++at) {
      const std::string in = around.substr(0, at) + inner.in + around.substr(at);
      const std::string out = around.substr(0, at) + inner.out + around.substr(at);
      EXPECT_EQ(sdk::terminal::Printable(in), out) << inner.out << " at " << at;
      EXPECT_EQ(sdk::terminal::MakePrintable(in), out) << inner.out << " at " << at;
    }
  }
  // A text of the size of an answer, measured before it is escaped.
  std::string in;
  std::string out;
  for (int i = 0; i < 20000; ++i) {
    for (const auto& inner : inners) {
      in += inner.in;
      out += inner.out;
    }
  }
  EXPECT_TRUE(sdk::terminal::Printable(in) == out);
  EXPECT_TRUE(sdk::terminal::MakePrintable(in) == out);
}

TEST_F(Printable, KeepsOnlyOurOwnColourCodesAndOnlyWhileColourIsOn) {
  const std::string coloured = "\x1b[36;1mgw\x1b[0m \x1b[8mhidden\x1b[0m\x1b[2J";
  sdk::terminal::SetColorsForTesting(true);
  EXPECT_EQ(sdk::terminal::PrintableKeepingColors(coloured),
            "\x1b[36;1mgw\x1b[0m \\x1b[8mhidden\x1b[0m\\x1b[2J");
  sdk::terminal::SetColorsForTesting(false);
  EXPECT_EQ(sdk::terminal::PrintableKeepingColors(coloured),
            "\\x1b[36;1mgw\\x1b[0m \\x1b[8mhidden\\x1b[0m\\x1b[2J");
}

}  // namespace

// IsPlainLine looks at whole words, the last overlapping the one before:
// every byte, at every place of texts of many lengths, inside ASCII and
// inside text past ASCII (whose bytes carry across a word's bytes), must
// give the answer of the byte-by-byte rule.
TEST(IsPlainLine, AgreesWithTheByteRuleForEveryByteAtEveryPlace) {
  auto plain_byte = [](unsigned char c) { return c >= 0x20 && c != 0x7f && c != 0xc2; };
  for (char fill : {'a', '\x7e', '\xff', '\x80', '\xc3'}) {
    for (std::size_t size = 1; size <= 25; ++size) {
      for (std::size_t at = 0; at < size; ++at) {
        for (int byte = 0; byte < 256; ++byte) {
          std::string text(size, fill);
          text[at] = static_cast<char>(byte);
          bool want = true;
          for (char c : text) want = want && plain_byte(static_cast<unsigned char>(c));
          ASSERT_EQ(sdk::terminal::IsPlainLine(text), want)
              << "fill " << int(static_cast<unsigned char>(fill)) << ", size " << size << ", byte "
              << byte << " at " << at;
        }
      }
    }
  }
  EXPECT_TRUE(sdk::terminal::IsPlainLine(""));
}
