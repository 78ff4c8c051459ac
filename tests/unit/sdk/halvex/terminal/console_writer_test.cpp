/*
 * Checks what ConsoleOstream hands to a console when bytes arrive in arbitrary pieces. Show builds
 * a stream over a RecordingConsole, sends each string as a separate write and returns the record,
 * where brackets mark the single console writes. Both escape modes must group plain text alike;
 * they differ only in who handles the colour codes.
 */
#include "sdk/halvex/terminal/console_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "sdk/common/utf8/utf8.h"

namespace {

using sdk::terminal::ConsoleEscapes;

// Records what the console receives: each write of text in brackets, as
// UTF-8 for reading, attribute changes as "{xxxx}" in hexadecimal.
class RecordingConsole : public sdk::terminal::Console {
 public:
  // The stream owns the console and destroys it, so the record lives in the caller's string, which
  // must outlive the stream.
  explicit RecordingConsole(std::string& seen) : seen_(seen) {}
  void Write(std::u16string_view text) override { seen_ += "[" + sdk::utf8::FromUtf16(text) + "]"; }
  void SetAttributes(std::uint16_t attributes) override {
    char code[16];
    std::snprintf(code, sizeof code, "{%04x}", attributes);
    seen_ += code;
  }

 private:
  std::string& seen_;
};

std::string Show(ConsoleEscapes escapes, const std::vector<std::string>& writes) {
  std::string seen;
  sdk::terminal::ConsoleOstream stream(std::make_unique<RecordingConsole>(seen), escapes, 0x0007);
  for (const std::string& bytes : writes) stream << bytes;
  return seen;
}

TEST(ConsoleWriter, TextReachesTheConsoleAsWholeCharacters) {
  struct Case {
    const char* name;
    std::vector<std::string> writes;
    std::string want;
  };
  // An incomplete character holds back only itself: the first write still delivers its a, the
  // second delivers nothing, and the third delivers the finished character together with z.
  const Case cases[] = {
      {"ASCII", {"OK\n"}, "[OK\n]"},
      {"non-ASCII in one write", {"Jos\u00e9 \u65e5\u672c\n"}, "[Jos\u00e9 \u65e5\u672c\n]"},
      {"a character split across writes waits for its last byte",
       {"a\xe6", "\x97", "\xa5z"},
       "[a][\u65e5z]"},
      {"a character outside the first plane split in the middle",
       {"\xf0\x9f", "\x8c\x90"},
       "[\U0001F310]"},
      {"bytes that are no UTF-8",
       {"\xff"
        "a\xe6"
        "b"},
       "[\uFFFDa\uFFFDb]"},
      {"a single byte at a time", {"\xc3", "\xa9"}, "[\u00e9]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Show(ConsoleEscapes::kTranslated, c.writes), c.want) << "translated: " << c.name;
    EXPECT_EQ(Show(ConsoleEscapes::kInterpreted, c.writes), c.want) << "interpreted: " << c.name;
  }
}

TEST(ConsoleWriter, ColourCodesByTheConsolesMode) {
  // Starting from 0007, bold red gives 000c and the reset returns to 0007.
  const std::vector<std::string> writes = {"\x1b[31;1m\u00e9\x1b[0m", "\x1b[2K."};
  // A console without ANSI processing: attributes, the other sequence dropped.
  EXPECT_EQ(Show(ConsoleEscapes::kTranslated, writes), "{000c}[\u00e9]{0007}[.]");
  // A console in virtual-terminal mode interprets the codes itself.
  EXPECT_EQ(Show(ConsoleEscapes::kInterpreted, writes), "[\x1b[31;1m\u00e9\x1b[0m][\x1b[2K.]");
}

}  // namespace
