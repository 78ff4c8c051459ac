/*
 * Checks how the API client builds URLs and headers, refreshes tokens, applies time-outs and
 * explains failures, partly by direct calls and partly by real exchanges with servers on
 * 127.0.0.1. A test that exchanges requests fixes the environment, starts its servers and writes a
 * host configuration, then makes a client from that context and sends through it. The verdict
 * comes from three places: the error text the caller gets, the requests the servers recorded, and
 * the configuration file as it stands on disk afterwards. Servers, overrides and contexts undo
 * themselves at the end of their scope, so their order of declaration matters. Most behaviour is
 * laid out in tables of cases, where a row holds the input and the exact outcome.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/api_client.h"
#include "client/gateway/gateway.h"
#include "sdk/common/constants/constants.h"
#include "sdk/halvex/http/curl_transport.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/raw_tcp_server.h"
#include "tests/support/sandbox.h"
#include "tests/support/test_certificate.h"
#include "tests/support/test_context.h"

namespace {

using testing_support::EnvOverride;
using testing_support::FakeHttpServer;
using testing_support::RecordedRequest;
using testing_support::Sandbox;
using testing_support::TestContext;

// Nothing from the machine's environment reaches these exchanges.
EnvOverride CleanEnvironment(std::map<std::string, std::optional<std::string>> extra = {}) {
  // A nullopt removes the variable, so a proxy or time-out set on the developer's machine cannot
  // change a result. NIMBO_CLI gets a value instead, and the login messages expected further down
  // name that same 'nimbo'.
  std::map<std::string, std::optional<std::string>> values = {
      {"HTTPS_PROXY", std::nullopt},        {"https_proxy", std::nullopt},
      {"HTTP_PROXY", std::nullopt},         {"http_proxy", std::nullopt},
      {"NO_PROXY", std::nullopt},           {"no_proxy", std::nullopt},
      {"NIMBO_HTTP_TIMEOUT", std::nullopt}, {"HALVEX_HTTP_TIMEOUT", std::nullopt},
      {"IAM_ENDPOINT", std::nullopt},       {"NIMBO_CLI", "nimbo"},
      {"HALVEX_CLI", std::nullopt},         {"NIMBO_TRACE", std::nullopt},
      {"HALVEX_TRACE", std::nullopt}};
  // Assignment through operator[] lets extra replace a default as well as add a name, which is how
  // a test puts back IAM_ENDPOINT or NIMBO_HTTP_TIMEOUT after the table above removed it.
  for (auto& [name, value] : extra) values[name] = value;
  // EnvOverride can be neither copied nor moved, so it has to be built directly in the return
  // statement. The caller must keep the result in a named variable: its destructor restores the
  // environment, and a discarded result would do so at once.
  return EnvOverride(values);
}

// Sends nothing but remembers what it was given.
class EmptyBuilder : public client::RequestBuilder {
 public:
  // The path goes back unchanged and the null Err below means success, so whatever a server
  // receives was added by the client itself and not by the builder.
  std::string PopulatePath(const std::string& path) const override { return path; }
  sdk::errors::Err PopulateRequest(sdk::rest::Request&) const override { return nullptr; }
};

// Collects every value of a repeated header, where RecordedRequest::Header stops at the first. A
// header that was not sent gives an empty vector.
std::vector<std::string> HeaderValues(const RecordedRequest& request, const std::string& name) {
  std::vector<std::string> values;
  auto range = request.headers.equal_range(name);
  for (auto it = range.first; it != range.second; ++it) values.push_back(it->second);
  return values;
}

TEST(APIClientURL, FullURLCleansOnlyThePath) {
  struct Case {
    std::optional<std::string> base;
    std::string path;
    std::string want;
  };
  const Case cases[] = {
      {std::nullopt, "/transit_gateways", "/transit_gateways"},
      {"transit.cloud.quarrix.com/v1", "/transit_gateways",
       "https://transit.cloud.quarrix.com/v1/transit_gateways"},
      {"http://127.0.0.1:8080/v1", "/locations", "http://127.0.0.1:8080/v1/locations"},
      {"https://h/v1", "", "https://h/v1/"},
      {"h/v1", "a/./b/../c/", "https://h/v1/a/c"},
      {"h/v1", "//a//b", "https://h/v1/a/b"},
      {"h/v1", "/../../x", "https://h/v1/x"},
      {"h//v1", "/x", "https://h//v1/x"},
      {"h/v1/", "/x", "https://h/v1//x"},
      {"h/v1", "https://other/a/../b", "https://other/a/../b"},
      {"h/v1", "http://other/x", "http://other/x"},
  };
  // Declared ahead of the context so that the override is in force while the context is built and
  // until after it is destroyed.
  auto env = CleanEnvironment();
  TestContext context(nlohmann::json::object());
  for (const Case& c : cases) {
    client::APIClient api = client::NewAPIClient(context.context(), nullptr);
    // Without a base the client keeps what NewAPIClient gave it. The init-capture copies the
    // string, so the function owns its text.
    if (c.base) api.BaseURL = [base = *c.base] { return base; };
    EXPECT_EQ(api.FullURL(c.path), c.want) << c.base.value_or("(none)") << " + " << c.path;
  }
}

TEST(APIClientURL, PlaceholderValuesStayInTheirSegment) {
  struct Case {
    std::string id;
    std::string target;
  };
  // An unescaped "/" or "?" in an id would start a new segment or the query. An id that is exactly
  // "." or ".." is escaped too, because path cleaning would otherwise swallow it and ".." would
  // turn the request into one for /v1. Dots inside a longer id, as in "a..b", are harmless to the
  // cleaning and stay.
  const Case cases[] = {
      {"a/b?c", "/v1/transit_gateways/a%2Fb%3Fc"},
      {"with space", "/v1/transit_gateways/with%20space"},
      {"..", "/v1/transit_gateways/%2E%2E"},
      {".", "/v1/transit_gateways/%2E"},
      {"a..b", "/v1/transit_gateways/a..b"},
  };
  auto env = CleanEnvironment();
  FakeHttpServer server;
  TestContext context(nlohmann::json{{"IAMToken", "Bearer t"}});
  auto gateways = client::gateway::NewClient(context.context(), nullptr, server.url() + "/v1");
  for (const Case& c : cases) {
    auto result = gateways->GetTransitGatewaysID({.ID = c.id});
    EXPECT_TRUE(result.ok()) << sdk::errors::TextOf(result.err);
  }
  auto seen = server.requests();
  // Stops the test before the loop indexes seen. The calls ran one after another, so request i
  // belongs to case i.
  ASSERT_EQ(seen.size(), std::size(cases));
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].target, cases[i].target);
}

// The header lines of a request head as sent, without the request line.
std::vector<std::string> HeadLines(const std::string& head) {
  // The head must contain at least the line break that ends the request line. For "GET /
  // HTTP/1.1\r\nA: b\r\n\r\n" start is 16, the next break is at 20 and "A: b" is kept; start then
  // moves to 22, where a break is found at once. That empty line, end == start, closes the head
  // and ends the loop.
  std::vector<std::string> lines;
  size_t start = head.find("\r\n") + 2;
  for (size_t end; (end = head.find("\r\n", start)) != std::string::npos && end > start;
       start = end + 2) {
    lines.push_back(head.substr(start, end - start));
  }
  return lines;
}

TEST(APIClientHeaders, EveryRequestCarriesTheStandardHeaders) {
  struct Case {
    std::string locale;
    std::vector<std::string> languages;  // the Accept-Language lines
  };
  // Two Accept-Language lines are expected for each locale: the whole name with "_" turned into
  // "-", then the part before the first "_". "zh_Hant_TW" gives zh-Hant-TW and zh, while "fr" has
  // nothing to cut and appears twice. An empty locale still sends both lines, without a value.
  const Case cases[] = {
      {"en_US", {"Accept-Language: en-US", "Accept-Language: en"}},
      {"fr", {"Accept-Language: fr", "Accept-Language: fr"}},
      {"zh_Hant_TW", {"Accept-Language: zh-Hant-TW", "Accept-Language: zh"}},
      {"", {"Accept-Language:", "Accept-Language:"}},
  };
  auto env = CleanEnvironment();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    // The scripted server keeps the head as raw text, so the order and spelling of the lines can
    // be compared, which a parsed header map would not show. A new one per case keeps the count of
    // heads at one.
    testing_support::ScriptedServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}",
                                           testing_support::ScriptedServer::Ending::kClose);
    TestContext context(nlohmann::json{{"IAMToken", "Bearer a.b.c"}, {"Locale", c.locale}});
    client::APIClient api = client::NewAPIClient(context.context(), nullptr);
    api.BaseURL = [&] { return "http://127.0.0.1:" + std::to_string(server.port()) + "/v1"; };
    auto sent = api.Get("/transit_gateways", EmptyBuilder(), nullptr);
    ASSERT_TRUE(sent.ok()) << sdk::errors::TextOf(sent.err);
    auto heads = server.heads();
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].substr(0, heads[0].find("\r\n")), "GET /v1/transit_gateways HTTP/1.1");
    std::vector<std::string> want = {"Host: 127.0.0.1:" + std::to_string(server.port()),
                                     "Accept: application/json"};
    want.insert(want.end(), c.languages.begin(), c.languages.end());
    // The User-Agent value ends in a space after "linux", and the comparison includes it.
    want.insert(want.end(), {"Authorization: Bearer a.b.c", "Content-Type: application/json",
                             std::string("User-Agent: ") + sdk::constants::kPluginName + " " +
                                 sdk::constants::kPluginVersion + " / linux "});
    // Comparing the whole list, not single lines, makes an additional, missing or reordered header
    // fail the test.
    EXPECT_EQ(HeadLines(heads[0]), want) << "no body, no Accept-Encoding, nothing else";
  }
}

TEST(APIClientHeaders, DefaultHeadersFillOnlyWhatIsMissing) {
  auto env = CleanEnvironment();
  FakeHttpServer server;
  TestContext context(nlohmann::json{{"IAMToken", "Bearer t"}});
  client::APIClient api = client::NewAPIClient(context.context(), nullptr);
  // Both X-Extra values must arrive, since a default may hold several. The Authorization default
  // must lose to the stored token. The Accept default applies because this request is handed
  // straight to SendRequest without an Accept header of its own.
  api.DefaultHeader = {
      {"X-Extra", {"1", "2"}}, {"Authorization", {"Basic no"}}, {"Accept", {"text/plain"}}};
  sdk::rest::Request request = sdk::rest::GetRequest(server.url() + "/x");
  auto sent = api.SendRequest(request, nullptr);
  ASSERT_TRUE(sent.ok()) << sdk::errors::TextOf(sent.err);
  // at(0) throws when nothing was recorded, which fails the test, where an index would read past
  // the end. The element is copied, as the vector it comes from is a temporary.
  auto r = server.requests().at(0);
  EXPECT_EQ(HeaderValues(r, "X-Extra"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(HeaderValues(r, "Authorization"), std::vector<std::string>{"Bearer t"});
  EXPECT_EQ(HeaderValues(r, "Accept"), std::vector<std::string>{"text/plain"});
}

TEST(APIClientToken, WithoutATokenNothingIsSent) {
  auto env = CleanEnvironment();
  FakeHttpServer server;
  TestContext context(nlohmann::json{{"IAMToken", ""}});
  client::APIClient api = client::NewAPIClient(context.context(), nullptr);
  sdk::rest::Request request = sdk::rest::GetRequest(server.url() + "/x");
  auto sent = api.SendRequest(request, nullptr);
  EXPECT_EQ(sdk::errors::TextOf(sent.err),
            "\nYour login state has expired. Use 'nimbo' to relogin and try again.\n");
  // The value stays at its defaults when the request was given up before sending, so a status of 0
  // means that no response exists.
  EXPECT_EQ(sent.value.status_code, 0);
  EXPECT_TRUE(server.requests().empty());
}

// The refresh has no time-out of its own; the one the user set for HTTP
// (environment or configuration) keeps an identity service that accepts and
// never answers from hanging the run.
TEST(APIClientToken, ARefreshThatNeverEndsIsCutOffByTheUsersTimeOut) {
  // One server does for all cases: it accepts, reads and never replies, so a refresh can end only
  // through a time-out.
  testing_support::ScriptedServer silent("", testing_support::ScriptedServer::Ending::kHang);
  struct Case {
    const char* name;
    std::optional<std::string> env;
    int configured;
  };
  // Each row leaves one source for the one-second limit. In the last row the configuration says
  // 3600 seconds; were it to win over the environment, the child would outlive its 15 seconds, be
  // killed and return -1 in place of 0.
  const Case cases[] = {
      {"environment", "1", 0},
      {"configuration", std::nullopt, 1},
      {"environment over configuration", "1", 3600},
  };
  for (const auto& c : cases) {
    EnvOverride env({{"NIMBO_HTTP_TIMEOUT", c.env},
                     {"HALVEX_HTTP_TIMEOUT", std::nullopt},
                     {"IAM_ENDPOINT", "http://127.0.0.1:" + std::to_string(silent.port())}});
    TestContext context(nlohmann::json{
        {"IAMToken", "Bearer old"}, {"IAMRefreshToken", "r"}, {"HTTPTimeout", c.configured}});
    // 1: the refresh succeeded, 2: another error; a hang is killed (-1).
    int result = testing_support::RunInChild(
        [&] {
          // This runs in a forked child, where a failed gtest expectation would not reach the
          // parent, so the outcome travels as the exit status and 0 is kept for the one expected
          // ending.
          auto token = context.context().RefreshIAMToken();
          if (token.ok()) return 1;
          return sdk::errors::Is<sdk::http::DeadlineExceededError>(token.err) ? 0 : 2;
        },
        false, /*timeout_seconds=*/15);
    EXPECT_EQ(result, 0) << c.name;
    // Read from disk in the parent, so a token that the child had stored would show up here.
    EXPECT_EQ(context.ReadCore()["IAMToken"], "Bearer old") << c.name;
  }
}

