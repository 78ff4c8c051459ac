// The host stand-in: login against a running tgsim, the configuration it
// writes, how it starts the plugin and how it shows the metadata.
#include <httplib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/common/constants/constants.h"
#include "sdk/halvex/configuration/core_config/repository.h"
#include "sdk/halvex/configuration/core_config/token_info.h"
#include "tests/support/process.h"
#include "tests/support/sandbox.h"
#include "tests/support/tgsim_process.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;
using testing_support::ProcessResult;
using testing_support::RunningTgsim;
using testing_support::Sandbox;

using Env = std::map<std::string, std::optional<std::string>>;

// A plugin stand-in that reports what it was started with.
constexpr const char* kFakePlugin = R"(#!/bin/sh
for a in "$@"; do printf 'arg:%s\n' "$a"; done
printf 'cli:%s\n' "$NIMBO_CLI"
printf 'namespace:%s\n' "$NIMBO_PLUGIN_NAMESPACE"
printf 'endpoint:%s\n' "$NIMBO_TG_API_ENDPOINT"
printf 'iam:%s\n' "${IAM_ENDPOINT-unset}"
IFS= read -r line
printf 'stdin:%s\n' "$line"
echo 'plugin stderr' >&2
exit "${FAKE_STATUS:-0}"
)";

// The tests here share one pattern: start a simulator where one is needed, run nimbo as a child
// process, then check its status, its output and the file it wrote. GoogleTest builds a new
// fixture object for each test, so the sandbox and the counter start afresh, while successive Run
// calls inside one test see the same configuration. That is how a login carries over to a later tg
// or logout.
class Nimbo : public ::testing::Test {
 protected:
  // Runs nimbo with its configuration in the sandbox and none of the
  // caller's settings that would change what it does.
  ProcessResult Run(const std::vector<std::string>& args, const Env& extra = {},
                    const std::string& input = "") {
    // An entry of std::nullopt removes the variable from the child's environment, which differs
    // from setting it to "": the fake plugin's ${IAM_ENDPOINT-unset} prints "unset" only for a
    // variable that is absent.
    Env env = {{"NIMBO_CONFIG_HOME", ConfigDir()},       {"NIMBO_API_KEY", std::nullopt},
               {"HALVEX_API_KEY", std::nullopt},         {"NIMBO_TG_API_ENDPOINT", std::nullopt},
               {"ORBIQ_BINARY", std::nullopt},           {"IAM_ENDPOINT", std::nullopt},
               {"NIMBO_IAM_CLIENT_SECRET", std::nullopt}};
    // Applied after the defaults, so a test can replace any of them, NIMBO_CONFIG_HOME included,
    // or remove a variable by passing std::nullopt.
    for (const auto& [name, value] : extra) env[name] = value;
    return testing_support::RunProcess(NIMBO_BINARY, args, {.env = env, .input = input});
  }

  std::string ConfigDir() const { return sandbox_.At("config"); }
  std::string ConfigFile() const { return ConfigDir() + "/config.json"; }
  // Reads the file anew on each call, so it shows the state after the latest Run. Parsing throws
  // if the content is not JSON, which is why callers first assert that the command before it
  // succeeded.
  nlohmann::json Config() const {
    return nlohmann::json::parse(testing_support::ReadFile(ConfigFile()));
  }

  // An empty url in the result means that the simulator did not start. Callers check for that
  // themselves, because GoogleTest's fatal assertions work only in functions returning void.
  RunningTgsim StartSim(std::vector<std::string> args = {}) {
    return testing_support::StartTgsim(TGSIM_BINARY, std::move(args));
  }

  std::string FakePlugin(const std::string& body = kFakePlugin) {
    // The counter gives every script a path of its own, plugin-1, then plugin-2, so a test can
    // make several without overwriting one. Mode 0755 is needed because nimbo executes the file
    // directly.
    return sandbox_.Write("bin/plugin-" + std::to_string(++fakes_), body, 0755);
  }

  Sandbox sandbox_;
  int fakes_ = 0;
};

