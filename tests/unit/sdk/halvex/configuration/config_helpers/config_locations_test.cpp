/*
 * Checks how environment variables, the user's home and existing folders together decide where the
 * configuration lives. The tests set variables through scoped overrides: first one that unsets
 * every location variable, then one with the values of the case, so the machine's own environment
 * does not leak in. Expected paths pass through the platform's path cleaning where the code under
 * test does so too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "sdk/common/constants/constants.h"
#include "sdk/common/filepath/filepath.h"
#include "sdk/halvex/configuration/config_helpers/config_helpers.h"
#include "sdk/halvex/env.h"
#include "sdk/halvex/version.h"
#include "tests/support/sandbox.h"

namespace {

using testing_support::EnvOverride;
using testing_support::Sandbox;
using Vars = std::map<std::string, std::optional<std::string>>;

// The path in the platform's syntax (the filepath tests cover both).
std::string N(const std::string& path) {
  // Lets the expected paths be written with forward slashes in the tables, also where the
  // platform's separator is a backslash.
  return sdk::filepath::Clean(path);
}

// Where the user's home comes from when no Windows variable gives it.
const char* const kHome =
    sdk::filepath::kNative == sdk::filepath::Style::kWindows ? "USERPROFILE" : "HOME";

// Every variable that decides where the configuration lives, unset.
Vars NoLocationVars() {
  // Has to be applied before a case's own variables; applied after them it would unset what the
  // case has just set.
  return {{"NIMBO_CONFIG_HOME", std::nullopt},
          {"NIMBO_HOME", std::nullopt},
          {"HALVEX_HOME", std::nullopt},
          {"HOMEDRIVE", std::nullopt},
          {"HOMEPATH", std::nullopt},
          {"USERPROFILE", std::nullopt},
          {"HOME", std::nullopt}};
}

TEST(Env, FirstNonEmptyVariableWins) {
  struct Case {
    const char* name;
    std::optional<std::string> nimbo;
    std::optional<std::string> halvex;
    std::string want;
  };
  // The NIMBO name is asked first, and an empty value is passed over like an unset one, so NIMBO
  // empty with HALVEX 2 gives 2.
  const Case cases[] = {
      {"neither set", std::nullopt, std::nullopt, ""},  {"new name only", "1", std::nullopt, "1"},
      {"old name only", std::nullopt, "2", "2"},        {"new name wins", "1", "2", "1"},
      {"empty new name counts as unset", "", "2", "2"}, {"both empty", "", "", ""},
  };
  for (const auto& c : cases) {
    EnvOverride env({{"NIMBO_TRACE", c.nimbo}, {"HALVEX_TRACE", c.halvex}});
    EXPECT_EQ(sdk::halvex::EnvTrace.Get(), c.want) << c.name;
  }
}

TEST(Env, SetWritesEveryName) {
  EnvOverride env({{"NIMBO_COLOR", std::nullopt}, {"HALVEX_COLOR", "old"}});
  // Set returns an error, null on success. It writes the old name as well as the new, so a reader
  // of either name sees the same value.
  ASSERT_EQ(sdk::halvex::EnvColor.Set("false"), nullptr);
  EXPECT_STREQ(std::getenv("NIMBO_COLOR"), "false");
  EXPECT_STREQ(std::getenv("HALVEX_COLOR"), "false");
  // The configuration folder has a single variable name, with no older HALVEX spelling beside it.
  EXPECT_EQ(sdk::halvex::EnvConfigDir.Names(), std::vector<std::string>{"NIMBO_CONFIG_HOME"});
}

TEST(VersionType, Text) {
  // Version 0.0.0 counts as no version and is written as an empty text, not as 0.0.0.
  EXPECT_EQ((sdk::halvex::VersionType{0, 0, 0}.String()), "");
  EXPECT_EQ((sdk::halvex::VersionType{1, 2, 3}.String()), "1.2.3");
  EXPECT_EQ(sdk::halvex::Version.String(), sdk::constants::kRuntimeVersion);
}

TEST(Paths, JoinedWithThePlatformSeparator) {
  // An empty home leaves a path relative to the working directory.
  EXPECT_EQ(sdk::config_helpers::Join({"", ".halvex"}), ".halvex");
  // Join also cleans its result, so the slashes at the end of /h/ and orbiq/ leave neither a
  // doubled nor a trailing separator.
  EXPECT_EQ(sdk::config_helpers::Join({"/h/", "plugins", "orbiq/"}),
            sdk::filepath::kNative == sdk::filepath::Style::kWindows ? "\\h\\plugins\\orbiq"
                                                                     : "/h/plugins/orbiq");
  EXPECT_EQ(sdk::config_helpers::Clean("a//b/../c"), sdk::config_helpers::Join({"a", "c"}));
}

TEST(Paths, UserHomeDir) {
  struct Case {
    const char* name;
    Vars vars;
    std::string want;
  };
  // HOMEDRIVE and HOMEPATH together come first, then USERPROFILE, and HOME only after those. The
  // Windows variables are honoured on other platforms too, and their backslashes come back
  // untouched.
  const Case cases[] = {
    {"drive and path", {{"HOMEDRIVE", "C:"}, {"HOMEPATH", "\\Users\\kim"}}, "C:\\Users\\kim"},
    {"characters of the user's language",
     {{"HOMEDRIVE", "C:"}, {"HOMEPATH", "\\Users\\Jos\u00e9\\\u65e5\u672c"}},
     "C:\\Users\\Jos\u00e9\\\u65e5\u672c"},
    {"profile when drive and path are unset",
     {{"USERPROFILE", "D:\\kim"}, {"HOME", "/home/kim"}},
     "D:\\kim"},
#if !defined(_WIN32)
    {"HOME when the Windows variables give nothing", {{"HOME", "/home/kim"}}, "/home/kim"},
#endif
  };
  for (const auto& c : cases) {
    EnvOverride clear(NoLocationVars());
    EnvOverride env(c.vars);
    EXPECT_EQ(sdk::config_helpers::UserHomeDir(), c.want) << c.name;
  }
  // Repeats the lookup with no variable set at all, where the platforms differ: Windows gives an
  // empty home, others still find one.
  EnvOverride clear(NoLocationVars());
#if defined(_WIN32)
  // The variables are the whole rule, as for the host: with none set the
  // configuration lies in the working folder, where the host looks too.
  EXPECT_EQ(sdk::config_helpers::UserHomeDir(), "");
  EXPECT_EQ(sdk::config_helpers::ConfigDir(), ".halvex");
#else
  EXPECT_FALSE(sdk::config_helpers::UserHomeDir().empty()) << "the password database has a home";
#endif
}

TEST(Paths, ConfigDirChoice) {
  Sandbox box;
  const std::string home = box.At("home");
  const std::string other = box.At("other");
  struct Case {
    const char* name;
    Vars vars;
    std::vector<std::string> dirs;  // made before asking
    std::string want;
  };
  // NIMBO_CONFIG_HOME wins outright and is returned uncleaned, even if the folder does not exist.
  // Otherwise the base is NIMBO_HOME, then HALVEX_HOME, then the user's home, with an empty
  // variable passed over. Under the base, .nimbo is chosen only if it already exists; else the
  // answer is .halvex, whether or not that exists.
  const Case cases[] = {
      {"neither exists: the old name", {{kHome, home}}, {}, N(home + "/.halvex")},
      {"only the old one exists", {{kHome, home}}, {N(home + "/.halvex")}, N(home + "/.halvex")},
      {"the new one exists", {{kHome, home}}, {N(home + "/.nimbo")}, N(home + "/.nimbo")},
      {"both exist: the new one",
       {{kHome, home}},
       {home + "/.nimbo", N(home + "/.halvex")},
       N(home + "/.nimbo")},
      {"NIMBO_HOME in place of the home",
       {{kHome, home}, {"NIMBO_HOME", other}},
       {},
       N(other + "/.halvex")},
      {"HALVEX_HOME when NIMBO_HOME is empty",
       {{kHome, home}, {"NIMBO_HOME", ""}, {"HALVEX_HOME", other + "/"}},
       {},
       N(other + "/.halvex")},
      {"NIMBO_CONFIG_HOME as it stands",
       {{kHome, home}, {"NIMBO_CONFIG_HOME", other + "//missing/"}},
       {N(home + "/.nimbo")},
       other + "//missing/"},
  };
  for (const auto& c : cases) {
    // Folders left by the case before would change the choice: a leftover .nimbo would win over
    // the .halvex that the next case expects.
    std::filesystem::remove_all(home);
    for (const auto& dir : c.dirs) std::filesystem::create_directories(dir);
    EnvOverride clear(NoLocationVars());
    EnvOverride env(c.vars);
    EXPECT_EQ(sdk::config_helpers::ConfigDir(), c.want) << c.name;
  }
}

TEST(Paths, FilesUnderTheConfigDir) {
  EnvOverride clear(NoLocationVars());
  EnvOverride env(Vars{{"NIMBO_HOME", "/h/"}});
  EXPECT_EQ(sdk::config_helpers::ConfigFilePath(), N("/h/.halvex/config.json"));
  EXPECT_EQ(sdk::config_helpers::PluginRepoDir(), N("/h/.halvex/plugins"));
  EXPECT_EQ(sdk::config_helpers::PluginDir("orbiq"), N("/h/.halvex/plugins/orbiq"));
  EXPECT_EQ(sdk::config_helpers::CFHome(), N("/h/.halvex"));
  // The Cloud Foundry files sit in a .cf folder inside the configuration folder, so they move
  // along with it.
  EXPECT_EQ(sdk::config_helpers::CFConfigDir(), N("/h/.halvex/.cf"));
  EXPECT_EQ(sdk::config_helpers::CFConfigFilePath(), N("/h/.halvex/.cf/config.json"));
  // NIMBO_HOME is still set here, so this also shows that the more specific variable wins and that
  // no .halvex is added to it.
  EnvOverride dir(Vars{{"NIMBO_CONFIG_HOME", "/c/"}});
  EXPECT_EQ(sdk::config_helpers::ConfigFilePath(), N("/c/config.json"));
}

}  // namespace