// The service answers from a script of statuses (the last one repeats); the
// identity service refreshes or refuses.
TEST(APIClientToken, A401IsRefreshedOnceAndSentOnceMore) {
  struct Case {
    std::string name;
    std::vector<int> api_statuses;
    int identity_status;
    std::string identity_body;
    size_t api_requests;
    size_t refreshes;
    std::string error;                 // "" for success
    std::string second_authorization;  // "" when there is no second request
    std::string stored_token;
  };
  const std::string refreshed =
      R"({"access_token":"new-a","refresh_token":"new-r","token_type":"Bearer"})";
  // In the first two rows the refresh works, so the request goes out twice; the second row ends in
  // 401 again with refreshes still at 1, which shows that there is no loop of refreshing. In the
  // last two rows the refresh fails, so the API sees one request and the old token stays. A
  // refused refresh (400) asks the user to log in again, whereas a failing service (500) is quoted
  // with advice to try later.
  const Case cases[] = {
      {"refreshed", {401, 200}, 200, refreshed, 2, 1, "", "Bearer new-a", "Bearer new-a"},
      {"second 401 goes to the reader",
       {401, 401},
       200,
       refreshed,
       2,
       1,
       "Error response from server. Status code: 401; description: denied.",
       "Bearer new-a",
       "Bearer new-a"},
      {"refresh token rejected",
       {401},
       400,
       R"({"errorCode":"HXNIM0407E","errorMessage":"Provided refresh token is expired"})",
       1,
       1,
       "\nYour login state has expired. Use 'nimbo' to relogin and try again.\n",
       "",
       "Bearer old"},
      {"identity service failing",
       {401},
       500,
       "down",
       1,
       1,
       "\nAuthentication failed. Unable to refresh auth token: Error response from server. "
       "Status code: 500; message: down. Try again later.\n",
       "",
       "Bearer old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHttpServer identity;
    identity.Handle([&c](const httplib::Request&, httplib::Response& res) {
      res.status = c.identity_status;
      res.set_content(c.identity_body, "application/json");
    });
    // The identity server has to be running first, because its port is part of the address set
    // here.
    auto env = CleanEnvironment({{"IAM_ENDPOINT", identity.url()}});
    FakeHttpServer api_server;
    size_t answered = 0;
    api_server.Handle([&](const httplib::Request&, httplib::Response& res) {
      // Walks the script and then stays on its last entry: with two statuses the indexes are 0, 1,
      // 1 and so on. The list must not be empty, or size() - 1 would wrap around.
      res.status = c.api_statuses[std::min(answered++, c.api_statuses.size() - 1)];
      if (res.status == 200) {
        res.set_content(R"({"name":"gw"})", "application/json");
      } else {
        // Plain text on purpose: this word is what the expected error shows as the description of
        // the 401.
        res.set_content("denied", "text/plain");
      }
    });
    TestContext context(nlohmann::json{{"IAMToken", "Bearer old"}, {"IAMRefreshToken", "old-r"}});
    auto gateways =
        client::gateway::NewClient(context.context(), nullptr, api_server.url() + "/v1");
    auto result = gateways->GetTransitGatewaysID({.ID = "g"});
    // A successful call is expected to read as the empty text, so this one line covers both
    // outcomes and the payload is looked at only after success.
    EXPECT_EQ(sdk::errors::TextOf(result.err), c.error);
    if (c.error.empty()) {
      EXPECT_EQ(result.value.Payload.Name, "gw");
    }

    auto seen = api_server.requests();
    // Has to be an ASSERT, since seen[0] is read next.
    ASSERT_EQ(seen.size(), c.api_requests);
    EXPECT_EQ(seen[0].Header("Authorization"), "Bearer old");
    if (seen.size() > 1) {
      EXPECT_EQ(seen[1].Header("Authorization"), c.second_authorization);
      // The second request must be the first one over again with nothing but its token exchanged.
      EXPECT_EQ(seen[1].target, seen[0].target);
      EXPECT_EQ(seen[1].method, seen[0].method);
    }
    EXPECT_EQ(identity.requests().size(), c.refreshes);
    // The file on disk is what the next run would start from, so this checks that a new token was
    // saved and not merely used in memory.
    EXPECT_EQ(context.ReadCore().value("IAMToken", ""), c.stored_token);
    EXPECT_TRUE(context.config_errors().empty());
  }
}

TEST(APIClientToken, TheResendCarriesTheSameBody) {
  FakeHttpServer identity;
  identity.Handle([](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"access_token":"n","refresh_token":"r","token_type":"Bearer"})",
                    "application/json");
  });
  auto env = CleanEnvironment({{"IAM_ENDPOINT", identity.url()}});
  FakeHttpServer api_server;
  bool first = true;
  api_server.Handle([&](const httplib::Request&, httplib::Response& res) {
    // The first request gets 401 to force a refresh, the next one 201. The handler outlives this
    // statement and captures the flag by reference, so the flag is declared outside it.
    res.status = first ? 401 : 201;
    first = false;
    res.set_content(R"({"name":"n"})", "application/json");
  });
  TestContext context(nlohmann::json{{"IAMToken", "Bearer o"}, {"IAMRefreshToken", "r"}});
  auto gateways = client::gateway::NewClient(context.context(), nullptr, api_server.url() + "/v1");
  auto created = gateways->PostTransitGateways({.Body = {.Location = "l", .Name = "n"}});
  ASSERT_TRUE(created.ok()) << sdk::errors::TextOf(created.err);
  auto seen = api_server.requests();
  ASSERT_EQ(seen.size(), 2u);
  // Only the fields that were set appear in the JSON. The next line matters because a body that is
  // used up by the first send would arrive empty the second time.
  EXPECT_EQ(seen[0].body, R"({"location":"l","name":"n"})");
  EXPECT_EQ(seen[1].body, seen[0].body);
  EXPECT_EQ(seen[1].Header("Authorization"), "Bearer n");
}