TEST_F(Nimbo, LoginWritesTheHostConfiguration) {
  const std::string account = "0a1b2c3d4e5f60718293a4b5c6d7e8f9";
  auto sim = StartSim({"--email", "kim@example.com", "--account", account});
  ASSERT_FALSE(sim.url.empty()) << "tgsim did not start";

  // The URL is given with a trailing slash, yet the checks below expect the stored endpoints to
  // equal sim.url without it, so login has to trim the slash before saving.
  auto login = Run({"login", "--endpoint", sim.url + "/", "--region", "qx-north"});
  ASSERT_EQ(login.status, 0) << login.out << login.err;
  EXPECT_THAT(login.out, HasSubstr("kim@example.com"));
  EXPECT_THAT(login.out, HasSubstr("(" + account + ")"));
  EXPECT_THAT(login.out, HasSubstr(sim.url));

  const auto config = Config();
  // The default "" turns a missing key into a failed expectation instead of an exception.
  const std::string token = config.value("IAMToken", "");
  EXPECT_THAT(token, StartsWith("Bearer "));
  // The account and address are read from the claims inside the stored token, prefix included, so
  // this checks the token itself and not merely the fields that login writes beside it.
  const auto claims = sdk::core_config::NewIAMTokenInfo(token);
  EXPECT_EQ(claims.UserEmail, "kim@example.com");
  EXPECT_EQ(claims.Accounts.AccountID, account);
  EXPECT_EQ(config.value("IAMEndpoint", ""), sim.url);
  EXPECT_EQ(config.value("APIEndpoint", ""), sim.url);
  EXPECT_EQ(config.value("CloudType", ""), "public");
  EXPECT_EQ(config.value("Region", ""), "qx-north");
  EXPECT_EQ(config.value("SDKVersion", ""), sdk::constants::kRuntimeVersion);
  // This has to be a fatal check: config is const, and operator[] on a const JSON object requires
  // the key to exist.
  ASSERT_TRUE(config.contains("Account"));
  EXPECT_EQ(config["Account"].value("GUID", ""), account);
  EXPECT_FALSE(config["Account"].value("Name", "").empty());

  // The plugin's own view of the file: logged in to the public cloud.
  auto repo = sdk::core_config::NewCoreConfigFromPath(
      ConfigDir() + "/.cf/config.json", ConfigFile(),
      [](const sdk::errors::Err& err) { ADD_FAILURE() << err->Text(); });
  EXPECT_TRUE(repo->IsLoggedIn());
  EXPECT_EQ(repo->CloudType(), "public");
  EXPECT_EQ(repo->UserEmail(), "kim@example.com");
  EXPECT_EQ(repo->CurrentAccount().GUID, account);

  // The stored refresh token is one the identity service takes back, as the
  // plugin's refresh will.
  httplib::Client identity("127.0.0.1", sim.port);
  // The time limits make an unresponsive simulator fail the test instead of hanging it.
  identity.set_connection_timeout(10);
  identity.set_read_timeout(10);
  identity.set_basic_auth("hx", "hx");
  auto refreshed = identity.Post(
      "/identity/token", httplib::Params{{"grant_type", "refresh_token"},
                                         {"refresh_token", config.value("IAMRefreshToken", "")},
                                         {"response_type", "cloud_iam"}});
  // The result is false when no response arrived at all, and it may be dereferenced only after
  // this check.
  ASSERT_TRUE(refreshed);
  EXPECT_EQ(refreshed->status, 200) << refreshed->body;
}

TEST_F(Nimbo, APIKeyComesFromTheFlagElseTheEnvironment) {
  auto sim = StartSim({"--api-key", "chosen"});
  ASSERT_FALSE(sim.url.empty()) << "tgsim did not start";
  struct Case {
    const char* name;
    std::optional<std::string> env_key;
    std::vector<std::string> flags;
    int status;
  };
  // The simulator accepts "chosen". With "wrong" in the environment and "chosen" as the flag,
  // status 0 shows that the flag wins; the reverse pair, ending in 1, shows that a refused flag is
  // not followed by a second try with the environment's key.
  const std::vector<Case> cases = {
      {"environment", "chosen", {}, 0},
      {"flag over environment", "wrong", {"--apikey", "chosen"}, 0},
      {"flag with equals sign", std::nullopt, {"--apikey=chosen"}, 0},
      {"wrong flag over right environment", "chosen", {"--apikey", "wrong"}, 1},
      {"neither: the default key", std::nullopt, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"login", "-a", sim.url};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    auto login = Run(args, {{"NIMBO_API_KEY", c.env_key}});
    EXPECT_EQ(login.status, c.status) << login.out << login.err;
  }
}

