// The libcurl transport against real HTTP and TLS servers (cpp-httplib with
// OpenSSL, Linux only): requests as sent, connection reuse, certificates,
// proxies. The scripted failures and limits are in curl_transport_test.cpp.
#include <gtest/gtest.h>

#include <map>

#include "sdk/halvex/http/curl_transport.h"
#include "sdk/halvex/http/http.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/raw_tcp_server.h"
#include "tests/support/sandbox.h"
#include "tests/support/test_certificate.h"
#include "tests/support/tls_front.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ConnectProxy;
using testing_support::FakeHttpServer;
using testing_support::ScriptedServer;

// Each test starts local servers, sends requests through a CurlTransport and checks two sides: the
// result or error handed back to the caller, and what the server or proxy recorded. Options()
// gives the transport an empty set of environment variables, so proxy or certificate settings of
// the machine running the tests stay out; tests about the environment pass a map of their own for
// each case. The TLS tests take their certificates from a fixture that makes them before each
// test. Servers and proxies outlive the loop over the cases, so their records grow from case to
// case and must be read with that in mind.
sdk::http::TransportOptions Options() {
  sdk::http::TransportOptions options;
  options.getenv = testing_support::FakeEnvironment({});
  return options;
}

std::string ServerHeader(const testing_support::RecordedRequest& request, const std::string& name) {
  auto it = request.headers.find(name);
  return it == request.headers.end() ? "<none>" : it->second;
}

TEST(CurlTransport, SendsTheRequestAsGivenAndReadsTheAnswer) {
  struct Case {
    std::string method;
    std::optional<std::string> body;
    std::string content_length;  // as the server saw it
  };
  // A missing body is announced as length 0 for POST but not at all for GET and DELETE. With a
  // body the length is its bytes: {"a":1} has 7, x=1 has 3.
  const Case cases[] = {
      {"GET", std::nullopt, "<none>"},    {"POST", std::string("{\"a\":1}"), "7"},
      {"POST", std::nullopt, "0"},        {"PATCH", std::string("x=1"), "3"},
      {"DELETE", std::nullopt, "<none>"},
  };
  FakeHttpServer server;
  server.Handle([](const httplib::Request&, httplib::Response& res) {
    res.status = 201;
    res.set_header("X-Trace", "t1");
    res.set_content("{\"ok\":true}", "application/json");
  });
  // One transport serves all the cases, so a body or length left over from an earlier request
  // would show: the POST without a body directly follows one that sent 7 bytes.
  sdk::http::CurlTransport transport(Options());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    sdk::http::Request request;
    request.method = c.method;
    request.url = server.url() + "/v1/things?a=1&b=two";
    request.body = c.body;
    // The same name is added twice, and both values must arrive as separate header lines in this
    // order, neither joined nor replaced.
    sdk::http::HeaderAdd(request.header, "Accept-Language", "en-US");
    sdk::http::HeaderAdd(request.header, "Accept-Language", "en");
    auto result = transport.RoundTrip(request);
    // Must stop the test on failure: without an answer, the last recorded request below could
    // belong to the case before, or not exist at all.
    ASSERT_TRUE(result.ok()) << sdk::errors::TextOf(result.err);
    EXPECT_EQ(result.value.status_code, 201);
    EXPECT_EQ(result.value.status, "201 Created");
    EXPECT_EQ(result.value.body, "{\"ok\":true}");
    // Asked for in lower case although the server set X-Trace: header lookup must not depend on
    // case.
    EXPECT_EQ(sdk::http::HeaderGet(result.value.header, "x-trace"), "t1");

    // The server is shared by the cases, so the newest record is the one of this case.
    auto seen = server.requests().back();
    EXPECT_EQ(seen.method, c.method);
    EXPECT_EQ(seen.target, "/v1/things?a=1&b=two");
    // A missing body and an empty one look alike here; the Content-Length check tells what was
    // announced.
    EXPECT_EQ(seen.body, c.body.value_or(""));
    EXPECT_EQ(ServerHeader(seen, "Content-Length"), c.content_length);
    // Nothing of libcurl's own: no Accept, no Content-Type, no compression, no Expect.
    for (const char* absent :
         {"Accept", "Content-Type", "Accept-Encoding", "Expect", "User-Agent"}) {
      EXPECT_EQ(ServerHeader(seen, absent), "<none>") << absent;
    }
    auto languages = seen.headers.equal_range("Accept-Language");
    std::vector<std::string> values;
    for (auto it = languages.first; it != languages.second; ++it) values.push_back(it->second);
    EXPECT_EQ(values, (std::vector<std::string>{"en-US", "en"}));
  }
}