TEST(APIClientTimeout, TheEnvironmentOverridesTheConfiguration) {
  struct Case {
    std::optional<std::string> env;
    long long seconds;
    bool client_has_timeout;
  };
  // The variable counts only when the whole text is a decimal number that fits 64 bits; a sign is
  // accepted, but a space, a unit, an empty text or 99999999999999999999 falls back to the
  // configured 7. "0" and "-2" are valid numbers, so they do not fall back: they are reported as
  // they are and leave the client without a time-out. The last row is the largest value that fits,
  // and it must still give a positive time-out.
  const Case cases[] = {
      {std::nullopt, 7, true},
      {"5", 5, true},
      {"+3", 3, true},
      {"0", 0, false},
      {"-2", -2, false},
      {"abc", 7, true},
      {" 5", 7, true},
      {"5s", 7, true},
      {"", 7, true},
      {"99999999999999999999", 7, true},
      {"9223372036854775807", 9223372036854775807LL, true},
  };
  for (const Case& c : cases) {
    auto env = CleanEnvironment({{"NIMBO_HTTP_TIMEOUT", c.env}});
    TestContext context(nlohmann::json{{"HTTPTimeout", 7}});
    EXPECT_EQ(client::getTimeout(context.context()).count(), c.seconds) << c.env.value_or("unset");
    auto http_client = client::newHTTPClient(context.context());
    EXPECT_EQ(http_client->Timeout().count() > 0, c.client_has_timeout) << c.env.value_or("unset");
    // The client counts in milliseconds, so 5 seconds must read 5000. The upper bound keeps the
    // largest row out, as multiplying it by 1000 would overflow in the test itself.
    if (c.seconds > 0 && c.seconds < 1000) {
      EXPECT_EQ(http_client->Timeout().count(), c.seconds * 1000);
    }
  }
}

