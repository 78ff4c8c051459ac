// The built orbiq against what a hostile or broken service, or a careless
// user, hands it: it never hangs, never sends a credential where it does not
// belong, never loses the login, and reads what the service's own tools read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <optional>

#include "tests/support/fake_http_server.h"
#include "tests/support/process.h"
#include "tests/support/raw_tcp_server.h"
#include "tests/support/sandbox.h"
#include "tests/support/test_certificate.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using testing_support::FakeHttpServer;
using testing_support::ProcessResult;
using testing_support::Sandbox;

const char* kLogin =
    R"({"IAMToken": "Bearer old", "IAMRefreshToken": "old-r", "CloudType": "public",)"
    R"( "Account": {"GUID": "a1", "Name": "acme", "Owner": ""}})";

// orbiq with the configuration in sandbox and the environment given on top,
// killed (status 124) after 20 seconds.
ProcessResult RunOrbiqIn(const Sandbox& sandbox, const std::vector<std::string>& args,
                         std::map<std::string, std::optional<std::string>> env) {
  env["NIMBO_CONFIG_HOME"] = sandbox.Path();
  env["NIMBO_COLOR"] = "false";
  env["NIMBO_CLI"] = "nimbo";
  env["TZ"] = "UTC0";
  for (const char* name : {"NIMBO_TRACE", "HALVEX_TRACE", "IAM_ENDPOINT", "SSL_CERT_FILE",
                           "HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy"}) {
    env.try_emplace(name, std::nullopt);
  }
  std::vector<std::string> all = {"20", testing_support::OrbiqPath()};
  all.insert(all.end(), args.begin(), args.end());
  return testing_support::RunProcess("/usr/bin/timeout", all, {.env = env});
}

// Answers are read as the service's own tools read them: a lone surrogate is
// U+FFFD like a broken byte, a number past a double in a member nobody reads
// is no error, and the listing's output is what it always was.
TEST(HostileAnswers, ReadAsTheServicesOwnToolsReadThem) {
  FakeHttpServer service;
  service.Handle([](const httplib::Request&, httplib::Response& response) {
    response.set_content(
        R"({"limit":50,"x":1e400,"locations":[{"name":"qx-\ud800-central","type":"region",)"
        R"("y":[-1e999,{"z":"\udc00"}]},{"name":"qx-north","type":"region"}],"total_count":2})",
        "application/json");
  });
  Sandbox sandbox;
  sandbox.Write("config.json", kLogin);
  ProcessResult result =
      RunOrbiqIn(sandbox, {"locations"}, {{"NIMBO_TG_API_ENDPOINT", service.url()}});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "Listing Transit Service Locations under account acme as user ...\n"
            "Location       Location Type   \n"
            "qx-\xef\xbf\xbd-central   region   \n"
            "qx-north       region   \n");
}

// A user's configuration with a value only the host's own tools read (a
// number past a double) is still a login, and a refresh keeps the value.
TEST(HostileAnswers, TheLoginSurvivesValuesOnlyTheHostsToolsRead) {
  FakeHttpServer identity;
  identity.Handle([](const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"access_token":"new","refresh_token":"new-r","token_type":"Bearer"})",
                         "application/json");
  });
  FakeHttpServer service;
  service.Handle([](const httplib::Request& request, httplib::Response& response) {
    if (request.get_header_value("Authorization") != "Bearer new") {
      response.status = 401;
      return;
    }
    response.set_content(R"({"limit":50,"locations":[]})", "application/json");
  });
  Sandbox sandbox;
  sandbox.Write("config.json",
                R"({"IAMToken": "Bearer old", "IAMRefreshToken": "old-r", "CloudType": "public",)"
                R"( "Theirs": 1e400})");
  ProcessResult result =
      RunOrbiqIn(sandbox, {"locations", "--output", "json"},
                 {{"NIMBO_TG_API_ENDPOINT", service.url()}, {"IAM_ENDPOINT", identity.url()}});
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_EQ(result.out, "[]");
  const std::string config = testing_support::ReadFile(sandbox.At("config.json"));
  EXPECT_THAT(config, HasSubstr("\"Theirs\": 1e400"));
  EXPECT_THAT(config, HasSubstr("\"IAMToken\": \"Bearer new\""));
}