TEST(CurlTransport, ReusesItsConnectionForLaterRequests) {
  FakeHttpServer server;
  // The transport must live across the loop, since the connection to be reused belongs to it.
  sdk::http::CurlTransport transport(Options());
  for (int i = 0; i < 3; ++i) {
    sdk::http::Request request;
    request.url = server.url() + "/page/" + std::to_string(i);
    ASSERT_TRUE(transport.RoundTrip(request).ok());
  }
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 3u);
  // remote_port is the client's end of the connection. A second connection open beside the first
  // would have a port of its own, so equal ports mean the requests shared one.
  EXPECT_EQ(seen[0].remote_port, seen[1].remote_port);
  EXPECT_EQ(seen[1].remote_port, seen[2].remote_port);
}

// Fixture for the tests that need certificates. GoogleTest builds a new object for each test, so
// no test sees files of another. dir_ is declared before certificates_ and is therefore destroyed
// after it.
class TlsTransport : public testing::Test {
 protected:
  void SetUp() override {
    // The host name tests rely on what this list leaves out: localhost and other.invalid must not
    // be added, or the requests expected to fail with a name error would succeed.
    certificates_ =
        testing_support::MakeTestCertificates(dir_.Path(), {"127.0.0.1", "gateway.invalid"});
  }
  testing_support::Sandbox dir_;
  testing_support::TestCertificates certificates_;
};