TEST(APIClientNetwork, FailuresAreExplained) {
  const std::string tip =
      "TIP: If you are behind a firewall and require an HTTP proxy, verify the https_proxy "
      "environment variable is correctly set. Else, check your network connection.\n";
  // Wraps a cause the way a failed GET reports it. The cause may be null, which the no_cause case
  // relies on.
  auto url_error = [](sdk::errors::Err cause) {
    return sdk::errors::Make<sdk::http::URLError>("Get", "https://h:1/v1/x", std::move(cause));
  };
  const sdk::errors::Err dial = url_error(
      sdk::errors::Make<sdk::http::OpError>("dial", "h:1", "connect: connection refused"));
  const sdk::errors::Err proxy =
      url_error(sdk::errors::Make<sdk::http::OpError>("proxyconnect", "", "refused"));
  // The proxy's certificate refused: the API's host presented nothing.
  const sdk::errors::Err proxy_certificate = url_error(sdk::errors::Make<sdk::http::OpError>(
      "proxyconnect", "", sdk::errors::Make<sdk::http::UnknownAuthorityError>()));
  const sdk::errors::Err timeout = sdk::errors::Make<sdk::http::DeadlineExceededError>();
  const sdk::errors::Err other =
      url_error(sdk::errors::Make<sdk::http::TransportError>("unexpected EOF"));
  const sdk::errors::Err no_cause = url_error(nullptr);
  const sdk::errors::Err plain = sdk::errors::New("plain");
  struct Case {
    sdk::errors::Err err;
    std::string want;
    // True when the error must come back as it went in, not wrapped.
    bool unchanged;
  };
  // A certificate problem names the host passed in and, for an unknown authority or a wrong host
  // name, the reason; an expired certificate gets no reason. A failed dial gets the proxy tip in
  // front of its own text. Failures while connecting to the proxy stay as they are, even when a
  // certificate is the cause, since blaming h:1 would point at the wrong machine. Time-outs,
  // broken transfers and errors without a known cause pass through too.
  const Case cases[] = {
      {url_error(sdk::errors::Make<sdk::http::UnknownAuthorityError>()),
       "Received invalid SSL certificate from h:1 - unknown authority", false},
      {url_error(sdk::errors::Make<sdk::http::HostnameError>("h")),
       "Received invalid SSL certificate from h:1 - not valid for the requested host", false},
      {url_error(sdk::errors::Make<sdk::http::CertificateInvalidError>("certificate has expired")),
       "Received invalid SSL certificate from h:1", false},
      {dial, tip + "Get \"https://h:1/v1/x\": dial tcp h:1: connect: connection refused", false},
      {proxy, sdk::errors::TextOf(proxy), true},
      {proxy_certificate,
       "Get \"https://h:1/v1/x\": proxyconnect tcp: x509: certificate signed by unknown authority",
       true},
      {timeout, "context deadline exceeded", true},
      {other, sdk::errors::TextOf(other), true},
      {no_cause, sdk::errors::TextOf(no_cause), true},
      {plain, "plain", true},
  };
  for (const Case& c : cases) {
    sdk::errors::Err got = client::WrapNetworkErrors("h:1", c.err);
    EXPECT_EQ(sdk::errors::TextOf(got), c.want);
    // The text alone could not tell an error that was passed through from a new one that reads the
    // same.
    EXPECT_EQ(got == c.err, c.unchanged) << c.want;
  }
}