TEST_F(Nimbo, FailedLoginLeavesTheConfigurationAlone) {
  struct Case {
    const char* name;
    std::vector<std::string> sim_args;
    std::vector<std::string> login_args;
    std::string reason;
  };
  // The first case fails on the user's key. In the second the simulator expects another client
  // secret, while Run has removed NIMBO_IAM_CLIENT_SECRET, so login sends the one it uses by
  // default. The differing codes prove that the two refusals are told apart.
  const std::vector<Case> cases = {
      {"wrong API key", {}, {"--apikey", "not-the-key"}, "HXNIM0415E"},
      {"client secret the service refuses", {"--client-secret", "other"}, {}, "HXNIM0101E"},
  };
  // Compared byte for byte after the login, so even rewriting the same values with other spacing,
  // or dropping the unknown "Extra" key, would fail the test.
  const std::string before = R"({"IAMToken": "Bearer earlier", "Extra": 1})";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto sim = StartSim(c.sim_args);
    ASSERT_FALSE(sim.url.empty()) << "tgsim did not start";
    sandbox_.Write("config/config.json", before);
    std::vector<std::string> args = {"login", "--endpoint", sim.url};
    args.insert(args.end(), c.login_args.begin(), c.login_args.end());
    auto login = Run(args);
    EXPECT_EQ(login.status, 1);
    EXPECT_THAT(login.err, StartsWith("FAILED\n"));
    EXPECT_THAT(login.err, HasSubstr(c.reason));
    EXPECT_EQ(testing_support::ReadFile(ConfigFile()), before);
  }
}

TEST_F(Nimbo, LoginFailsWhenTheConfigurationCannotBeWritten) {
  auto sim = StartSim();
  ASSERT_FALSE(sim.url.empty()) << "tgsim did not start";
  // The configuration directory is taken by a plain file.
  const std::string taken = sandbox_.Write("taken", "not a directory");
  // No config.json can be created beneath a plain file, so the login itself succeeds at the
  // service and the failure comes from saving.
  auto login = Run({"login", "--endpoint", sim.url}, {{"NIMBO_CONFIG_HOME", taken}});
  EXPECT_EQ(login.status, 1);
  EXPECT_THAT(login.err, HasSubstr("configuration error: "));
  // Success must not be announced before the configuration is stored.
  EXPECT_THAT(login.out, Not(HasSubstr("OK")));
  EXPECT_EQ(testing_support::ReadFile(taken), "not a directory");
}

TEST_F(Nimbo, LoginOverTLS) {
  auto sim = StartSim({"--tls"});
  ASSERT_THAT(sim.url, StartsWith("https://")) << "tgsim did not start";

  auto refused = Run({"login", "--endpoint", sim.url});
  EXPECT_EQ(refused.status, 1);
  EXPECT_THAT(refused.err, HasSubstr("certificate signed by unknown authority"));
  EXPECT_THAT(refused.err, HasSubstr("--skip-ssl-validation"));

  auto login = Run({"login", "--endpoint", sim.url, "--skip-ssl-validation"});
  ASSERT_EQ(login.status, 0) << login.err;
  // The plugin skips the check too.
  EXPECT_EQ(Config().value("SSLDisabled", false), true);
}

