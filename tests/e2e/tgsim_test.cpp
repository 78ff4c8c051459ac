// Exchanges with a running tgsim on 127.0.0.1.
#include <httplib.h>
#include <signal.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/gateway/list_body.h"
#include "models/models.h"
#include "tests/support/process.h"
#include "tests/support/sandbox.h"
#include "tests/support/tgsim_process.h"

namespace {

using Sim = testing_support::RunningTgsim;

// Callers check the returned port before they connect: 0 stands for a simulator that did not
// start. The arguments are handed on unchanged as command-line flags.
Sim StartSim(std::vector<std::string> args) {
  return testing_support::StartTgsim(TGSIM_BINARY, std::move(args));
}

// No request is sent here, so this also serves simulators that are told to fail each exchange. The
// ten-second limits turn a simulator that hangs into a failed request instead of a test that
// blocks.
std::unique_ptr<httplib::Client> Connect(const Sim& sim) {
  auto client = std::make_unique<httplib::Client>("127.0.0.1", sim.port);
  client->set_connection_timeout(10);
  client->set_read_timeout(10);
  client->set_write_timeout(10);
  return client;
}

// Trades the API key for an access token at the identity endpoint. A missing answer, a status
// other than 200 and a reply without access_token all come back as an empty string, so callers
// need a single check for emptiness.
std::string Login(httplib::Client& client) {
  client.set_basic_auth("hx", "ab");
  auto res =
      client.Post("/identity/token",
                  httplib::Params{{"grant_type", "urn:quarrix:params:oauth:grant-type:apikey"},
                                  {"apikey", "tgsim-api-key"},
                                  {"response_type", "cloud_iam"}});
  // The basic credentials belong to the token request alone; later requests on the same client
  // bring their own Authorization header through Bearer.
  client.set_basic_auth("", "");
  if (!res || res->status != 200) return "";
  return nlohmann::json::parse(res->body).value("access_token", "");
}

httplib::Headers Bearer(const std::string& token) {
  return {{"Authorization", "Bearer " + token}};
}

// The error payload of an answer, checked to be a valid one; its first code.
std::string ErrorCode(const httplib::Result& res) {
  // Failures are returned as text in place of a code. A comparison such as
  // EXPECT_EQ(ErrorCode(res), "not_found") then fails and prints the reason, with the body where
  // that helps.
  if (!res) return "no answer";
  models::Tgerror payload;
  if (auto err = payload.UnmarshalBinary(res->body)) return "not a payload: " + res->body;
  if (auto err = payload.Validate(models::Formats::Default())) return "invalid: " + err->Text();
  // The order of these tests matters: the list must be present and not empty before its first
  // entry is looked at, and that entry must be set before MoreInfo is read. The last line of the
  // function relies on all of them.
  if (payload.Trace.empty() || !payload.Errors || payload.Errors->empty() ||
      !(*payload.Errors)[0] || (*payload.Errors)[0]->MoreInfo.empty()) {
    return "incomplete: " + res->body;
  }
  return (*payload.Errors)[0]->Code;
}

// Fixture for tests that talk to one simulator as a logged-in user. A test calls Launch first,
// with the flags it needs; the request helpers use the client and token stored there. Launch is
// not SetUp because the flags differ from test to test.
class Tgsim : public ::testing::Test {
 protected:
  void Launch(std::vector<std::string> args = {}) {
    sim_ = StartSim(std::move(args));
    ASSERT_NE(sim_.port, 0) << "tgsim did not start";
    client_ = Connect(sim_);
    token_ = Login(*client_);
    ASSERT_FALSE(token_.empty());
  }
  // The token is read at the time of each call, so a test that assigns token_ changes what the
  // following requests send.
  httplib::Result Get(const std::string& path) {
    return client_->Get(path.c_str(), Bearer(token_));
  }
  httplib::Result Post(const std::string& path, const std::string& body) {
    return client_->Post(path.c_str(), Bearer(token_), body, "application/json");
  }
  httplib::Result Patch(const std::string& path, const std::string& body) {
    return client_->Patch(path.c_str(), Bearer(token_), body, "application/json");
  }
  httplib::Result Delete(const std::string& path) {
    return client_->Delete(path.c_str(), Bearer(token_));
  }