// A port on 127.0.0.1 that nothing listens on.
int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed structure leaves sin_port at 0, which makes bind choose a free port. getsockname
  // then tells which one, and since listen is never called and the socket is closed, a connection
  // to it is refused.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  // getsockname reads this as the size of the buffer and writes back the size of the address, so
  // it must be set beforehand.
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  // The port is stored in network byte order and callers put it into URLs as an ordinary number.
  return ntohs(address.sin_port);
}

TEST(APIClientNetwork, RealFailuresOverTheWire) {
  auto env = CleanEnvironment();
  // Declared before the TLS server that is given its files, so the directory is removed after that
  // server has gone.
  Sandbox box;
  auto certificates = testing_support::MakeTestCertificates(box.Path(), {"127.0.0.1"});
  FakeHttpServer tls(certificates.self_signed);
  const std::string tls_host = "127.0.0.1:" + std::to_string(tls.port());
  const std::string closed = "127.0.0.1:" + std::to_string(ClosedPort());
  // Announces 100 bytes, sends the four of {"na and closes, so the client has to notice that the
  // body ended early and not take it for a complete answer.
  testing_support::ScriptedServer cut("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"na",
                                      testing_support::ScriptedServer::Ending::kClose);
  const std::string cut_host = "127.0.0.1:" + std::to_string(cut.port());
  struct Case {
    std::string base;
    bool ssl_disabled;
    std::string want_prefix;
  };
  // The self-signed server appears twice: refused by default, accepted with SSLDisabled. For the
  // closed port the expected text stops after "connect: ", because the rest is the system's own
  // wording.
  const Case cases[] = {
      {"https://" + tls_host, false,
       "Received invalid SSL certificate from " + tls_host + " - unknown authority"},
      {"https://" + tls_host, true, ""},
      {"http://" + closed, false,
       "TIP: If you are behind a firewall and require an HTTP proxy, verify the https_proxy "
       "environment variable is correctly set. Else, check your network connection.\nGet "
       "\"http://" +
           closed + "/v1/transit_gateways/g\": dial tcp " + closed + ": connect: "},
      {"http://" + cut_host, false,
       "Get \"http://" + cut_host + "/v1/transit_gateways/g\": unexpected EOF"},
  };
  for (const Case& c : cases) {
    TestContext context(nlohmann::json{{"IAMToken", "Bearer t"}, {"SSLDisabled", c.ssl_disabled}});
    auto gateways = client::gateway::NewClient(context.context(), nullptr, c.base + "/v1");
    auto result = gateways->GetTransitGatewaysID({.ID = "g"});
    const std::string text = sdk::errors::TextOf(result.err);
    // An empty prefix stands for success and needs its own branch: every text starts with the
    // empty prefix, so the comparison below would pass for an error as well.
    if (c.want_prefix.empty()) {
      EXPECT_TRUE(result.ok()) << text;
    } else {
      EXPECT_EQ(text.substr(0, c.want_prefix.size()), c.want_prefix) << text;
    }
  }
}

