// orbiq against the local simulator, logged in through the host stand-in:
// where a realistic service beats a scripted one.
#include <httplib.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>

#include "tests/support/process.h"
#include "tests/support/sandbox.h"
#include "tests/support/tgsim_process.h"

namespace {

using testing_support::ProcessOptions;
using testing_support::ReadFile;
using testing_support::RunOrbiq;
using testing_support::RunProcess;
using testing_support::Sandbox;

// Logs in through nimbo against a fresh tgsim, then mostly runs orbiq directly with the
// environment kept in env_. Start has to come first in each test, as it fills the simulator handle
// and that environment. The configuration folder in the sandbox is what links the processes: login
// writes the tokens there, and orbiq reads them and stores refreshed ones.
class SimulatorSession : public ::testing::Test {
 protected:
  // Returns void because the ASSERT macros need it; the login flags are added after the endpoint.
  void Start(const std::vector<std::string>& args,
             const std::vector<std::string>& login_flags = {}) {
    sim_ = testing_support::StartTgsim(TGSIM_BINARY, args);
    ASSERT_FALSE(sim_.url.empty()) << "tgsim did not start";
    // The API endpoint is left out for the login and added only after it succeeds.
    env_ = {{"NIMBO_CONFIG_HOME", sandbox_.Path()},
            {"NIMBO_TG_API_ENDPOINT", std::nullopt},
            {"NIMBO_TRACE", std::nullopt},
            {"NIMBO_COLOR", "false"}};
    std::vector<std::string> login_args{"login", "--endpoint", sim_.url};
    login_args.insert(login_args.end(), login_flags.begin(), login_flags.end());
    auto login = RunProcess(NIMBO_BINARY, login_args, {.env = env_});
    ASSERT_EQ(login.status, 0) << login.out << login.err;
    // Tests that run orbiq directly bypass nimbo, so the variables it would hand to the plugin are
    // set here by hand.
    env_["NIMBO_TG_API_ENDPOINT"] = sim_.url;
    env_["NIMBO_CLI"] = "nimbo";
  }

  // Creates gateways straight through the service, with logins of its own
  // (a new one whenever the service says the last one is used up).
  void CreateGateways(int count) {
    // Talks to the service directly, so these requests use up none of the stored token's allowance
    // and leave the configuration file alone.
    httplib::Client client("127.0.0.1", sim_.port);
    auto login = [&client]() {
      client.set_basic_auth("hx", "hx");
      auto token =
          client.Post("/identity/token",
                      httplib::Params{{"grant_type", "urn:quarrix:params:oauth:grant-type:apikey"},
                                      {"apikey", "tgsim-api-key"}});
      // Clears the client credentials that only the token request needs, leaving the Bearer header
      // to authorise the later calls.
      client.set_basic_auth("", "");
      // A failed login yields no headers, which then shows up as a refused create reported with
      // its index.
      if (!token || token->status != 200) return httplib::Headers{};
      auto access = nlohmann::json::parse(token->body)["access_token"].get<std::string>();
      return httplib::Headers{{"Authorization", "Bearer " + access}};
    };
    httplib::Headers bearer = login();
    for (int i = 0; i < count; ++i) {
      // Joins raw string pieces around the number: for 0 the body is
      // {"name":"gw-0","location":"qx-central"}. The number keeps the names distinct, which the
      // listing test relies on.
      std::string body = R"({"name":"gw-)" + std::to_string(i) + R"(","location":"qx-central"})";
      auto created = client.Post("/v1/transit_gateways", bearer, body, "application/json");
      // Retries once with a new token. At five requests per token, gw-0 to gw-4 pass and gw-5 is
      // the first to need this; a second refusal fails the assertion.
      if (created && created->status == 401) {
        bearer = login();
        created = client.Post("/v1/transit_gateways", bearer, body, "application/json");
      }
      ASSERT_TRUE(created && created->status == 201) << i;
    }
  }

  // Reads the file on each call, so calls before and after a command show whether it replaced the
  // token.
  std::string StoredToken() {
    return nlohmann::json::parse(ReadFile(sandbox_.At("config.json")))["IAMToken"];
  }

  Sandbox sandbox_;
  testing_support::RunningTgsim sim_;
  std::map<std::string, std::optional<std::string>> env_;
};

TEST_F(SimulatorSession, ListsThousandsOfGatewaysAcrossPagesAndATokenRefresh) {
  // Every access token may make five requests: the listing outlives its
  // first token, refreshes it once and goes on from the same page.
  Start({"--token-uses", "5"});
  CreateGateways(2100);
  // Has to be taken before orbiq runs, since the refresh overwrites it.
  std::string first_token = StoredToken();

  auto result = RunOrbiq({"gateways", "--output", "json"}, {.env = env_});
  ASSERT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_EQ(result.err, "");
  auto listed = nlohmann::json::parse(result.out);
  ASSERT_EQ(listed.size(), 2100u);
  // The length alone would miss a gateway listed twice in place of a skipped one: that still gives
  // 2100 entries, but only 2099 names.
  std::set<std::string> names;
  for (const auto& gateway : listed) names.insert(gateway["name"].get<std::string>());
  EXPECT_EQ(names.size(), 2100u) << "every gateway once";
  EXPECT_NE(StoredToken(), first_token) << "the refreshed token is stored";
}

TEST_F(SimulatorSession, CreateShowAndDeleteThroughTheHostStandIn) {
  Start({});
  auto created = RunProcess(
      NIMBO_BINARY,
      {"tg", "gateway-create", "--name", "hub", "--location", "qx-north", "--global", "true",
       "--resource_group_id", "7f8a3c52-1d4e-4b6f-9a2c-5e8d0b1f3a47", "--output", "json"},
      {.env = env_});
  ASSERT_EQ(created.status, 0) << created.out << created.err;
  // The whole output has to be one JSON document; any extra line makes the parse throw.
  auto gateway = nlohmann::json::parse(created.out);
  EXPECT_EQ(gateway["name"], "hub");
  EXPECT_EQ(gateway["global"], true);
  const std::string id = gateway["id"];

  // Gives the gateway a connection, which is the reason the forced delete below is refused.
  auto busy = RunOrbiq(
      {"connection-create", id, "--name", "c", "--network_type", "classic", "--network_id", ""},
      {.env = env_});
  ASSERT_EQ(busy.status, 0) << busy.out << busy.err;
  auto refused = RunOrbiq({"gateway-delete", id, "-f"}, {.env = env_});
  EXPECT_EQ(refused.status, 1) << "a gateway with connections is not deleted";
  EXPECT_NE(refused.out.find("FAILED"), std::string::npos) << refused.out;

  // Without -f the command asks first. Answering no is a choice and not a failure, hence status 0.
  auto declined = RunOrbiq({"gateway-delete", id}, {.env = env_, .input = "no\n"});
  EXPECT_EQ(declined.status, 0);
  EXPECT_NE(declined.out.find("Aborted."), std::string::npos) << declined.out;
}

TEST_F(SimulatorSession, OverTLSWithTheCertificateCheckSkipped) {
  // The simulator's certificate is self-signed: the login skips the check and
  // stores that, so the plugin skips it too.
  Start({"--tls"}, {"--skip-ssl-validation"});
  // No flag or variable tells orbiq to skip the check, so success depends on the setting login
  // stored.
  auto listed = RunOrbiq({"locations", "--output", "json"}, {.env = env_});
  ASSERT_EQ(listed.status, 0) << listed.out << listed.err;
  EXPECT_NE(listed.out.find("\"qx-central\""), std::string::npos) << listed.out;
}

}  // namespace