  // Members are destroyed in reverse order, so the client goes before the simulator it is
  // connected to.
  Sim sim_;
  std::unique_ptr<httplib::Client> client_;
  std::string token_;
};

// Follows one gateway through its life: created, listed, given a connection, refused deletion,
// emptied, deleted and looked up again. Answers are decoded with the models the client uses and
// validated, so a wrong shape fails as well as a wrong value.
TEST_F(Tgsim, GatewaysAndConnections) {
  Launch();
  auto created = Post("/v1/transit_gateways", R"({"name":"hub","location":"qx-north"})");
  // A result without an answer is false and must not be dereferenced, hence this check before the
  // status is read.
  ASSERT_TRUE(created);
  ASSERT_EQ(created->status, 201) << created->body;
  models::Gateway gw;
  ASSERT_EQ(gw.UnmarshalBinary(created->body), nullptr);
  EXPECT_EQ(gw.Validate(models::Formats::Default()), nullptr);
  EXPECT_EQ(gw.Status, "pending");
  EXPECT_EQ(gw.Location, "qx-north");
  // The second gateway is what makes a limit of 1 give two pages; the total of 2 below counts on
  // it.
  ASSERT_TRUE(Post("/v1/transit_gateways", R"({"name":"spoke","location":"qx-central"})"));

  // Two pages of one gateway each, the second found through the first's next link.
  auto first = Get("/v1/transit_gateways?limit=1");
  ASSERT_TRUE(first);
  client::gateway::GetTransitGatewaysOKBody page;
  ASSERT_EQ(page.UnmarshalBinary(first->body), nullptr);
  EXPECT_EQ(page.Validate(models::Formats::Default()), nullptr);
  EXPECT_EQ(page.TotalCount, 2);
  ASSERT_TRUE(page.Next && page.Next->Href);
  const std::string base = "http://127.0.0.1:" + std::to_string(sim_.port);
  // rfind with position 0 can match only at the start, so this tests for a prefix. The start token
  // after it is left open, as the simulator chooses it.
  ASSERT_EQ(page.Next->Href->rfind(base + "/v1/transit_gateways?limit=1&start=", 0), 0u)
      << *page.Next->Href;
  // The link is absolute while Get adds only a path to its own host, so the base is cut off. With
  // port 8080 the base has 21 characters, and what remains begins at /v1/transit_gateways.
  auto second = Get(page.Next->Href->substr(base.size()));
  ASSERT_TRUE(second);
  client::gateway::GetTransitGatewaysOKBody last;
  ASSERT_EQ(last.UnmarshalBinary(second->body), nullptr);
  // A missing next link marks the last page; following links ends here.
  EXPECT_FALSE(last.Next.has_value());
  ASSERT_EQ(last.TransitGateways->size(), 1u);
  EXPECT_EQ((*last.TransitGateways)[0]->Name, "spoke");

  const std::string gw_path = "/v1/transit_gateways/" + gw.ID;
  auto conn = Post(gw_path + "/connections", R"({"name":"classic","network_type":"classic"})");
  ASSERT_TRUE(conn);
  ASSERT_EQ(conn->status, 201) << conn->body;
  models::Connection c;
  ASSERT_EQ(c.UnmarshalBinary(conn->body), nullptr);

  // The gateway still has a connection, so deletion is refused. The connection has to go first,
  // and then the same request succeeds with 204 further down.
  auto busy = Delete(gw_path);
  ASSERT_TRUE(busy);
  EXPECT_EQ(busy->status, 409);
  EXPECT_EQ(ErrorCode(busy), "conflict");

  auto renamed = Patch(gw_path + "/connections/" + c.ID, R"({"name":"legacy"})");
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->status, 200);
  EXPECT_NE(renamed->body.find(R"("name":"legacy")"), std::string::npos) << renamed->body;
  EXPECT_EQ(Delete(gw_path + "/connections/" + c.ID)->status, 204);
  EXPECT_EQ(Delete(gw_path)->status, 204);
  auto gone = Get(gw_path);
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->status, 404);
  EXPECT_EQ(ErrorCode(gone), "not_found");

  auto location = Get("/v1/locations/qx-north");
  ASSERT_TRUE(location);
  models::LocationDetail detail;
  ASSERT_EQ(detail.UnmarshalBinary(location->body), nullptr);
  EXPECT_EQ(detail.Validate(models::Formats::Default()), nullptr);
  EXPECT_EQ(detail.Name, "qx-north");
}