// A refreshed token with a line break in it would add a header line of the
// identity service's choosing to every later request: it is refused, and the
// stored login stays as it was.
TEST(HostileAnswers, ATokenWithALineBreakIsNeitherStoredNorSent) {
  FakeHttpServer identity;
  identity.Handle([](const httplib::Request&, httplib::Response& response) {
    response.set_content(
        R"({"access_token":"abc\r\nX-Injected: yes","refresh_token":"r","token_type":"Bearer"})",
        "application/json");
  });
  FakeHttpServer service;
  service.Handle(
      [](const httplib::Request&, httplib::Response& response) { response.status = 401; });
  Sandbox sandbox;
  sandbox.Write("config.json", kLogin);
  const std::string before = testing_support::ReadFile(sandbox.At("config.json"));
  ProcessResult result =
      RunOrbiqIn(sandbox, {"gateways"},
                 {{"NIMBO_TG_API_ENDPOINT", service.url()}, {"IAM_ENDPOINT", identity.url()}});
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.out, HasSubstr("Unable to refresh auth token: the token service answered "
                                    "with a token that holds a control character."));
  EXPECT_EQ(testing_support::ReadFile(sandbox.At("config.json")), before);
  ASSERT_EQ(service.requests().size(), 1u);
  EXPECT_EQ(service.requests()[0].Header("X-Injected"), "");
}

// An answer that cannot be read fails with what was wrong with it, and an
// error status whose record holds nothing to show gives the status: never a
// bare "Trace ID: ", never "Out of memory", never a time-out after a
// connection that was made. Bounded alike for the identity service, which
// then leaves the login as it was.
TEST(HostileAnswers, FailuresSayWhatHappened) {
  std::string trailers;
  for (int i = 0; i < 300; ++i) trailers += "X-T: " + std::string(1000, 't') + "\r\n";
  const std::string chunked_with_trailers =
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n" + trailers + "\r\n";
  const std::string listing = "Listing Gateway for GatewayID:g1 under account acme as user ...\n";
  struct Raw {
    std::string name;
    std::string reply;
    testing_support::ScriptedServer::Ending ending;
    std::string error;  // after Get "URL":
  };
  const Raw raw[] = {
      {"endless trailers", chunked_with_trailers, testing_support::ScriptedServer::Ending::kClose,
       "the answer's header lines are larger than 262144 bytes"},
      {"a header line of 1 MiB",
       "HTTP/1.1 200 OK\r\nX-Big: " + std::string(1 << 20, 'b') + "\r\nContent-Length: 2\r\n\r\n{}",
       testing_support::ScriptedServer::Ending::kClose,
       "a header line of the answer is larger than 102400 bytes"},
      {"switching protocols", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: qx\r\n\r\n",
       testing_support::ScriptedServer::Ending::kStall,
       "refused the answer 101 Switching Protocols: no request asks to switch protocols"},
      {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 12\r\n\r\n{}",
       testing_support::ScriptedServer::Ending::kClose,
       "the answer announces two different lengths: 2 and 12"},
  };
  Sandbox sandbox;
  sandbox.Write("config.json", kLogin);
  for (const Raw& c : raw) {
    SCOPED_TRACE(c.name);
    testing_support::ScriptedServer service(c.reply, c.ending);
    const std::string url = "http://127.0.0.1:" + std::to_string(service.port());
    ProcessResult result = RunOrbiqIn(
        sandbox, {"gateway", "g1"}, {{"NIMBO_TG_API_ENDPOINT", url}, {"NIMBO_HTTP_TIMEOUT", "10"}});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out,
              listing + "FAILED\nGet \"" + url + "/v1/transit_gateways/g1\": " + c.error + "\n\n");
  }

  const std::pair<int, std::string> records[] = {
      {404, R"({"errors":[]})"}, {500, R"({"x":1})"}, {404, ""}, {418, "{}"}};
  for (const auto& [status, body] : records) {
    SCOPED_TRACE(body);
    FakeHttpServer service;
    service.Handle([&](const httplib::Request&, httplib::Response& response) {
      response.status = status;
      response.set_content(body, "application/json");
    });
    ProcessResult result =
        RunOrbiqIn(sandbox, {"gateway", "g1"}, {{"NIMBO_TG_API_ENDPOINT", service.url()}});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, listing + "FAILED\nError response from server. Status code: " +
                              std::to_string(status) + "; description: " + body + ".\n\n");
  }

  testing_support::ScriptedServer identity(chunked_with_trailers,
                                           testing_support::ScriptedServer::Ending::kClose);
  FakeHttpServer service;
  service.Handle(
      [](const httplib::Request&, httplib::Response& response) { response.status = 401; });
  const std::string before = testing_support::ReadFile(sandbox.At("config.json"));
  const std::string identity_url = "http://127.0.0.1:" + std::to_string(identity.port());
  ProcessResult refresh =
      RunOrbiqIn(sandbox, {"gateway", "g1"},
                 {{"NIMBO_TG_API_ENDPOINT", service.url()}, {"IAM_ENDPOINT", identity_url}});
  EXPECT_EQ(refresh.status, 1);
  EXPECT_THAT(refresh.out, HasSubstr("Unable to refresh auth token: Post \"" + identity_url +
                                     "/identity/token\": the answer's header lines are larger "
                                     "than 262144 bytes."));
  EXPECT_EQ(testing_support::ReadFile(sandbox.At("config.json")), before);
}

