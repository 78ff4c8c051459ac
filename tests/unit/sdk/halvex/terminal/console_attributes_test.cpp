/*
 * Checks the translation of ANSI colour sequences into console attributes and the counting of
 * display columns. Translate feeds byte strings in order through one SgrTranslator into
 * RecordingConsole, whose single string interleaves text and attribute calls, so their order is
 * compared as well. The width tests call DisplayWidth directly. The ambiguous-width setting
 * outlives the call that makes it, so the test that turns it on also turns it off.
 */
#include "sdk/halvex/terminal/console_attributes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sdk/halvex/terminal/width.h"

namespace {

// Records what a console would receive: text as it is, attribute changes as
// "[xxxx]" in hexadecimal.
class RecordingConsole : public sdk::terminal::AttributeSink {
 public:
  void Text(std::string_view text) override { seen += text; }
  void SetAttributes(std::uint16_t attributes) override {
    // The widest value needs 7 bytes: two brackets, four hexadecimal digits and the closing NUL.
    char code[16];
    std::snprintf(code, sizeof code, "[%04x]", attributes);
    seen += code;
  }
  std::string seen;
};

constexpr std::uint16_t kGreyOnBlue = 0x0017;  // white foreground, blue background

std::string Translate(const std::vector<std::string>& writes, std::uint16_t start = kGreyOnBlue) {
  RecordingConsole console;
  sdk::terminal::SgrTranslator translator(start, console);
  // One translator takes all the writes, so a sequence cut between two of them can still be
  // completed.
  for (const std::string& bytes : writes) translator.Write(bytes);
  return console.seen;
}

TEST(ConsoleAttributes, ColourCodesBecomeAttributesAndResetRestoresTheStart) {
  struct Case {
    const char* name;
    std::vector<std::string> writes;
    std::string want;
  };
  // The low hexadecimal digit is the foreground, the next one the background. From 0017, code 31
  // makes the foreground 4 and bold adds 8, giving 001c with the blue background kept; 41;97
  // replaces both and gives 004f.
  const Case cases[] = {
      {"plain text", {"OK\n"}, "OK\n"},
      {"red bold then reset", {"\x1b[31;1mFAILED\x1b[0m\n"}, "[001c]FAILED[0017]\n"},
      {"each colour of the colour functions",
       {"\x1b[33;1ma\x1b[0m\x1b[36;1mb\x1b[0m\x1b[35;1mc\x1b[0m\x1b[32;1md\x1b[0m\x1b[1me\x1b[0m"},
       "[001e]a[0017][001b]b[0017][001d]c[0017][001a]d[0017][001f]e[0017]"},
      {"a sequence split across writes", {"x\x1b[3", "2m", "y\x1b", "[m"}, "x[0012]y[0017]"},
      {"empty parameters reset", {"\x1b[32mg\x1b[m"}, "[0012]g[0017]"},
      {"background and bright colours", {"\x1b[41;97mz"}, "[004f]z"},
      {"default foreground and background", {"\x1b[31;42m\x1b[39;49m."}, "[0024][0017]."},
      {"no change, no call", {"\x1b[0m\x1b[22m."}, "."},
      {"other sequences are dropped", {"a\x1b[2Kb\x1b[?25lc"}, "abc"},
      {"256-colour forms are skipped", {"\x1b[38;5;196;1mx"}, "[001f]x"},
      {"an overlong sequence is dropped", {"\x1b[" + std::string(40, '1') + "mx"}, "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(Translate(c.writes), c.want) << c.name;
}

// Long ASCII texts are counted eight bytes at a time: a NUL (no column) or a
// wide character anywhere among them is still counted as such.
TEST(DisplayWidth, CountsEveryCharacterOfALongTextWhereverItStands) {
  const std::string around = "gateway-0123456789-abcdef";
  EXPECT_EQ(sdk::terminal::DisplayWidth(around), around.size());
  for (std::size_t at = 0; at <= around.size(); ++at) {
    const std::string head = around.substr(0, at), tail = around.substr(at);
    // Built with a count because a NUL in a plain literal would end the C string. The 25 columns
    // must stay 25 for every place of the NUL, both ends included.
    EXPECT_EQ(sdk::terminal::DisplayWidth(head + std::string(1, '\0') + tail), around.size()) << at;
    EXPECT_EQ(sdk::terminal::DisplayWidth(head + "\u6771" + tail), around.size() + 2) << at;
    EXPECT_EQ(sdk::terminal::DisplayWidth(head + "\u00e9" + tail), around.size() + 1) << at;
  }
}

TEST(DisplayWidth, AmbiguousCharactersFollowTheConsoleCodePage) {
  for (unsigned page : {932u, 936u, 949u, 950u, 51932u})
    EXPECT_TRUE(sdk::terminal::IsEastAsianCodePage(page)) << page;
  for (unsigned page : {0u, 437u, 850u, 1252u, 65001u})
    EXPECT_FALSE(sdk::terminal::IsEastAsianCodePage(page)) << page;

  const std::string ambiguous = "\u00b1\u2460\u03b1";  // ± ① α
  sdk::terminal::SetAmbiguousWide(true);
  EXPECT_EQ(sdk::terminal::DisplayWidth(ambiguous), 6u);
  // One column for the letter and two for each of the others makes 5.
  EXPECT_EQ(sdk::terminal::DisplayWidth("a\u00b1東"), 5u);
  EXPECT_EQ(sdk::terminal::DisplayWidth("e\u0301"), 1u);  // combining marks stay zero
  sdk::terminal::SetAmbiguousWide(false);
  EXPECT_EQ(sdk::terminal::DisplayWidth(ambiguous), 3u);
}

}  // namespace