TEST_F(Nimbo, TrustsTheSimulatorsCertificateFromTheEnvironment) {
  const std::string cert = sandbox_.At("tgsim.pem");
  auto sim = StartSim({"--tls", "--cert-out", cert});
  ASSERT_THAT(sim.url, StartsWith("https://")) << "tgsim did not start";
  // Given to nimbo for the login and again for tg, where the plugin started by nimbo has to see it
  // too.
  const Env trust = {{"SSL_CERT_FILE", cert}};

  auto login = Run({"login", "--endpoint", sim.url}, trust);
  ASSERT_EQ(login.status, 0) << login.err;
  // The default is the opposite of the expected value, so a missing key fails here as well.
  EXPECT_EQ(Config().value("SSLDisabled", true), false);
  // The plugin verifies the simulator against the same file.
  auto listed = Run({"tg", "locations"}, trust);
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_THAT(listed.out, HasSubstr("qx-central"));
  // The same command with the same stored login but without the variable: trust comes from the
  // environment of each run and is not remembered by the login.
  auto refused = Run({"tg", "locations"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_THAT(refused.out + refused.err, HasSubstr("unknown authority"));
}

TEST_F(Nimbo, LogoutClearsTheSession) {
  auto sim = StartSim();
  ASSERT_FALSE(sim.url.empty()) << "tgsim did not start";
  ASSERT_EQ(Run({"login", "--endpoint", sim.url}).status, 0);
  auto logout = Run({"logout"});
  ASSERT_EQ(logout.status, 0) << logout.err;
  // Below, the default "x" makes an absent key fail: logout has to leave the keys in place with
  // empty values. The endpoint stays.
  const auto config = Config();
  EXPECT_EQ(config.value("IAMToken", "x"), "");
  EXPECT_EQ(config.value("IAMRefreshToken", "x"), "");
  EXPECT_EQ(config["Account"].value("GUID", "x"), "");
  EXPECT_EQ(config.value("IAMEndpoint", ""), sim.url);
}

TEST_F(Nimbo, TgStartsThePluginAsTheHostDoes) {
  const std::string plugin = FakePlugin();
  // The space, the empty string and the option show that nimbo neither splits, drops nor
  // interprets what follows tg. The expected lines are "arg:gateway", "arg:a b", "arg:",
  // "arg:--output" and "arg:json"; tg itself is not passed on.
  const std::vector<std::string> args = {"gateway", "a b", "", "--output", "json"};
  std::vector<std::string> command = {"tg"};
  command.insert(command.end(), args.begin(), args.end());
  std::string expected_args;
  for (const auto& a : args) expected_args += "arg:" + a + "\n";

  struct Case {
    const char* name;
    Env env;
    std::string cli, endpoint, iam;
  };
  // No login has happened in this test, so the endpoint falls back to port 8089 on the loopback
  // address unless the user's variable names another.
  const std::vector<Case> cases = {
      {"plain", {}, "nimbo", "http://127.0.0.1:8089", "unset"},
      {"the user's API endpoint wins",
       {{"NIMBO_TG_API_ENDPOINT", "http://127.0.0.1:1"}},
       "nimbo",
       "http://127.0.0.1:1",
       "unset"},
      {"IAM_ENDPOINT passes unchanged",
       {{"IAM_ENDPOINT", "http://127.0.0.1:2"}},
       "nimbo",
       "http://127.0.0.1:8089",
       "http://127.0.0.1:2"},
      {"the host's name replaces the user's",
       {{"NIMBO_CLI", "other"}},
       "nimbo",
       "http://127.0.0.1:8089",
       "unset"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Env env = c.env;
    env["ORBIQ_BINARY"] = plugin;
    auto run = Run(command, env, "typed\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected_args + "cli:" + c.cli + "\nnamespace:tg\nendpoint:" + c.endpoint +
                           "\niam:" + c.iam + "\nstdin:typed\n");
    // An exact match, so nimbo may add nothing of its own to the plugin's error output.
    EXPECT_EQ(run.err, "plugin stderr\n");
  }

  // The plugin's exit status becomes nimbo's, including values such as 2 that nimbo also uses for
  // its own usage errors. Input is empty here; the script's read then fails, but the script
  // carries on to its exit line.
  for (int status : {0, 1, 2, 3, 42}) {
    SCOPED_TRACE(status);
    auto run = Run({"tg", "gateways"},
                   {{"ORBIQ_BINARY", plugin}, {"FAKE_STATUS", std::to_string(status)}});
    EXPECT_EQ(run.status, status);
  }
}

TEST_F(Nimbo, TgPointsThePluginAtTheLoginEndpoint) {
  auto sim = StartSim();
  ASSERT_FALSE(sim.url.empty()) << "tgsim did not start";
  ASSERT_EQ(Run({"login", "--endpoint", sim.url}).status, 0);
  auto run = Run({"tg", "locations"}, {{"ORBIQ_BINARY", FakePlugin()}});
  EXPECT_EQ(run.status, 0) << run.err;
  // The line breaks on both sides pin the whole line, so an endpoint with an added slash or path
  // would not match.
  EXPECT_THAT(run.out, HasSubstr("\nendpoint:" + sim.url + "\n"));
}

TEST_F(Nimbo, PluginThatCannotRun) {
  const std::string missing = sandbox_.At("bin/none");
  // A valid script lacking the execute bit, so that starting it fails for another reason than a
  // path that does not exist.
  const std::string not_executable = sandbox_.Write("bin/plain", "#!/bin/sh\n", 0644);
  for (const auto& path : {missing, not_executable}) {
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"tg", "gateways"}, {"plugin", "metadata"}}) {
      SCOPED_TRACE(path + " " + args[0]);
      auto run = Run(args, {{"ORBIQ_BINARY", path}});
      EXPECT_EQ(run.status, 1);
      EXPECT_THAT(run.err, StartsWith("FAILED\n"));
      EXPECT_THAT(run.err, HasSubstr(path));
      // The message has to name the variable as well as the path, since that variable is what
      // selected the file.
      EXPECT_THAT(run.err, HasSubstr("ORBIQ_BINARY"));
    }
  }
}

