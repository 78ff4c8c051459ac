/*
 * Holds the command tables against each other and against fixed expectations: the sorted list of
 * CLI commands, the map of actions, the command list in plugin form and the two help templates.
 * The suite loads the messages and builds the metadata once, and the tests then only read them.
 * Adding, renaming or removing a command means changing the expected names here, the count of
 * plugin commands and the positions used to pick single entries.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "plugin/commands/commands.h"
#include "plugin/metadata/metadata.h"
#include "plugin/tgi18n/i18n.h"
#include "sdk/halvex/terminal/ui.h"
#include "tests/support/test_context.h"

namespace {

class CommandTable : public ::testing::Test {
 protected:
  // Messages are loaded before the metadata because metadata::Init builds its texts in the
  // language in force at that moment.
  static void SetUpTestSuite() {
    plugin::tgi18n::Init([] { return std::string(); });
    plugin::metadata::Init();
  }
};

std::vector<std::string> Names(const std::vector<plugin::cli::Command>& commands) {
  std::vector<std::string> names;
  for (const auto& c : commands) names.push_back(c.Name);
  return names;
}

TEST_F(CommandTable, CliCommandsAreSortedWithHelpLastAndStable) {
  // The names are in byte order, where '-' comes before 's': "connection-update" therefore stands
  // before "connections". "help" is the exception and goes to the end.
  const std::vector<std::string> expected = {"connection",
                                             "connection-create",
                                             "connection-delete",
                                             "connection-update",
                                             "connections",
                                             "gateway",
                                             "gateway-create",
                                             "gateway-delete",
                                             "gateway-update",
                                             "gateways",
                                             "location",
                                             "locations",
                                             "help"};
  auto first = plugin::metadata::GetCLICommands();
  EXPECT_EQ(Names(first), expected);
  // A second call must give the same list, for instance without a second "help" added.
  EXPECT_EQ(Names(plugin::metadata::GetCLICommands()), expected);
}

// A row without an action fails only when a user runs it; an action without a
// row is never reached.
TEST_F(CommandTable, EveryCommandHasAnActionAndEveryActionACommand) {
  testing_support::TestContext context(nlohmann::json::object());
  auto ui = sdk::terminal::NewStdUI();
  // The actions are only looked up and not run, so a context over an empty JSON object is enough.
  const auto actions = plugin::commands::GetActions(context.context(), *ui);
  std::set<std::string> rows;
  // A std::function, because the lambda has to call itself by name.
  std::function<void(const std::vector<plugin::cli::Command>&)> collect =
      [&](const std::vector<plugin::cli::Command>& commands) {
        for (const auto& c : commands) {
          // Only commands without subcommands count as rows; one that has them merely groups
          // others and needs no action.
          if (c.Subcommands.empty()) rows.insert(c.Name);
          collect(c.Subcommands);
        }
      };
  collect(plugin::metadata::GetCLICommands());
  std::set<std::string> named;
  for (const auto& [name, action] : actions) {
    // A name can be present with an empty action, which comparing the names alone would not show.
    EXPECT_TRUE(action) << name;
    named.insert(name);
  }
  EXPECT_EQ(named, rows);
}

TEST_F(CommandTable, NamesAndAliasesAreUniqueAndEveryOptionIsDocumented) {
  std::set<std::string> words;
  for (const auto& command : plugin::metadata::GetCLICommands()) {
    // Has to stop the test on failure, since Aliases[0] is read below.
    ASSERT_EQ(command.Aliases.size(), 1u) << command.Name;
    // Names and aliases go into one set because either can be typed in the same place; an alias
    // equal to another command's name would be ambiguous.
    EXPECT_TRUE(words.insert(command.Name).second) << command.Name;
    EXPECT_TRUE(words.insert(command.Aliases[0]).second) << command.Aliases[0];
    // Searching backwards from position 0 can match only at the start, so this checks a prefix.
    EXPECT_EQ(command.Usage.rfind("${COMMAND_NAME} tg " + command.Name, 0), 0u) << command.Name;
    for (const auto& flag : command.Flags) EXPECT_FALSE(flag.Usage.empty()) << flag.Name;
  }
}

TEST_F(CommandTable, PluginCommandsCarryAliasFlagsAndNoAliasesList) {
  auto commands = plugin::metadata::GetPluginCommands();
  // The twelve commands and help. Stopping here also protects the fixed positions 2 and 6 used
  // below.
  ASSERT_EQ(commands.size(), 13u);
  for (const auto& command : commands) {
    EXPECT_EQ(command.Namespace, "tg");
    EXPECT_FALSE(command.Aliases.has_value()) << command.Name;
    EXPECT_TRUE(command.Flags.has_value()) << command.Name;
  }
  const auto& remove = commands[2];
  EXPECT_EQ(remove.Name, "connection-delete");
  EXPECT_EQ(remove.Alias, "cd");
  ASSERT_EQ(remove.Flags->size(), 1u);
  EXPECT_EQ((*remove.Flags)[0].Name, "f");
  EXPECT_FALSE((*remove.Flags)[0].HasValue);

  const auto& create = commands[6];
  EXPECT_EQ(create.Name, "gateway-create");
  std::vector<std::string> flag_names;
  for (const auto& flag : *create.Flags) {
    flag_names.push_back(flag.Name);
    // Even "global" takes a value, unlike the boolean "f" above.
    EXPECT_TRUE(flag.HasValue) << flag.Name;
  }
  EXPECT_EQ(flag_names, (std::vector<std::string>{"name", "location", "global", "resource_group_id",
                                                  "output"}));
  EXPECT_EQ(commands.back().Usage, "${COMMAND_NAME} tg help [COMMAND]");
  // The list is present but empty, which is different from having no list.
  EXPECT_TRUE(commands.back().Flags->empty());
  EXPECT_EQ(commands.back().NameAndAliases(), (std::vector<std::string>{"help", "h"}));
}

TEST_F(CommandTable, HelpTemplatesAreAssembledFromTheirPieces) {
  EXPECT_EQ(plugin::metadata::HelpTemplate,
            "NAME:\n    {{.Name}}{{with .Aliases}}{{range .}}, {{.}}{{end}}{{end}} - "
            "{{.Description}}\n\nUSAGE:\n    {{.Usage}}\n{{with .VisibleFlags}}\nOPTIONS:\n"
            "{{range .}}   {{.}}\n{{end}}{{end}}\n");
  // The template text contains a backslash and a 't' between quotes, not a tab character; the tab
  // appears only when the template is rendered.
  EXPECT_EQ(plugin::metadata::SubcommandHelpTemplate,
            "NAME:\n   {{.Name}} - {{.Usage}}\nUSAGE:\n   {{.Name}} command [arguments...] "
            "[command options]\n{{if .Commands}}\nCOMMANDS:\n   {{range .VisibleCommands}}"
            "{{.Name}}{{with .Aliases}}{{range .}}, {{.}}{{end}}{{end}}{{ \"\\t\" }} "
            "{{.Description}}\n   {{end}}\nEnter '{{.Name}} help [command]' for more "
            "information about a command.{{end}}\n\n");
}

}  // namespace
