/*
 * Converts text between UTF-8 and UTF-16 and checks what happens to input that is broken or cut
 * short. The conversions do not fail: what cannot be encoded turns into U+FFFD. CompleteLength is
 * for text that arrives in pieces, and tells how many bytes can be used before an unfinished last
 * character.
 */
#include "sdk/common/utf8/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using sdk::utf8::CompleteLength;
using sdk::utf8::FromUtf16;
using sdk::utf8::ToUtf16;

TEST(Utf16, ConvertsBothWays) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  };
  // U+1F310 lies 0xF310 above 0x10000, which splits into the pair D83C DF10; the four UTF-8 bytes
  // must become these two units and back.
  const Case cases[] = {
      {"empty", "", u""},
      {"ASCII", "gw-1", u"gw-1"},
      {"Latin", "Jos\u00e9", u"Jos\u00e9"},
      {"CJK", "hub-\u65e5\u672c", u"hub-\u65e5\u672c"},
      {"beyond the first plane: a surrogate pair", "\U0001F310 \U00010348",
       u"\U0001F310 \U00010348"},
      {"the last code point", "\U0010FFFF", u"\U0010FFFF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToUtf16(c.utf8), c.utf16) << c.name;
    EXPECT_EQ(FromUtf16(c.utf16), c.utf8) << c.name;
  }
}

TEST(Utf16, WhatHasNoEncodingBecomesAReplacementCharacter) {
  // Invalid UTF-8: one U+FFFD for each byte that starts no valid sequence.
  EXPECT_EQ(ToUtf16("a\xff"
                    "b"),
            u"a\uFFFDb");
  EXPECT_EQ(ToUtf16("\xe6\x97"), u"\uFFFD\uFFFD");            // truncated
  EXPECT_EQ(ToUtf16("\xc0\xaf"), u"\uFFFD\uFFFD");            // overlong
  EXPECT_EQ(ToUtf16("\xed\xa0\x80"), u"\uFFFD\uFFFD\uFFFD");  // an encoded surrogate
  // Surrogates without their pair, as Windows allows in names and variables.
  EXPECT_EQ(FromUtf16(std::u16string{u'a', char16_t(0xD800), u'b'}), "a\uFFFDb");
  // Both halves are present but in the wrong order, so they form no pair and each is replaced.
  EXPECT_EQ(FromUtf16(std::u16string{char16_t(0xDC00), char16_t(0xD800)}), "\uFFFD\uFFFD");
  // A high half at the very end has no next unit to look at.
  EXPECT_EQ(FromUtf16(std::u16string{u'x', char16_t(0xD83C)}), "x\uFFFD");
}

TEST(Utf8, CompleteLengthHoldsBackOnlyAnUnfinishedCharacter) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t want;
  };
  // The result leaves out a tail only if more bytes could still complete it: a, E6, 97 gives 1. ED
  // A0, F4 90 and E0 80 can never become valid, so they are counted and not waited for. The whole
  // characters add up to 2+3+4 = 9 bytes.
  const Case cases[] = {
      {"empty", "", 0},
      {"ASCII", "ok", 2},
      {"whole characters", "\u00e9\u65e5\U0001F310", 9},
      {"first byte of two", "a\xc3", 1},
      {"two bytes of three", "a\xe6\x97", 1},
      {"three bytes of four", "\xf0\x9f\x8c", 0},
      {"first byte of three after E0", "\xe0", 0},
      {"a byte that starts nothing", "a\xff", 2},
      {"a lone continuation byte", "a\x80", 2},
      {"an encoded surrogate never completes", "\xed\xa0", 2},
      {"beyond U+10FFFF never completes", "\xf4\x90", 2},
      {"an overlong start never completes", "\xe0\x80", 2},
      {"a lead followed by ASCII",
       "\xe6"
       "a",
       2},
  };
  for (const auto& c : cases) EXPECT_EQ(CompleteLength(c.text), c.want) << c.name;
}

}  // namespace