// What the user points orbiq at may be no file at all: a trace target or a
// certificate file that is a named pipe nobody writes or reads fails as a
// file that cannot be used, at once. A password in the endpoint shows as
// xxxxx, in the messages and in the trace alike.
TEST(HostileAnswers, PipesAndPasswordsFromTheUser) {
  Sandbox sandbox;
  sandbox.Write("config.json", kLogin);
  const std::string fifo = sandbox.At("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string many(100000, 'x');  // more than a pipe holds, once traced
  FakeHttpServer service;
  service.Handle([&](const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"locations":[{"name":")" + many + R"("}]})", "application/json");
  });

  ProcessResult traced =
      RunOrbiqIn(sandbox, {"locations", "--output", "json"},
                 {{"NIMBO_TG_API_ENDPOINT", service.url()}, {"NIMBO_TRACE", fifo}});
  EXPECT_EQ(traced.status, 0) << traced.err.substr(0, 300);
  EXPECT_EQ(traced.err.rfind("An error occurred when creating log file '" + fifo + "':\nopen " +
                                 fifo + ": not a regular file\n\n",
                             0),
            0u)
      << traced.err.substr(0, 300);
  EXPECT_THAT(traced.err, HasSubstr("REQUEST:"));  // the trace went to standard error

  testing_support::TestCertificates certificates =
      testing_support::MakeTestCertificates(sandbox.Path(), {"127.0.0.1"});
  FakeHttpServer tls(certificates.valid);
  ProcessResult certified = RunOrbiqIn(
      sandbox, {"locations"}, {{"NIMBO_TG_API_ENDPOINT", tls.url()}, {"SSL_CERT_FILE", fifo}});
  EXPECT_EQ(certified.status, 1);
  EXPECT_THAT(certified.out, HasSubstr("/v1/locations\": error setting certificate file: " + fifo));
  EXPECT_TRUE(tls.requests().empty());

  const std::string trace = sandbox.At("trace.log");
  ProcessResult masked = RunOrbiqIn(
      sandbox, {"locations"},
      {{"NIMBO_TG_API_ENDPOINT", "http://kim:s3cret@127.0.0.1:1"}, {"NIMBO_TRACE", trace}});
  EXPECT_EQ(masked.status, 1);
  EXPECT_THAT(masked.out, HasSubstr("Get \"http://kim:xxxxx@127.0.0.1:1/v1/locations\": dial tcp"));
  EXPECT_THAT(masked.out + masked.err, Not(HasSubstr("s3cret")));
  EXPECT_THAT(testing_support::ReadFile(trace), Not(HasSubstr("s3cret")));
  EXPECT_THAT(testing_support::ReadFile(trace), HasSubstr("kim:xxxxx@"));

  // A password holding "/", "?" or "#" makes a URL that does not parse: its
  // error hides the password too.
  for (const std::string password : {"se/cret", "se?cret", "se#cret"}) {
    SCOPED_TRACE(password);
    ProcessResult broken =
        RunOrbiqIn(sandbox, {"locations"},
                   {{"NIMBO_TG_API_ENDPOINT", "http://kim:" + password + "@127.0.0.1:1"},
                    {"NIMBO_TRACE", trace}});
    EXPECT_EQ(broken.status, 1);
    EXPECT_THAT(broken.out, HasSubstr("parse \"http://kim:xxxxx@127.0.0.1:1/v1/locations\": "
                                      "invalid port \":xxxxx\" after host"));
    EXPECT_THAT(broken.out + broken.err, Not(HasSubstr("cret")));
    EXPECT_THAT(testing_support::ReadFile(trace), Not(HasSubstr("cret")));
  }
}

}  // namespace
