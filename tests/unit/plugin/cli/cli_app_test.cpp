/*
 * Runs a small command-line app in memory and compares its exit status, its output and error text,
 * and what its actions received with tables of expected results. The fixture builds the app anew
 * for each test and points both of its writers at string streams. Run feeds arguments in, and the
 * shared recording action copies what it was given into the seen_ fields, which the test then
 * reads. The last test needs no app and checks the column alignment of tabbed text by itself.
 */
#include "plugin/cli/app.h"
#include "sdk/common/constants/constants.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using plugin::cli::BoolFlag;
using plugin::cli::StringFlag;

// A parser over two commands whose actions record what they saw; help is
// printed as a one-line marker so that the cases can tell which help ran.
class ParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the replacement below, since TearDown puts back whatever is held here.
    saved_printer_ = plugin::cli::HelpPrinter;
    plugin::cli::CommandHelpTemplate = "command-help";
    plugin::cli::AppHelpTemplate = "app-help";
    plugin::cli::HelpPrinter = [](std::ostream& out, const std::string& templ,
                                  const nlohmann::json& data) {
      out << "<" << templ << " " << data.value("Name", "") << ">\n";
    };
    // Both commands share this action. It captures the fixture by reference, so action_result is
    // read when the action runs and a test can change it between runs.
    auto record = [this](plugin::cli::Context& c) -> sdk::errors::Err {
      seen_args = c.Args();
      // Each command lacks the other's options, so the cases also expect an undeclared option to
      // read as false here and as not set below.
      seen_force = c.Bool("f");
      // The brackets keep an option given an empty value, "[]", apart from one not given, "unset".
      seen_name = c.IsSet("name") ? "[" + c.String("name") + "]" : "unset";
      return action_result;
    };
    app.Name = "${COMMAND_NAME} tg";
    app.Version = sdk::constants::kPluginVersion;
    app.Writer = &out;
    app.ErrWriter = &err;
    app.Commands = {
        {.Name = "connection-delete",
         .Aliases = {"cd"},
         .Flags = {BoolFlag("f", "force")},
         .Action = record},
        {.Name = "gateway-update",
         .Aliases = {"gwu"},
         .Flags = {StringFlag("name", "n"), StringFlag("output", "o")},
         .Action = record},
    };
  }

  // The process-wide printer goes back to what the other tests use.
  void TearDown() override { plugin::cli::HelpPrinter = saved_printer_; }

  // The program name goes in front, as in argv, so cases list only what follows it.
  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), "tg");
    return app.Run(args);
  }

  plugin::cli::App app;
  std::ostringstream out, err;
  sdk::errors::Err action_result;
  // A marker no case passes as an argument, so finding it unchanged shows that no action ran.
  std::vector<std::string> seen_args{"<action not run>"};
  bool seen_force = false;
  std::string seen_name;
  plugin::cli::HelpPrinterFunc saved_printer_;
};

TEST_F(ParserTest, SelectsReordersAndParses) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> positional;
    bool force;
    std::string name;
  };
  // Options are gathered ahead of the positionals before parsing: "GW --name" is read as "--name
  // GW", which leaves no positional and gives "[GW]". After "--" everything is positional, and a
  // lone "-" is too.
  const std::vector<Case> cases = {
      {{"connection-delete", "G", "C"}, {"G", "C"}, false, "unset"},
      {{"cd", "G", "C", "-f"}, {"G", "C"}, true, "unset"},
      // A boolean option never takes the next argument along.
      {{"connection-delete", "G", "-f", "C"}, {"G", "C"}, true, "unset"},
      {{"connection-delete", "--f", "G", "C"}, {"G", "C"}, true, "unset"},
      {{"connection-delete", "-f=false", "G"}, {"G"}, false, "unset"},
      // A string option takes its value along, wherever it stands.
      {{"gateway-update", "GW", "--name", "new"}, {"GW"}, false, "[new]"},
      {{"gwu", "--name=x y", "GW"}, {"GW"}, false, "[x y]"},
      {{"gwu", "-name", "", "GW"}, {"GW"}, false, "[]"},
      {{"gwu", "GW", "--name", "-dash"}, {"GW"}, false, "[-dash]"},
      // A value-taking option at the end takes the positional argument before it.
      {{"gwu", "GW", "--name"}, {}, false, "[GW]"},
      {{"gwu", "--", "--name", "GW"}, {"--name", "GW"}, false, "unset"},
      {{"gwu", "GW", "-"}, {"GW", "-"}, false, "unset"},
  };
  for (const auto& c : cases) {
    // Only the arguments need resetting: if they match, the action ran and overwrote the other two
    // fields as well.
    seen_args = {"<action not run>"};
    EXPECT_EQ(Run(c.args), 0) << ::testing::PrintToString(c.args);
    EXPECT_EQ(seen_args, c.positional) << ::testing::PrintToString(c.args);
    EXPECT_EQ(seen_force, c.force) << ::testing::PrintToString(c.args);
    EXPECT_EQ(seen_name, c.name) << ::testing::PrintToString(c.args);
  }
  // The streams are never cleared in the loop, so this one check covers every case.
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "");
}