TEST(APIClientConnection, TheExchangesOfOneClientShareTheirConnection) {
  auto env = CleanEnvironment();
  FakeHttpServer server;
  TestContext context(nlohmann::json{{"IAMToken", "Bearer t"}});
  auto gateways = client::gateway::NewClient(context.context(), nullptr, server.url() + "/v1");
  ASSERT_TRUE(gateways->GetTransitGateways({}).ok());
  ASSERT_TRUE(gateways->GetTransitGateways({.Start = "next"}).ok());
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 2u);
  // The port of the client's end identifies the connection. Had the second request opened a new
  // one while the first was kept, it would have come from a different port.
  EXPECT_EQ(seen[0].remote_port, seen[1].remote_port);
  EXPECT_EQ(seen[1].target, "/v1/transit_gateways?start=next");
}

TEST(APIClientBuild, ARequestThatCannotBeBuiltIsNotSent) {
  auto env = CleanEnvironment();
  FakeHttpServer server;
  TestContext context(nlohmann::json{{"IAMToken", "Bearer t"}});
  client::APIClient api = client::NewAPIClient(context.context(), nullptr);
  sdk::rest::Request request = sdk::rest::GetRequest(server.url() + "/x");
  // The encoder is a function that can fail while the request is being built. Its error must reach
  // the caller behind "Invalid JSON request: ", and the empty string returned beside it must not
  // go out as a body.
  request.Body(sdk::rest::JSONEncoder([]() -> sdk::errors::Result<std::string> {
    return {"", sdk::errors::New("unsupported value")};
  }));
  auto sent = api.SendRequest(request, nullptr);
  EXPECT_EQ(sdk::errors::TextOf(sent.err), "Invalid JSON request: unsupported value");
  EXPECT_TRUE(server.requests().empty());
}