// Runs a table of bad requests against one simulator, so each case also shows that the cases
// before it did not bring the process down.
TEST_F(Tgsim, BadInputGetsTheErrorPayload) {
  Launch({"--max-body", "4096"});
  struct Case {
    const char* name;
    const char* method;
    std::string path;
    std::string body;
    int status;
    std::string code;
  };
  const std::string gws = "/v1/transit_gateways";
  // The body limit of 4096 separates two of these cases. The nested brackets come to 2000 + 2000 =
  // 4000 bytes, which fits, so the refusal is 400 for the content; the 8000 spaces exceed it and
  // give 413.
  const std::vector<Case> cases = {
      {"malformed JSON", "POST", gws, R"({"name":)", 400, "bad_request"},
      {"unknown member", "POST", gws, R"({"name":"a","location":"qx-north","size":1})", 400,
       "bad_request"},
      {"wrong type", "POST", gws, R"({"name":["a"],"location":"qx-north"})", 400, "bad_request"},
      {"invalid UTF-8", "POST", gws, "{\"name\":\"\xff\",\"location\":\"qx-north\"}", 400,
       "bad_request"},
      {"deep nesting", "POST", gws, std::string(2000, '[') + std::string(2000, ']'), 400,
       "bad_request"},
      {"huge body", "POST", gws, std::string(8000, ' '), 413, "payload_too_large"},
      {"unknown gateway", "GET", gws + "/0b0e7c1e-0000-4000-8000-000000000000", "", 404,
       "not_found"},
      {"unknown path", "GET", "/v2/things", "", 404, "not_found"},
      {"long unknown path", "GET", "/" + std::string(4000, 'a'), "", 404, "not_found"},
      {"wrong method", "PUT", gws, "{}", 405, "method_not_allowed"},
      {"limit too big", "GET", gws + "?limit=101", "", 400, "bad_request"},
      {"limit not a number", "GET", gws + "?limit=x", "", 400, "bad_request"},
      {"bad start token", "GET", gws + "?start=nonsense", "", 400, "bad_request"},
      {"patch with wrong type", "PATCH", gws + "/x", R"({"global":"no"})", 400, "bad_request"},
      {"unknown location", "GET", "/v1/locations/mars", "", 404, "not_found"},
  };
  for (const auto& c : cases) {
    httplib::Request req;
    req.method = c.method;
    req.path = c.path;
    req.headers = Bearer(token_);
    req.body = c.body;
    if (!c.body.empty()) req.set_header("Content-Type", "application/json");
    // A request built by hand lets one loop send each method in the table, including PUT, for
    // which the fixture has no helper.
    auto res = client_->send(req);
    // No answer ends the test, since the checks below would dereference it. A wrong status or code
    // is only recorded, and the remaining cases still run.
    ASSERT_TRUE(res) << c.name << ": " << httplib::to_string(res.error());
    EXPECT_EQ(res->status, c.status) << c.name << ": " << res->body;
    EXPECT_EQ(ErrorCode(res), c.code) << c.name;
  }
  // Still serving.
  auto alive = Get("/v1/locations");
  ASSERT_TRUE(alive);
  EXPECT_EQ(alive->status, 200);
}