TEST_F(ParserTest, ParserComplaintsHelpAndVersion) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  };
  const std::string version_line =
      std::string("${COMMAND_NAME} tg version ") + sdk::constants::kPluginVersion + "\n";
  // Usage errors give 2 and print to the output stream with the help after them; an unknown
  // command gives 3 and prints to the error stream.
  const std::vector<Case> cases = {
      {{}, 0, "<app-help ${COMMAND_NAME} tg>\n", ""},
      {{"-v"}, 0, version_line, ""},
      {{"--version", "gwu"}, 0, version_line, ""},
      {{"gatway"}, 3, "", "No help topic for 'gatway'\n"},
      {{"--help", "gwu"},
       2,
       "Incorrect Usage. flag provided but not defined: -help\n\n<app-help ${COMMAND_NAME} tg>\n",
       ""},
      {{"gwu", "--help"}, 0, "<command-help gateway-update>\n", ""},
      {{"cd", "G", "-h", "C"}, 0, "<command-help connection-delete>\n", ""},
      {{"gwu", "GW", "--bogus"},
       2,
       "Incorrect Usage: flag provided but not defined: -bogus\n\n<command-help gateway-update>\n",
       ""},
      {{"gwu", "--name"},
       2,
       "Incorrect Usage: flag needs an argument: -name\n\n<command-help gateway-update>\n",
       ""},
      {{"cd", "-f=maybe"},
       2,
       "Incorrect Usage: invalid boolean value \"maybe\" for -f: parse error\n\n"
       "<command-help connection-delete>\n",
       ""},
      {{"gwu", "---name", "x"},
       2,
       "Incorrect Usage: bad flag syntax: ---name\n\n<command-help gateway-update>\n",
       ""},
  };
  for (const auto& c : cases) {
    // Emptied for each case because the whole text is compared.
    out.str("");
    err.str("");
    seen_args = {"<action not run>"};
    EXPECT_EQ(Run(c.args), c.status) << ::testing::PrintToString(c.args);
    EXPECT_EQ(out.str(), c.out) << ::testing::PrintToString(c.args);
    EXPECT_EQ(err.str(), c.err) << ::testing::PrintToString(c.args);
    EXPECT_EQ(seen_args, std::vector<std::string>{"<action not run>"})
        << ::testing::PrintToString(c.args);
  }
}

TEST_F(ParserTest, ExitErrorsEndWithTheirStatusAndMessage) {
  struct Case {
    sdk::errors::Err result;
    int status;
    std::string err;
  };
  // Only an exit error changes the status, and an empty message prints nothing, not even a
  // newline.
  const std::vector<Case> cases = {
      {nullptr, 0, ""},
      {sdk::errors::New("a plain error changes nothing"), 0, ""},
      {plugin::cli::NewExitError("", 1), 1, ""},
      {plugin::cli::NewExitError("'x' is not a registered command.", 1), 1,
       "'x' is not a registered command.\n"},
  };
  for (const auto& c : cases) {
    err.str("");
    action_result = c.result;
    EXPECT_EQ(Run({"gwu", "GW"}), c.status) << sdk::errors::TextOf(c.result);
    EXPECT_EQ(err.str(), c.err) << sdk::errors::TextOf(c.result);
  }
}

TEST(AlignTabs, PadsEachRunOfTabbedLinesToItsWidestCell) {
  struct Case {
    std::string in;
    std::string out;
  };
  // A cell is padded to the widest in its run plus two: "   long-name, ln" has 16 characters, so
  // the 7 of "   a, b" get 11 spaces, and the space after the tab stays. A line without tabs ends
  // the run, so "a" is padded to 3, not to the width of "longer".
  const std::vector<Case> cases = {
      {"no tabs\nat all\n", "no tabs\nat all\n"},
      {"   a, b\t x\n   long-name, ln\t y\nend\n",
       "   a, b            x\n   long-name, ln   y\nend\n"},
      {"a\tb\nno tab\nlonger\tc\n", "a  b\nno tab\nlonger  c\n"},
      {"x\ty\tz\nxx\t\tw", "x   y  z\nxx     w"},
  };
  for (const auto& c : cases) EXPECT_EQ(plugin::cli::AlignTabs(c.in), c.out) << c.in;
}

}  // namespace