TEST_F(Nimbo, PluginMetadataShowsTheAnswer) {
  // The plugin beside nimbo in the build directory answers.
  const auto raw =
      testing_support::RunOrbiq({"SendMetadata"}, {.env = {{"NIMBO_CONFIG_HOME", ConfigDir()}}});
  ASSERT_EQ(raw.status, 0) << raw.err;

  auto shown = Run({"plugin", "metadata", "--raw"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out, raw.out);

  auto pretty = Run({"plugin", "metadata"});
  EXPECT_EQ(pretty.status, 0) << pretty.err;
  // Parsed values are compared because the layout differs. This comparison ignores key order, so
  // the next check looks at the start of the text for order and indentation.
  EXPECT_EQ(nlohmann::json::parse(pretty.out), nlohmann::json::parse(raw.out));
  EXPECT_THAT(pretty.out, StartsWith("{\n  \"Name\": \"orbiq\",\n"));
  EXPECT_THAT(pretty.out, HasSubstr("\"Aliases\": null"));
  // The texts keep the plugin's own escapes.
  ASSERT_NE(raw.out.find("\\u003c"), std::string::npos);
  EXPECT_NE(pretty.out.find("\\u003c"), std::string::npos);
  EXPECT_EQ(pretty.out.find('<'), std::string::npos);
}

TEST_F(Nimbo, PluginMetadataFromABrokenPlugin) {
  struct Case {
    const char* name;
    std::string script;
    std::string reason;
  };
  // The second script begins with a complete object, so the parser must also insist that nothing
  // follows it. The third prints a valid object, which leaves the exit status as the sole reason
  // to refuse.
  const std::vector<Case> cases = {
      {"not JSON", "#!/bin/sh\nprintf 'hello'\n", "not a JSON object"},
      {"trailing text", "#!/bin/sh\nprintf '{\"Name\":\"x\"} more'\n", "not a JSON object"},
      {"failure status", "#!/bin/sh\nprintf '{}'\nexit 3\n", "exit status 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = Run({"plugin", "metadata"}, {{"ORBIQ_BINARY", FakePlugin(c.script)}});
    EXPECT_EQ(run.status, 1);
    // Nothing of a refused answer may reach standard output.
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, HasSubstr(c.reason));
  }
}

TEST_F(Nimbo, UsageAndUnknownCommands) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  };
  const std::vector<Case> cases = {
      {{}, 0, "usage: nimbo", ""},
      {{"help"}, 0, "usage: nimbo", ""},
      {{"login", "--help"}, 0, "usage: nimbo", ""},
      {{"frobnicate"}, 2, "", "nimbo: unknown command 'frobnicate'"},
      {{"login", "--endpoint"}, 2, "", "--endpoint needs a value"},
      {{"login", "--bogus"}, 2, "", "unknown argument '--bogus'"},
      {{"login", "--endpoint", "127.0.0.1:1"}, 2, "", "http:// or https://"},
      {{"logout", "now"}, 2, "", "unknown argument 'now'"},
      {{"plugin"}, 2, "", "missing subcommand"},
      {{"plugin", "list"}, 2, "", "unknown subcommand 'list'"},
      {{"plugin", "metadata", "--pretty"}, 2, "", "unknown argument '--pretty'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    auto run = Run(c.args);
    EXPECT_EQ(run.status, c.status);
    // An empty expected string matches any output here and in the next check, so a case pins down
    // only the stream for which it gives a text.
    EXPECT_THAT(run.out, StartsWith(c.out));
    EXPECT_THAT(run.err, HasSubstr(c.err));
  }
  // Usage errors write nothing.
  EXPECT_FALSE(std::filesystem::exists(ConfigFile()));
}

}  // namespace