TEST_F(TlsTransport, CertificateFailuresKeepTheirKind) {
  FakeHttpServer valid(certificates_.valid);
  FakeHttpServer expired(certificates_.expired);
  FakeHttpServer self_signed(certificates_.self_signed);
  FakeHttpServer common_name_only(certificates_.common_name_only);
  // The localhost cases reach this same server, so the name asked for is the only difference from
  // the trusted case.
  const std::string valid_port = std::to_string(valid.port());

  struct Case {
    std::string name;
    std::string url;
    bool insecure;
    std::function<bool(const sdk::errors::Err&)> kind;  // null: success
  };
  // Each server refused with checking on is asked again with checking off and must then answer.
  // That shows the certificate check, and not the server, caused the failure.
  const Case cases[] = {
      {"trusted", valid.url() + "/x", false, nullptr},
      {"unknown authority", self_signed.url() + "/x", false,
       [](const sdk::errors::Err& e) {
         return sdk::errors::Is<sdk::http::UnknownAuthorityError>(e);
       }},
      {"other host name", "https://localhost:" + valid_port + "/x", false,
       [](const sdk::errors::Err& e) { return sdk::errors::Is<sdk::http::HostnameError>(e); }},
      {"expired", expired.url() + "/x", false,
       [](const sdk::errors::Err& e) {
         return sdk::errors::Is<sdk::http::CertificateInvalidError>(e);
       }},
      // CN=127.0.0.1 and no subjectAltName: the Common Name is not looked at.
      {"name only in the Common Name", common_name_only.url() + "/x", false,
       [](const sdk::errors::Err& e) { return sdk::errors::Is<sdk::http::HostnameError>(e); }},
      {"unchecked name only in the Common Name", common_name_only.url() + "/x", true, nullptr},
      {"unchecked self-signed", self_signed.url() + "/x", true, nullptr},
      {"unchecked expired", expired.url() + "/x", true, nullptr},
      {"unchecked other host name", "https://localhost:" + valid_port + "/x", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sdk::http::TransportOptions options = Options();
    options.ca_file = certificates_.ca_file;
    options.insecure_skip_verify = c.insecure;
    // A new transport for each case takes that case's options and starts without connections, so
    // one opened with checking off cannot serve a case that expects a refusal.
    sdk::http::CurlTransport transport(options);
    sdk::http::Request request;
    request.url = c.url;
    auto result = transport.RoundTrip(request);
    if (!c.kind) {
      EXPECT_TRUE(result.ok()) << sdk::errors::TextOf(result.err);
      continue;
    }
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(c.kind(result.err)) << result.err->Text();
    // What the TLS library said stays with the error, for the trace.
    const auto* refused = sdk::errors::As<sdk::http::CertificateError>(result.err);
    ASSERT_NE(refused, nullptr);
    EXPECT_NE(refused->LibraryWords(), "");
  }
}

TEST_F(TlsTransport, TrustsTheAuthoritiesThatTheEnvironmentNames) {
  FakeHttpServer server(certificates_.valid);
  struct Case {
    std::string name;
    std::map<std::string, std::string> env;
    bool trusted;
  };
  // The system store alone must fail, because the test authority is not in it. The list case
  // succeeds only if the value is split at the colon: taken as one path it would name no directory
  // with the authority. The last case names a file that exists but holds a private key.
  const Case cases[] = {
      {"system store only", {}, false},
      {"SSL_CERT_FILE", {{"SSL_CERT_FILE", certificates_.ca_file}}, true},
      {"SSL_CERT_DIR", {{"SSL_CERT_DIR", certificates_.ca_dir}}, true},
      {"SSL_CERT_DIR list", {{"SSL_CERT_DIR", dir_.Path() + ":" + certificates_.ca_dir}}, true},
      {"a file without the authority", {{"SSL_CERT_FILE", certificates_.valid.private_key}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // ca_file stays unset here, so the trusted cases can get the authority only from the
    // variables.
    sdk::http::TransportOptions options;
    options.getenv = testing_support::FakeEnvironment(c.env);
    sdk::http::CurlTransport transport(options);
    sdk::http::Request request;
    request.url = server.url() + "/x";
    auto result = transport.RoundTrip(request);
    EXPECT_EQ(result.ok(), c.trusted) << sdk::errors::TextOf(result.err);
  }
}

TEST_F(TlsTransport, AHandshakeThatNeverEndsIsCutOff) {
  // The TCP connection is made but the server stays silent, so the wait falls in the TLS handshake
  // and not in connecting.
  ScriptedServer silent("", ScriptedServer::Ending::kHang);
  sdk::http::TransportOptions options = Options();
  options.tls_handshake_timeout = 200ms;
  sdk::http::CurlTransport transport(options);
  sdk::http::Request request;
  request.url = "https://127.0.0.1:" + std::to_string(silent.port()) + "/x";
  auto result = transport.RoundTrip(request);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.err->Text(), "net/http: TLS handshake timeout");
}

TEST_F(TlsTransport, ProxiesFromTheEnvironment) {
  FakeHttpServer server(certificates_.valid);
  ConnectProxy proxy(server.port());
  const std::string proxy_url = "http://127.0.0.1:" + std::to_string(proxy.port());
  // An entry in libcurl's HOST:PORT:ADDRESS form. It covers only the server's own port, so ports
  // 443 and 8443 of gateway.invalid have no address here, and those cases succeed only through the
  // proxy.
  const std::string direct = "gateway.invalid:" + std::to_string(server.port()) + ":127.0.0.1";

  struct Case {
    std::string name;
    std::map<std::string, std::string> env;
    std::string url;
    std::vector<std::string> tunnels;  // what the proxy was asked for
  };
  // The proxy leads to the test server whatever target it is asked for, so the proxied URLs may
  // name 443 or 8443. The direct cases need the server's real port. The NO_PROXY list has a blank
  // after its comma, which must not spoil the match.
  const Case cases[] = {
      {"upper case",
       {{"HTTPS_PROXY", proxy_url}},
       "https://gateway.invalid/x",
       {"gateway.invalid:443"}},
      {"lower case",
       {{"https_proxy", proxy_url}},
       "https://gateway.invalid:8443/x",
       {"gateway.invalid:8443"}},
      {"excluded host",
       {{"HTTPS_PROXY", proxy_url}, {"NO_PROXY", "other.example, gateway.invalid"}},
       "https://gateway.invalid:" + std::to_string(server.port()) + "/x",
       {}},
      {"http proxy only",
       {{"HTTP_PROXY", proxy_url}},
       "https://gateway.invalid:" + std::to_string(server.port()) + "/x",
       {}},
  };
  // The number of targets recorded before the current case. The proxy's list only grows, so each
  // case compares the part after this: the third case skips the two earlier tunnels and expects
  // nothing new.
  size_t seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sdk::http::TransportOptions options;
    options.getenv = testing_support::FakeEnvironment(c.env);
    options.ca_file = certificates_.ca_file;
    options.resolve = {direct};
    sdk::http::CurlTransport transport(options);
    sdk::http::Request request;
    request.url = c.url;
    auto result = transport.RoundTrip(request);
    ASSERT_TRUE(result.ok()) << sdk::errors::TextOf(result.err);
    auto targets = proxy.targets();
    EXPECT_EQ(std::vector<std::string>(targets.begin() + static_cast<long>(seen), targets.end()),
              c.tunnels);
    seen = targets.size();
  }
  // The direct cases leave no trace at the proxy; this count shows that they reached the server as
  // well.
  EXPECT_EQ(server.requests().size(), std::size(cases));
}

// An https:// proxy (a TLS front before a CONNECT proxy, as stunnel serves
// one) is checked against the same roots as the server, and a refusal of
// its certificate is a failure to reach the proxy: it never names the
// server, whose certificate was not even seen (an http:// request through
// the proxy has none).
TEST_F(TlsTransport, AnHttpsProxyIsCheckedAgainstTheSameRoots) {
  FakeHttpServer server(certificates_.valid);
  ConnectProxy tunnels(server.port());
  // Both fronts pass on to the same CONNECT proxy, so they differ only in the certificate they
  // show.
  testing_support::TlsFront trusted(certificates_.valid, tunnels.port());
  testing_support::TlsFront self_signed(certificates_.self_signed, tunnels.port());
  // The host can be changed to localhost to reach the same front under a name that its certificate
  // lacks.
  auto proxy = [](const testing_support::TlsFront& front, const std::string& host = "127.0.0.1") {
    return "https://" + host + ":" + std::to_string(front.port());
  };
  const std::string https_url = "https://gateway.invalid:" + std::to_string(server.port()) + "/x";
  const std::string http_url = "http://gateway.invalid:" + std::to_string(server.port()) + "/x";

  struct Case {
    std::string name;
    std::map<std::string, std::string> env;
    std::string url;
    std::string error;  // "" for success
    bool at_proxy;      // the error is the proxy's
  };
  // The prefix "proxyconnect tcp: " marks a refusal of the proxy's certificate. In the last case
  // the proxy is accepted and the server's certificate fails inside the tunnel, so the text has no
  // prefix.
  const Case cases[] = {
      {"proxy's authority in SSL_CERT_FILE",
       {{"HTTPS_PROXY", proxy(trusted)}, {"SSL_CERT_FILE", certificates_.ca_file}},
       https_url,
       "",
       false},
      {"proxy's authority in SSL_CERT_DIR",
       {{"HTTPS_PROXY", proxy(trusted)}, {"SSL_CERT_DIR", certificates_.ca_dir}},
       https_url,
       "",
       false},
      {"proxy's authority unknown",
       {{"HTTPS_PROXY", proxy(self_signed)}, {"SSL_CERT_FILE", certificates_.ca_file}},
       https_url,
       "proxyconnect tcp: x509: certificate signed by unknown authority",
       true},
      {"proxy's authority unknown, plain http API",
       {{"HTTP_PROXY", proxy(self_signed)}, {"SSL_CERT_FILE", certificates_.ca_file}},
       http_url,
       "proxyconnect tcp: x509: certificate signed by unknown authority",
       true},
      {"proxy asked for by a name its certificate lacks",
       {{"HTTPS_PROXY", proxy(trusted, "localhost")}, {"SSL_CERT_FILE", certificates_.ca_file}},
       https_url,
       "proxyconnect tcp: x509: certificate is not valid for localhost",
       true},
      {"server asked for by a name its certificate lacks, behind a trusted proxy",
       {{"HTTPS_PROXY", proxy(trusted)}, {"SSL_CERT_FILE", certificates_.ca_file}},
       "https://other.invalid:" + std::to_string(server.port()) + "/x",
       "x509: certificate is not valid for other.invalid",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // ca_file is unset, so the roots named by the variables must serve for both handshakes, the
    // proxy's and the server's.
    sdk::http::TransportOptions options;
    options.getenv = testing_support::FakeEnvironment(c.env);
    options.resolve = {"gateway.invalid:" + std::to_string(server.port()) + ":127.0.0.1",
                       "other.invalid:" + std::to_string(server.port()) + ":127.0.0.1"};
    sdk::http::CurlTransport transport(options);
    auto result = transport.RoundTrip(sdk::http::Request{.url = c.url});
    if (c.error.empty()) {
      EXPECT_TRUE(result.ok()) << sdk::errors::TextOf(result.err);
      continue;
    }
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.err->Text(), c.error);
    const auto* op = sdk::errors::As<sdk::http::OpError>(result.err);
    // Checks both directions: a proxy failure must carry an OpError for "proxyconnect", and a
    // server failure must carry either none or one for another operation.
    EXPECT_EQ(op != nullptr && op->Op() == "proxyconnect", c.at_proxy);
    const auto* refused = sdk::errors::As<sdk::http::CertificateError>(result.err);
    ASSERT_NE(refused, nullptr);
    EXPECT_NE(refused->LibraryWords(), "");
  }
  // A refused certificate ends the exchange before the HTTP request is sent, so the four failing
  // cases add nothing to the server's record.
  EXPECT_EQ(server.requests().size(), 2u);  // the two trusted ones
}

}  // namespace