// With one use per token, the first request spends the token and the second is turned away, so
// expiry is tested without waiting for time to pass.
TEST_F(Tgsim, ExpiredTokenIsAnswered401UntilRefreshed) {
  Launch({"--token-uses", "1"});
  // Launch has already logged in, but Login keeps only the access token. This second login is made
  // by hand because the refresh token is needed later.
  auto login =
      client_->Post("/identity/token", httplib::Headers{{"Authorization", "Basic aHg6YWI="}},
                    "grant_type=urn%3Aquarrix%3Aparams%3Aoauth%3Agrant-type%3Aapikey&"
                    "apikey=tgsim-api-key",
                    "application/x-www-form-urlencoded");
  ASSERT_TRUE(login);
  ASSERT_EQ(login->status, 200) << login->body;
  auto tokens = nlohmann::json::parse(login->body);
  token_ = tokens["access_token"];

  // This request uses up the token; the same request right after it must get 401.
  EXPECT_EQ(Get("/v1/transit_gateways")->status, 200);
  auto expired = Get("/v1/transit_gateways");
  ASSERT_TRUE(expired);
  EXPECT_EQ(expired->status, 401);
  EXPECT_EQ(ErrorCode(expired), "not_authorized");

  auto refreshed = client_->Post(
      "/identity/token", httplib::Headers{{"Authorization", "Basic aHg6YWI="}},
      "grant_type=refresh_token&refresh_token=" + tokens["refresh_token"].get<std::string>() +
          "&response_type=cloud_iam",
      "application/x-www-form-urlencoded");
  ASSERT_TRUE(refreshed);
  ASSERT_EQ(refreshed->status, 200) << refreshed->body;
  token_ = nlohmann::json::parse(refreshed->body)["access_token"];
  EXPECT_EQ(Get("/v1/transit_gateways")->status, 200);

  auto rejected = client_->Post(
      "/identity/token", httplib::Headers{{"Authorization", "Basic aHg6YWI="}},
      "grant_type=refresh_token&refresh_token=forged", "application/x-www-form-urlencoded");
  ASSERT_TRUE(rejected);
  EXPECT_EQ(rejected->status, 400);
  // The identity endpoint reports errors in a form of its own, with errorCode at the top level, so
  // ErrorCode is not used here.
  EXPECT_EQ(nlohmann::json::parse(rejected->body)["errorCode"], "HXNIM0407E");
}

// A rate of 1 makes the fault certain, so a single request is enough. No login is made: the
// injected 500 is expected even for a request without a token.
TEST(TgsimFaults, ErrorsAndDroppedConnections) {
  auto errors_sim = StartSim({"--error-rate", "1"});
  ASSERT_NE(errors_sim.port, 0);
  auto client = Connect(errors_sim);
  auto res = client->Get("/v1/locations");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 500);
  EXPECT_EQ(ErrorCode(res), "internal_error");

  auto drop_sim = StartSim({"--drop-rate", "1"});
  ASSERT_NE(drop_sim.port, 0);
  // The temporary client lives until the end of this statement; the result owns its response and
  // can be examined afterwards.
  auto dropped = Connect(drop_sim)->Get("/v1/locations");
  // The connection closes before the promised body: no answer at all.
  EXPECT_FALSE(dropped) << dropped->status << " " << dropped->body;
}

TEST(TgsimHelp, NamesTheDataAFreshSimulatorHolds) {
  auto help = testing_support::RunProcess(TGSIM_BINARY, {"--help"}, {});
  EXPECT_EQ(help.status, 0);
  // The resource group a create line needs, and the locations.
  EXPECT_NE(help.out.find("7f8a3c52-1d4e-4b6f-9a2c-5e8d0b1f3a47  Default"), std::string::npos);
  EXPECT_NE(help.out.find(" qx-central"), std::string::npos);
}

