/*
 * Holds the JSON writer to exact output at two levels. A table of values runs through Encode and
 * is compared with the full expected text, compact and indented. Below that, string quoting is
 * tested by itself: PutQuoted writes into a caller's buffer sized by QuotedRoom, and the result
 * must equal what AppendQuoted adds to a string.
 */
#include "sdk/common/json/writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

struct EncodeCase {
  const char* name;
  sdk::json::Value value;
  int indent;
  std::string expected;
};

// The keys go in as z, a, m, e, which is not sorted, so a writer that sorted members would fail
// the cases using this value.
sdk::json::Value Ordered() {
  sdk::json::Value object = sdk::json::Value::object();
  object["z"] = 1;
  object["a"] = sdk::json::Value::array();
  object["m"] = nullptr;
  object["e"] = sdk::json::Value::object();
  return object;
}

TEST(JsonWriter, EncodesLikeGo) {
  const std::vector<EncodeCase> cases = {
      {"html characters", "<a & b>", 0, R"("\u003ca \u0026 b\u003e")"},
      {"quote and backslash", "say \"hi\" \\ bye", 0, R"("say \"hi\" \\ bye")"},
      {"short escapes", "a\nb\rc\td", 0, R"("a\nb\rc\td")"},
      {"other control characters", std::string("\x01\x08\x0c\x1f", 4), 0,
       R"("\u0001\u0008\u000c\u001f")"},
      {"delete passes", "\x7f", 0, "\"\x7f\""},
      {"line and paragraph separators", "a\u2028b\u2029c", 0, R"("a\u2028b\u2029c")"},
      {"other unicode passes", "caf\u00e9 \u4e2d\u6587 \U0001F600", 0,
       "\"caf\u00e9 \u4e2d\u6587 \U0001F600\""},
      {"invalid byte",
       "a\xff"
       "b",
       0, R"("a\ufffdb")"},
      {"truncated sequence: one replacement per byte", "\xe2\x82", 0, R"("\ufffd\ufffd")"},
      {"surrogate", "\xed\xa0\x80", 0, R"("\ufffd\ufffd\ufffd")"},
      {"overlong", "\xc0\xaf", 0, R"("\ufffd\ufffd")"},
      {"null", nullptr, 0, "null"},
      {"empty list", sdk::json::Value::array(), 0, "[]"},
      {"empty list indented", sdk::json::Value::array(), 4, "[]"},
      {"members keep their order", Ordered(), 0, R"({"z":1,"a":[],"m":null,"e":{}})"},
      {"two-space indent", Ordered(), 2,
       "{\n  \"z\": 1,\n  \"a\": [],\n  \"m\": null,\n  \"e\": {}\n}"},
      {"four-space nested", sdk::json::Value::array({sdk::json::Value::array({1, 2}), true}), 4,
       "[\n    [\n        1,\n        2\n    ],\n    true\n]"},
      {"integers", sdk::json::Value::array({0, -5, std::numeric_limits<std::int64_t>::max()}), 0,
       "[0,-5,9223372036854775807]"},
      {"unsigned", std::numeric_limits<std::uint64_t>::max(), 0, "18446744073709551615"},
      {"shortest floats", sdk::json::Value::array({2.5, 0.1, 100.0, 1e20, 123456789.125}), 0,
       "[2.5,0.1,100,100000000000000000000,123456789.125]"},
      {"exponent forms", sdk::json::Value::array({1e21, 1e-7, 1.5e-10, -2e300, 0.000001}), 0,
       "[1e+21,1e-7,1.5e-10,-2e+300,0.000001]"},
      {"no JSON form for NaN", std::nan(""), 0, "null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sdk::json::Encode(c.value, c.indent), c.expected) << c.name;
  }
}

// PutQuoted writes what AppendQuoted appends and keeps to QuotedRoom: the
// room is a heap block of exactly that size (a sanitizer build catches a
// read or write past it), for every size about the block scan's edges and
// texts that take from none of the room past the text to all of it.
TEST(JsonWriter, PutQuotedWritesWhatAppendQuotedAppendsWithinItsRoom) {
  const std::vector<std::pair<const char*, std::string>> fills = {
      {"plain", "a"},
      {"quotes", "\""},
      {"control characters", "\x01"},
      {"html", "<"},
      {"two-byte UTF-8", "\u00e9"},
      {"invalid bytes", "\xff"},
      {"mixed", "ab<\n\xe2\x82"},
  };
  for (const auto& [name, fill] : fills) {
    for (std::size_t size = 0; size <= 48; ++size) {
      std::string text;
      while (text.size() < size) text += fill;
      // A multi-byte fill can overshoot the size, and the cut may split a character: at size 3 the
      // two-byte fill leaves a lone \xc3 at the end.
      text.resize(size);
      for (const bool escape_last : {false, true}) {
        // The second pass ends the same text in an escape. Size 0 has no last byte to replace,
        // since back() on an empty string is undefined.
        if (escape_last && size > 0) text.back() = '"';
        const std::size_t room = sdk::json::QuotedRoom(text.size());
        const auto buffer = std::make_unique<char[]>(room);
        char* end = sdk::json::PutQuoted(buffer.get(), text);
        std::string expected;
        sdk::json::AppendQuoted(expected, text);
        // Fatal on purpose: the next check reads the buffer up to end, which must lie inside the
        // block.
        ASSERT_LE(static_cast<std::size_t>(end - buffer.get()), room) << name << ", " << size;
        EXPECT_EQ(std::string(buffer.get(), end), expected) << name << ", " << size;
      }
    }
  }
}

}  // namespace
