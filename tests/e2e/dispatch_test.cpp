// What the user sees of the dispatch: help, version, unknown commands, the
// login and cloud checks, and the parser's complaints, through the built
// binary with a configuration directory of its own.
#include <gtest/gtest.h>

#include "sdk/common/constants/constants.h"
#include "tests/e2e/expected_help.h"
#include "tests/support/process.h"
#include "tests/support/sandbox.h"

namespace {

using e2e_expected::kGatewayHelp;
using testing_support::ProcessOptions;
using testing_support::ProcessResult;
using testing_support::RunOrbiq;
using testing_support::Sandbox;

const char* kPublicLogin = R"({"IAMToken": "Bearer abc", "CloudType": "public"})";
const char* kOtherCloud = R"({"IAMToken": "Bearer abc", "CloudType": "dedicated"})";

const char* kAppHelp =
    "NAME:\n"
    "   nimbo tg - Manage Transit Gateway Service\n"
    "USAGE:\n"
    "   nimbo tg command [arguments...] [command options]\n"
    "\n"
    "COMMANDS:\n"
    "   connection, c           View details of a Connection\n"
    "   connection-create, cc   Create a Connection\n"
    "   connection-delete, cd   Delete a Connection\n"
    "   connection-update, cu   Update a Connection\n"
    "   connections, cs         List all Connections\n"
    "   gateway, gw             View details of a Gateway\n"
    "   gateway-create, gwc     Create a Gateway\n"
    "   gateway-delete, gwd     Delete a Gateway\n"
    "   gateway-update, gwu     Update a Gateway\n"
    "   gateways, gws           List all Gateways\n"
    "   location, loc           Retrives location specific information\n"
    "   locations, locs         Lists locations for Transit Gateway Service \n"
    "   help, h                 Show help\n"
    "   \n"
    "Enter 'nimbo tg help [command]' for more information about a command.\n"
    "\n";

const char* kDeleteHelp =
    "NAME:\n"
    "    connection-delete, cd - Delete a Connection\n"
    "\n"
    "USAGE:\n"
    "    nimbo tg connection-delete GATEWAY_ID CONNECTION_ID [-f]\n"
    "\n"
    "OPTIONS:\n"
    "   -f  Force the operation without confirmation\n"
    "\n";

const char* kNotLoggedIn = "FAILED\nNot logged in. Use 'nimbo login' to log in.\n\n";

struct Case {
  const char* name;
  const char* config;  // nullptr: no configuration file at all
  std::vector<std::string> args;
  std::string out;
  std::string err;
  int status;
  std::map<std::string, std::optional<std::string>> env = {};
};

ProcessResult RunCase(const Case& c) {
  Sandbox sandbox;
  if (c.config) sandbox.Write("config.json", c.config);
  ProcessOptions options{.env = {{"NIMBO_CONFIG_HOME", sandbox.Path()},
                                 {"NIMBO_CLI", "nimbo"},
                                 {"NIMBO_COLOR", "false"},
                                 {"NIMBO_TRACE", std::nullopt},
                                 {"HALVEX_TRACE", std::nullopt},
                                 {"NIMBO_TG_API_ENDPOINT", "http://127.0.0.1:9"}}};
  for (const auto& [name, value] : c.env) options.env[name] = value;
  return RunOrbiq(c.args, options);
}

TEST(Dispatch, RoutesHelpVersionAndChecks) {
  const std::vector<Case> cases = {
      {"no command: the application's help", kPublicLogin, {}, kAppHelp, "", 0},
      {"help alone", kPublicLogin, {"help"}, kAppHelp, "", 0},
      {"help by alias", kPublicLogin, {"h", "gw"}, kGatewayHelp, "", 0},
      {"help of an unknown command",
       kPublicLogin,
       {"help", "nothing"},
       "",
       "'nothing' is not a registered command. See 'nimbo help'.\n",
       1},
      {"help with two words",
       kPublicLogin,
       {"help", "a", "b"},
       "",
       "'a b' is not a registered command. See 'nimbo help'.\n",
       1},
      {"command help needs no login", nullptr, {"gateway", "--help"}, kGatewayHelp, "", 0},
      {"short help option", nullptr, {"cd", "-h"}, kDeleteHelp, "", 0},
      {"version",
       nullptr,
       {"-v"},
       std::string("${COMMAND_NAME} tg version ") + sdk::constants::kPluginVersion + "\n",
       "",
       0},
      {"unknown command", kPublicLogin, {"gatway"}, "", "No help topic for 'gatway'\n", 3},
      {"not logged in", nullptr, {"gateways"}, kNotLoggedIn, "", 1},
      {"not logged in, help too", nullptr, {"help"}, kNotLoggedIn, "", 1},
      {"another cloud",
       kOtherCloud,
       {"locations"},
       "FAILED\nThe operation is only supported in Quarrix public cloud.\n\n",
       "",
       1},
      {"undefined option of a command",
       nullptr,
       {"gateway", "GW", "--bogus"},
       std::string("Incorrect Usage: flag provided but not defined: -bogus\n\n") + kGatewayHelp,
       "",
       2},
      {"missing option value",
       nullptr,
       {"gateway", "--output"},
       std::string("Incorrect Usage: flag needs an argument: -output\n\n") + kGatewayHelp,
       "",
       2},
      {"--help before the command",
       nullptr,
       {"--help", "gateways"},
       std::string("Incorrect Usage. flag provided but not defined: -help\n\n") + kAppHelp,
       "",
       2},
      {"no CLI name: the placeholder becomes nothing",
       nullptr,
       {"gw", "-h"},
       "NAME:\n    gateway, gw - View details of a Gateway\n\nUSAGE:\n     tg gateway GATEWAY_ID "
       "[--output json]\n\nOPTIONS:\n   --output value  Specify output format, only 'json' "
       "supported\n\n",
       "",
       0,
       {{"NIMBO_CLI", std::nullopt}, {"HALVEX_CLI", std::nullopt}}},
  };
  for (const auto& c : cases) {
    auto result = RunCase(c);
    EXPECT_EQ(result.out, c.out) << c.name;
    EXPECT_EQ(result.err, c.err) << c.name;
    EXPECT_EQ(result.status, c.status) << c.name;
  }
}

TEST(Dispatch, AnUnreadableConfigurationEndsWithAConfigurationError) {
  Sandbox sandbox;
  // A directory where the file should be cannot be read as the file.
  sandbox.Write("config.json/placeholder", "");
  auto result = RunOrbiq({"gateways"}, {.env = {{"NIMBO_CONFIG_HOME", sandbox.Path()}}});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err.rfind("configuration error: ", 0), 0u) << result.err;
  EXPECT_EQ(result.status, 1);
}

}  // namespace