// A header whose value holds a line break (or any control character but
// the tab) is never sent: whether it comes from the stored token or from the
// locale in the host's file, the request fails before anything leaves.
TEST(APIClientHostile, AHeaderWithALineBreakIsNeverSent) {
  auto env = CleanEnvironment();
  struct Case {
    std::string name;
    nlohmann::json core;
    std::string header;
  };
  // The NUL case passes the length 14 (10 for "Bearer abc", 1 for the NUL, 3 for "def"), because a
  // string built from the bare literal would end at the NUL and the case would test an ordinary
  // token.
  const Case cases[] = {
      {"token with CR LF", {{"IAMToken", "Bearer abc\r\nX-Injected: yes"}}, "Authorization"},
      {"token with a bare LF", {{"IAMToken", "Bearer abc\nX-Injected: yes"}}, "Authorization"},
      {"token with NUL", {{"IAMToken", std::string("Bearer abc\0def", 14)}}, "Authorization"},
      {"locale with CR LF",
       {{"IAMToken", "Bearer t"}, {"Locale", "en_US\r\nX-Injected: yes"}},
       "Accept-Language"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHttpServer server;
    TestContext context(c.core);
    auto gateways = client::gateway::NewClient(context.context(), nullptr, server.url() + "/v1");
    auto result = gateways->GetTransitGatewaysID({.ID = "g"});
    // Compared in full, so the message may name the header but not quote its value, which for
    // Authorization is the token.
    EXPECT_EQ(sdk::errors::TextOf(result.err), "Get \"" + server.url() +
                                                   "/v1/transit_gateways/g\": net/http: invalid "
                                                   "header field value for \"" +
                                                   c.header + "\"");
    // Checks the server's side as well: an error returned to the caller would not by itself prove
    // that nothing had been sent.
    EXPECT_TRUE(server.requests().empty());
  }
}

// What a hostile service or identity service answers cannot send a
// credential elsewhere: a redirect from https to http is refused before the
// token travels unencrypted, the body of a token request (the refresh token)
// never follows a redirect to another origin, and a refreshed token that
// would break a header is refused and not stored.
TEST(APIClientHostile, CredentialsStayWhereTheyWereSent) {
  Sandbox box;
  auto certificates = testing_support::MakeTestCertificates(box.Path(), {"127.0.0.1"});
  FakeHttpServer elsewhere;  // must never hear from the client
  const std::string token_answer =
      R"({"access_token":"new-a","refresh_token":"new-r","token_type":"Bearer"})";
  struct Case {
    std::string name;
    // Chooses HTTPS for the API server, which the case of a redirect from https to http needs as
    // its starting point.
    bool tls_api;
    // The API's answer to the first request, and the identity service's.
    std::function<void(const httplib::Request&, httplib::Response&)> api;
    std::function<void(const httplib::Request&, httplib::Response&)> identity;
    std::string error;  // % stands for the API's URL, # for the identity service's
    std::string stored_token;
  };
  const auto redirect = [&](int status, std::string to) {
    // The status and address are captured by value because the returned handler runs long after
    // this call has ended.
    return [status, to](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_header("Location", to);
    };
  };
  // A 401 is what makes the client ask for a refresh, and so brings the identity service of the
  // case into play.
  const auto unauthorized = [](const httplib::Request&, httplib::Response& res) {
    res.status = 401;
  };
  const auto answer = [](std::string body) {
    return [body](const httplib::Request& req, httplib::Response& res) {
      // Answers at the usual token path and at the one the redirect at the end of this test leads
      // to, so the same handler serves both parts.
      if (req.path == "/identity/moved" || req.path == "/identity/token") {
        res.set_content(body, "application/json");
      }
    };
  };
  // A 307 keeps the method and body, so following it would post the refresh token to another port,
  // which is another origin. The token answers are raw strings: \r\n reaches the JSON parser as an
  // escape and becomes real control characters there. A bad refresh token spoils the answer even
  // when the access token is fine, and an empty access token is treated like a missing one.
  const Case cases[] = {
      {"API redirects from https to http, same host", true,
       redirect(302, elsewhere.url() + "/v1/transit_gateways/g"), answer(token_answer),
       "Get \"%/v1/transit_gateways/g\": refused a redirect from https to http: " +
           elsewhere.url() + "/v1/transit_gateways/g",
       "Bearer old"},
      {"identity service redirects the refresh to another origin", false, unauthorized,
       redirect(307, elsewhere.url() + "/identity/token"),
       "\nAuthentication failed. Unable to refresh auth token: Post \"#/identity/token\": "
       "refused a redirect of the request's body to another origin: " +
           elsewhere.url() + "/identity/token. Try again later.\n",
       "Bearer old"},
      {"identity service answers a token with CR LF", false, unauthorized,
       answer(
           R"({"access_token":"abc\r\nX-Injected: yes","refresh_token":"r","token_type":"Bearer"})"),
       "\nAuthentication failed. Unable to refresh auth token: the token service answered with "
       "a token that holds a control character. Try again later.\n",
       "Bearer old"},
      {"identity service answers a refresh token with a bare LF", false, unauthorized,
       answer(R"({"access_token":"a","refresh_token":"r\nX: y","token_type":"Bearer"})"),
       "\nAuthentication failed. Unable to refresh auth token: the token service answered with "
       "a token that holds a control character. Try again later.\n",
       "Bearer old"},
      {"identity service answers an empty access token", false, unauthorized,
       answer(R"({"access_token":"","refresh_token":"r","token_type":"Bearer"})"),
       "\nAuthentication failed. Unable to refresh auth token: the token service answered "
       "without an access token. Try again later.\n",
       "Bearer old"},
      {"identity service answers no access token", false, unauthorized,
       answer(R"({"refresh_token":"r","token_type":"Bearer"})"),
       "\nAuthentication failed. Unable to refresh auth token: the token service answered "
       "without an access token. Try again later.\n",
       "Bearer old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHttpServer identity;
    identity.Handle(c.identity);
    auto env = CleanEnvironment({{"IAM_ENDPOINT", identity.url()}});
    // The server can be neither copied nor moved, and the case decides which constructor is
    // needed. emplace builds one of the two in place and returns a reference to it; the other
    // optional stays empty.
    std::optional<FakeHttpServer> plain;
    std::optional<FakeHttpServer> tls;
    FakeHttpServer& api = c.tls_api ? tls.emplace(certificates.valid) : plain.emplace();
    api.Handle(c.api);
    // SSLDisabled goes with the TLS server because the client is not given the test authority to
    // trust. The certificate check thus cannot fail first and hide the refused redirect.
    TestContext context(nlohmann::json{
        {"IAMToken", "Bearer old"}, {"IAMRefreshToken", "old-r"}, {"SSLDisabled", c.tls_api}});
    auto gateways = client::gateway::NewClient(context.context(), nullptr, api.url() + "/v1");
    auto result = gateways->GetTransitGatewaysID({.ID = "g"});
    // Both servers get new ports for each case, so their addresses are filled in here. Only the
    // first % and the first # are replaced, so an expected text may hold each mark once.
    std::string want = c.error;
    if (auto at = want.find('%'); at != std::string::npos) want.replace(at, 1, api.url());
    if (auto at = want.find('#'); at != std::string::npos) want.replace(at, 1, identity.url());
    EXPECT_EQ(sdk::errors::TextOf(result.err), want);
    // One request means that neither a refused redirect nor a failed refresh led to another
    // attempt at the API.
    EXPECT_EQ(api.requests().size(), 1u);
    // This server is shared by all cases and keeps its record, so a request that leaked in one
    // case would fail the later ones too.
    EXPECT_TRUE(elsewhere.requests().empty());
    EXPECT_EQ(context.ReadCore().value("IAMToken", ""), c.stored_token);
    // The old refresh token must survive even where the answer brought a new one: a rejected
    // answer is dropped whole, not stored in part.
    EXPECT_EQ(context.ReadCore().value("IAMRefreshToken", ""), "old-r");
  }

  // A redirect that stays with its origin is still followed, body and all.
  FakeHttpServer identity;
  identity.Handle([&](const httplib::Request& req, httplib::Response& res) {
    // The address is relative, so the redirect stays with its origin, and 308 keeps the POST and
    // its body. The refresh goes to /identity/token, then to /identity/moved, where the tokens are
    // handed out.
    if (req.path == "/identity/token") return redirect(308, "/identity/moved")(req, res);
    answer(token_answer)(req, res);
  });
  auto env = CleanEnvironment({{"IAM_ENDPOINT", identity.url()}});
  FakeHttpServer api;
  bool first = true;
  api.Handle([&](const httplib::Request&, httplib::Response& res) {
    res.status = first ? 401 : 200;
    first = false;
    res.set_content(R"({"name":"gw"})", "application/json");
  });
  TestContext context(nlohmann::json{{"IAMToken", "Bearer old"}, {"IAMRefreshToken", "old-r"}});
  auto gateways = client::gateway::NewClient(context.context(), nullptr, api.url() + "/v1");
  auto result = gateways->GetTransitGatewaysID({.ID = "g"});
  EXPECT_TRUE(result.ok()) << sdk::errors::TextOf(result.err);
  // Two requests here are one refresh and its redirect, not two refreshes; the equal bodies show
  // that the refresh token was carried along.
  ASSERT_EQ(identity.requests().size(), 2u);
  EXPECT_EQ(identity.requests()[1].body, identity.requests()[0].body);
  // The stored value is the token type and the access token joined by a space, taken from the
  // answer at the end of the redirect.
  EXPECT_EQ(context.ReadCore().value("IAMToken", ""), "Bearer new-a");
}

}  // namespace