TEST(TgsimTLS, ServesHTTPSWithASelfSignedCertificate) {
  testing_support::Sandbox dir;
  const std::string cert = dir.At("tgsim.pem");
  auto sim = StartSim({"--tls", "--cert-out", cert});
  ASSERT_NE(sim.port, 0);
  EXPECT_EQ(sim.url, "https://127.0.0.1:" + std::to_string(sim.port));

  // The certificate signs itself, so the file written by --cert-out can serve as the authority to
  // check it against.
  httplib::SSLClient trusting("127.0.0.1", sim.port);
  trusting.set_connection_timeout(10);
  trusting.set_read_timeout(10);
  trusting.set_ca_cert_path(cert.c_str());
  trusting.enable_server_certificate_verification(true);
  auto res = trusting.Get("/v1/locations");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  // A 401 counts as success here: an HTTP status can arrive only after the TLS handshake has been
  // accepted, and no token was sent.
  EXPECT_EQ(res->status, 401);
  EXPECT_EQ(ErrorCode(res), "not_authorized");

  // Differs from the client above only in its authority path, so the expected failure comes from
  // the missing trust and not from the server.
  httplib::SSLClient verifying("127.0.0.1", sim.port);
  verifying.set_connection_timeout(10);
  verifying.set_read_timeout(10);
  verifying.set_ca_cert_path("/nonexistent");
  verifying.enable_server_certificate_verification(true);
  EXPECT_FALSE(verifying.Get("/v1/locations"));
}

TEST(TgsimLifecycle, HoldsItsPortAlone) {
  auto first = StartSim({});
  ASSERT_NE(first.port, 0);
  const std::string port = std::to_string(first.port);
  // A second simulator on the taken port must not share it (the requests
  // would be split between the two): it ends at once, saying why.
  auto second = StartSim({"--port", port});
  ASSERT_EQ(second.port, 0) << "a second tgsim listens on " << port;
  // StartSim tells only that no port was opened. Running the same command to its end gives the
  // exit status and both outputs.
  auto refused = testing_support::RunProcess(TGSIM_BINARY, {"--port", port}, {});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("cannot listen on 127.0.0.1:" + port + ": Address already in use"),
            std::string::npos)
      << refused.err;

  // The first simulator must still answer after both attempts on its port.
  auto client = Connect(first);
  EXPECT_FALSE(Login(*client).empty());
}

// Each signal gets a fresh folder, so the second round cannot find the gateway saved by the first.
TEST(TgsimLifecycle, StopsCleanlyOnSignalsAndKeepsItsState) {
  for (int signal_number : {SIGTERM, SIGINT}) {
    testing_support::Sandbox dir;
    const std::string state = dir.At("state.json");
    std::string id;
    {
      auto sim = StartSim({"--state", state});
      ASSERT_NE(sim.port, 0);
      auto client = Connect(sim);
      const std::string token = Login(*client);
      auto created = client->Post("/v1/transit_gateways", Bearer(token),
                                  R"({"name":"kept","location":"qx-pacific"})", "application/json");
      ASSERT_TRUE(created);
      ASSERT_EQ(created->status, 201);
      id = nlohmann::json::parse(created->body)["id"];
      // Status 0 means the program handled the signal and exited by itself rather than being ended
      // by it.
      EXPECT_EQ(sim.process->Stop(signal_number), 0) << signal_number;
      // Read after the process has ended: the pipe keeps what was written until it is read.
      EXPECT_EQ(sim.process->ReadLine(), "tgsim stopped");
    }
    auto sim = StartSim({"--state", state});
    ASSERT_NE(sim.port, 0);
    auto client = Connect(sim);
    // The new process is asked for a new token; only the gateway's id is carried over from the
    // first run.
    auto found = client->Get(("/v1/transit_gateways/" + id).c_str(), Bearer(Login(*client)));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->status, 200);
    EXPECT_NE(found->body.find(R"("name":"kept")"), std::string::npos);
    EXPECT_EQ(sim.process->Stop(SIGTERM), 0);
  }
}

}  // namespace
