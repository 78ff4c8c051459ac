/*
 * Checks what a UI writes to its output and error streams, how the colour setting is worked out,
 * and how colour codes are put on and taken off. The fixture gives each of its tests fresh string
 * streams with a UI over them, so output is compared byte by byte. Colour, locale and the console
 * flag are process-wide, and a test that changes one has to reset it for those that follow.
 */
#include "sdk/halvex/terminal/ui.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "sdk/i18n/i18n.h"
#include "tests/support/sandbox.h"

namespace {

class UITest : public ::testing::Test {
 protected:
  void SetUp() override { sdk::i18n::Init(); }
  void TearDown() override {
    sdk::terminal::SetColorsForTesting(false);
    sdk::i18n::Init();
  }

  sdk::terminal::StringReader in{""};
  std::ostringstream out;
  std::ostringstream err;
  // Must stay below the three streams: members are built in the order of declaration, and this
  // initialiser uses them.
  std::unique_ptr<sdk::terminal::UI> ui = sdk::terminal::NewUI(in, out, err);
};

TEST_F(UITest, LinesGoToTheirStreams) {
  struct Case {
    std::function<void(sdk::terminal::UI&)> act;
    bool colour;
    std::string out, err;
  };
  // A message without arguments is not read as a format, so "100%" comes out whole, and a percent
  // sign inside an argument stays too. Warnings go to the output stream, failures to the error
  // stream.
  const std::vector<Case> cases = {
      {[](auto& ui) { ui.Say("100%"); }, false, "100%\n", ""},
      {[](auto& ui) { ui.Say("%d items", {3}); }, false, "3 items\n", ""},
      {[](auto& ui) { ui.Say("%s", {"50%"}); }, true, "50%\n", ""},
      {[](auto& ui) { ui.Warn("careful"); }, false, "careful\n", ""},
      {[](auto& ui) { ui.Warn("%d left", {2}); }, true, "\x1b[35;1m2 left\x1b[0m\n", ""},
      {[](auto& ui) { ui.Ok(); }, false, "OK\n", ""},
      {[](auto& ui) { ui.Ok(); }, true, "\x1b[32;1mOK\x1b[0m\n", ""},
      {[](auto& ui) { ui.Failed("went %s", {"wrong"}); }, false, "", "FAILED\nwent wrong\n\n"},
      {[](auto& ui) { ui.Failed("100% wrong"); }, true, "",
       "\x1b[31;1mFAILED\x1b[0m\n100% wrong\n\n"},
      {[](auto& ui) { ui.Writer() << "{}"; }, false, "{}", ""},
      {[](auto& ui) {
         auto table = ui.Table({"A"});
         table->Add({"x"});
         table->Print();
       },
       false, "A   \nx   \n", ""},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    sdk::terminal::SetColorsForTesting(cases[i].colour);
    // The cases share one UI, so what the last one wrote has to go first.
    out.str("");
    err.str("");
    cases[i].act(*ui);
    EXPECT_EQ(out.str(), cases[i].out) << "case " << i;
    EXPECT_EQ(err.str(), cases[i].err) << "case " << i;
  }
}

TEST_F(UITest, RuntimeWordsFollowTheRuntimeLocale) {
  sdk::i18n::SetT(sdk::i18n::Tfunc({"de_DE"}));
  ui->Ok();
  ui->Failed("x");
  EXPECT_EQ(out.str(), "OK\n");
  EXPECT_EQ(err.str(), "FEHLGESCHLAGEN\nx\n\n");
}

TEST(ColorsEnabled, FollowsTheEnvironmentAndTheConsole) {
  struct Case {
    std::optional<std::string> nimbo, halvex;
    bool console;
    std::string asked;
    bool want;
  };
  // NIMBO_COLOR is looked at first, HALVEX_COLOR when that is empty, then the asked value, then
  // the console. A value other than the exact words true and false decides nothing: TRUE gives
  // what the console gives, false in one row and true in the next.
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, false, "", false},
      {std::nullopt, std::nullopt, true, "", true},
      {"false", std::nullopt, true, "", false},
      {"true", std::nullopt, false, "", true},
      {"", "false", true, "", false},
      {"", "true", false, "", true},
      {"TRUE", std::nullopt, false, "", false},
      {"TRUE", std::nullopt, true, "", true},
      {"1", std::nullopt, false, "", false},
      {"false", "true", false, "", false},
      {std::nullopt, std::nullopt, false, "true", true},
      {std::nullopt, std::nullopt, true, "false", false},
      {"true", std::nullopt, false, "false", true},
  };
  const bool saved_console = sdk::terminal::TerminalSupportsColors;
  for (const auto& c : cases) {
    testing_support::EnvOverride env({{"NIMBO_COLOR", c.nimbo}, {"HALVEX_COLOR", c.halvex}});
    sdk::terminal::TerminalSupportsColors = c.console;
    sdk::terminal::UserAskedForColors = c.asked;
    EXPECT_EQ(sdk::terminal::ColorsEnabled(), c.want)
        << c.nimbo.value_or("unset") << " " << c.halvex.value_or("unset") << " " << c.console << " "
        << c.asked;
  }
  sdk::terminal::TerminalSupportsColors = saved_console;
  sdk::terminal::UserAskedForColors = "";
}

TEST(Colorize, WrapsOnlyWhenColourIsOn) {
  sdk::terminal::SetColorsForTesting(true);
  EXPECT_EQ(sdk::terminal::EntityNameColor("50%"), "\x1b[36;1m50%\x1b[0m");
  EXPECT_EQ(sdk::terminal::CommandColor("x"), "\x1b[33;1mx\x1b[0m");
  sdk::terminal::SetColorsForTesting(false);
  EXPECT_EQ(sdk::terminal::EntityNameColor("50%"), "50%");
}

TEST(Decolorize, RemovesEveryColourCode) {
  // Codes with no number, one or two are removed, and m, K or | may end them. A number of three
  // digits, or a third number, leaves the text as it was.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\x1b[36;1mname\x1b[0m", "name"},      {"plain", "plain"},
      {"a\x1b[mb\x1b[Kc\x1b[1|d", "abcd"},    {"\x1b[123mkept", "\x1b[123mkept"},
      {"\x1b[1;2;3mkept", "\x1b[1;2;3mkept"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(sdk::terminal::Decolorize(in), want);
}

}  // namespace
