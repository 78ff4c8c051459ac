/*
 * Drives the libcurl transport with real requests to servers on the loopback address and checks
 * both what reaches the server and what comes back to the caller. Some tests call RoundTrip on the
 * transport itself; others go through HTTPClient, which adds the time limit and the request prefix
 * seen in the expected error texts. FakeHttpServer records parsed requests, while ScriptedServer
 * replies with fixed bytes and then closes, resets or hangs, which gives control over broken
 * answers. The TLS tests share a fixture that makes fresh certificates for each test. Environment
 * lookups go through a fake, so proxy and certificate variables of the machine do not change the
 * results.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "sdk/halvex/http/curl_transport.h"
#include "sdk/halvex/http/http.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/raw_tcp_server.h"
#include "tests/support/sandbox.h"
#include "tests/support/test_certificate.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ConnectProxy;
using testing_support::FakeHttpServer;
using testing_support::ScriptedServer;

// A port on 127.0.0.1 that nothing listens on.
int ClosedPort() {
  // Binding with port 0 makes the kernel pick a free port, and getsockname reads back which one it
  // was. The socket never listens and is closed again, so a connection to that port is refused.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  // getsockname reads this as the size of the buffer and overwrites it with the size of the
  // address, so it has to be set before the call.
  socklen_t length = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// The empty fake environment hides variables such as HTTPS_PROXY and SSL_CERT_FILE from the
// transport. Tests about those variables build their own TransportOptions instead.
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
  // A POST without a body still announces length 0, while GET and DELETE send no Content-Length at
  // all. The length counts bytes: {"a":1} has 7.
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
  // One transport serves all the cases in turn, so settings left over from one request would show
  // in the next. The DELETE, for example, follows a PATCH with a body and must not repeat its
  // Content-Length.
  sdk::http::CurlTransport transport(Options());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    sdk::http::Request request;
    request.method = c.method;
    request.url = server.url() + "/v1/things?a=1&b=two";
    request.body = c.body;
    sdk::http::HeaderAdd(request.header, "Accept-Language", "en-US");
    sdk::http::HeaderAdd(request.header, "Accept-Language", "en");
    auto result = transport.RoundTrip(request);
    ASSERT_TRUE(result.ok()) << sdk::errors::TextOf(result.err);
    EXPECT_EQ(result.value.status_code, 201);
    EXPECT_EQ(result.value.status, "201 Created");
    EXPECT_EQ(result.value.body, "{\"ok\":true}");
    // The server sent the name as X-Trace; looking it up in lower case shows that the case of the
    // name does not matter.
    EXPECT_EQ(sdk::http::HeaderGet(result.value.header, "x-trace"), "t1");

    auto seen = server.requests().back();
    EXPECT_EQ(seen.method, c.method);
    EXPECT_EQ(seen.target, "/v1/things?a=1&b=two");
    EXPECT_EQ(seen.body, c.body.value_or(""));
    EXPECT_EQ(ServerHeader(seen, "Content-Length"), c.content_length);
    // Nothing of libcurl's own: no Accept, no Content-Type, no compression, no Expect.
    for (const char* absent :
         {"Accept", "Content-Type", "Accept-Encoding", "Expect", "User-Agent"}) {
      EXPECT_EQ(ServerHeader(seen, absent), "<none>") << absent;
    }
    // The two values must arrive as separate header fields in the order they were added, not
    // joined into one "en-US, en".
    auto languages = seen.headers.equal_range("Accept-Language");
    std::vector<std::string> values;
    for (auto it = languages.first; it != languages.second; ++it) values.push_back(it->second);
    EXPECT_EQ(values, (std::vector<std::string>{"en-US", "en"}));
  }
}

TEST(CurlTransport, SendsHeadersWithEmptyValues) {
  // The raw server keeps the request head as it came over the wire, which the comparison below
  // needs. A 204 has no body, so the reply is complete at the blank line.
  ScriptedServer server("HTTP/1.1 204 No Content\r\n\r\n", ScriptedServer::Ending::kClose);
  sdk::http::CurlTransport transport(Options());
  sdk::http::Request request;
  request.url = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
  // libcurl takes a header line of the form "Name:" as an order to drop that header, so an empty
  // value needs its own treatment to be sent at all. Adding it twice checks that repeats survive
  // too.
  sdk::http::HeaderAdd(request.header, "Accept-Language", "");
  sdk::http::HeaderAdd(request.header, "Accept-Language", "");
  auto result = transport.RoundTrip(request);
  ASSERT_TRUE(result.ok()) << sdk::errors::TextOf(result.err);
  EXPECT_EQ(result.value.status_code, 204);
  ASSERT_EQ(server.heads().size(), 1u);
  EXPECT_NE(server.heads()[0].find("\r\nAccept-Language:\r\nAccept-Language:\r\n"),
            std::string::npos)
      << server.heads()[0];
}

TEST(CurlTransport, ReusesItsConnectionForLaterRequests) {
  FakeHttpServer server;
  sdk::http::CurlTransport transport(Options());
  for (int i = 0; i < 3; ++i) {
    sdk::http::Request request;
    request.url = server.url() + "/page/" + std::to_string(i);
    ASSERT_TRUE(transport.RoundTrip(request).ok());
  }
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 3u);
  // The client's port stays the same for the life of a TCP connection, so equal remote ports mean
  // that the later requests used the first connection.
  EXPECT_EQ(seen[0].remote_port, seen[1].remote_port);
  EXPECT_EQ(seen[1].remote_port, seen[2].remote_port);
}

TEST(CurlTransport, FailuresKeepTheirKind) {
  // The head promises 100 bytes but only the 11 of {"partial": follow, so ending the connection
  // here cuts the body short.
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"partial\":";
  ScriptedServer closes(head, ScriptedServer::Ending::kClose);
  ScriptedServer resets(head, ScriptedServer::Ending::kReset);
  ScriptedServer silent("", ScriptedServer::Ending::kHang);
  const int closed_port = ClosedPort();

  struct Case {
    std::string name;
    std::string url;
    // The cases with 0ms expect the failure of the connection itself, so zero must mean no limit
    // rather than a deadline that has already passed.
    std::chrono::milliseconds timeout;
    std::function<bool(const sdk::errors::Err&)> kind;
    std::string text;  // the exact text, or "" when only the kind is checked
  };
  // An OpError whose operation is "dial" says that the connection was never made, as opposed to
  // one that broke later.
  auto dial = [](const sdk::errors::Err& err) {
    auto* op = sdk::errors::As<sdk::http::OpError>(err);
    return op != nullptr && op->Op() == "dial";
  };
  auto transport_error = [](const sdk::errors::Err& err) {
    return sdk::errors::Is<sdk::http::TransportError>(err);
  };
  const std::string refused_url = "http://127.0.0.1:" + std::to_string(closed_port) + "/x";
  const Case cases[] = {
      {"refused", refused_url, 0ms, dial,
       "Get \"" + refused_url + "\": dial tcp 127.0.0.1:" + std::to_string(closed_port) +
           ": connect: connection refused"},
      {"closed mid-body", "http://127.0.0.1:" + std::to_string(closes.port()) + "/x", 0ms,
       transport_error,
       "Get \"http://127.0.0.1:" + std::to_string(closes.port()) + "/x\": unexpected EOF"},
      {"reset mid-body", "http://127.0.0.1:" + std::to_string(resets.port()) + "/x", 0ms,
       transport_error, ""},
      {"never answers", "http://127.0.0.1:" + std::to_string(silent.port()) + "/x", 300ms,
       [](const sdk::errors::Err& err) {
         // The expected text for a deadline stands alone, without the Get prefix and URL that the
         // refused and closed cases carry.
         return sdk::errors::Is<sdk::http::DeadlineExceededError>(err);
       },
       "context deadline exceeded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sdk::http::HTTPClient client(std::make_shared<sdk::http::CurlTransport>(Options()), c.timeout);
    sdk::http::Request request;
    request.url = c.url;
    auto result = client.Do(request);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(c.kind(result.err)) << result.err->Text();
    if (!c.text.empty()) {
      EXPECT_EQ(result.err->Text(), c.text);
    }
  }
}

// An answer longer than the transport takes in ends the exchange, whether its
// length is announced or not; one at the limit is read whole.
TEST(CurlTransport, AnswersPastTheLimitAreRefused) {
  constexpr std::size_t kLimit = 1000;
  struct Case {
    std::string name;
    std::string reply;
    bool refused;
  };
  // Where a length beyond the limit is announced but not sent, the refusal has to come from the
  // header alone: waiting for the bytes would end in a cut-off body, a different error. The
  // chunked case adds up to 1001 bytes, since 3e8 is 1000 in hex and a chunk of 1 follows. Exactly
  // 1000 is still accepted.
  const Case cases[] = {
      {"announced past the limit",
       "HTTP/1.1 200 OK\r\nContent-Length: 1001\r\n\r\n" + std::string(1001, 'x'), true},
      {"announced far past it, never sent",
       "HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n", true},
      // 2^32 + 100: read in 32 bits it would be 100.
      {"announced past 4 GiB, 100 bytes sent",
       "HTTP/1.1 200 OK\r\nContent-Length: 4294967396\r\n\r\n" + std::string(100, 'x'), true},
      {"unannounced past the limit",
       "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(5000, 'x'), true},
      {"chunked past the limit",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3e8\r\n" + std::string(1000, 'x') +
           "\r\n1\r\nx\r\n0\r\n\r\n",
       true},
      {"at the limit", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(1000, 'x'),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reply is fixed when the server is built, so each case needs a server of its own.
    ScriptedServer server(c.reply, ScriptedServer::Ending::kClose);
    sdk::http::TransportOptions options = Options();
    options.max_response_body = kLimit;
    // The 10 seconds only bound the test, should the transport wait for bytes that do not come;
    // the expected error is about size, not time.
    sdk::http::HTTPClient client(std::make_shared<sdk::http::CurlTransport>(options), 10s);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/x";
    auto result = client.Do(sdk::http::Request{.url = url});
    if (c.refused) {
      ASSERT_FALSE(result.ok());
      // The kind is checked on the error that HTTPClient returns, so it must stay recognisable
      // beneath the added prefix.
      EXPECT_TRUE(sdk::errors::Is<sdk::http::ResponseTooLargeError>(result.err));
      EXPECT_EQ(result.err->Text(), "Get \"" + url + "\": the answer is larger than 1000 bytes");
    } else {
      ASSERT_TRUE(result.ok()) << result.err->Text();
      EXPECT_EQ(result.value.body.size(), kLimit);
    }
  }
}

// libcurl takes its time limits in a long, which has 32 bits on Windows and
// 32-bit systems: a longer limit becomes the longest a long holds, never a
// cut one (49.7 days of milliseconds would otherwise become 704 ms).
TEST(CurlTransport, TimeLimitsKeepTheirSizeInALong) {
  // This has to be constexpr: where long has 32 bits, the braces below accept a long long for a
  // long only if it is a constant that fits.
  constexpr long kLongest = std::numeric_limits<long>::max();
  // 4294968000 is 2^32 + 704, so keeping just its low 32 bits would give 704. With a 64-bit long
  // it passes unchanged, with a 32-bit one it becomes 2147483647. Negative values become 0.
  const struct {
    std::int64_t value;
    long expected;
  } cases[] = {
      {0, 0},
      {704, 704},
      {2147483647, 2147483647},
      {4294968000, kLongest > 4294968000 ? 4294968000 : kLongest},
      {std::numeric_limits<std::int64_t>::max(), kLongest},
      {-5, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sdk::http::CurlLong(c.value), c.expected) << c.value;
  }
}

// A time-out of centuries is as good as none: it neither wraps around into
// an immediate failure nor overflows the clock.
TEST(CurlTransport, AnyTimeOutInSecondsIsKept) {
  // Nanoseconds in 64 bits reach about 9223372036 seconds, so 9200000000 just fits and 9300000000
  // does not. The largest value would overflow even when turned into milliseconds.
  const long long cases[] = {0, 5, 9200000000, 9300000000, std::numeric_limits<long long>::max()};
  for (long long seconds : cases) {
    SCOPED_TRACE(seconds);
    ScriptedServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
                          ScriptedServer::Ending::kClose);
    sdk::http::HTTPClient client(std::make_shared<sdk::http::CurlTransport>(Options()),
                                 sdk::http::TimeoutOfSeconds(seconds));
    auto result = client.Do(
        sdk::http::Request{.url = "http://127.0.0.1:" + std::to_string(server.port()) + "/x"});
    ASSERT_TRUE(result.ok()) << result.err->Text();
    EXPECT_EQ(result.value.body, "ok");
  }
}

// Gives each TLS test its own directory and its own set of certificates: a valid, an expired and a
// self-signed one, with the authority as both a file and a directory. SetUp needs the path of
// dir_, so the certificates are made there rather than in an initializer.
class TlsTransport : public testing::Test {
 protected:
  void SetUp() override {
    // The valid certificate covers these names and not localhost, which the host name cases rely
    // on. The .invalid domain is reserved and does not resolve in DNS, so gateway.invalid is
    // reached only through a proxy or a resolve entry.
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
  const std::string valid_port = std::to_string(valid.port());

  struct Case {
    std::string name;
    std::string url;
    bool insecure;
    std::function<bool(const sdk::errors::Err&)> kind;  // null: success
  };
  // The three failing setups are repeated with checking switched off and must then succeed, which
  // shows that the certificate was the only obstacle. The localhost cases reach the same server as
  // the trusted one and differ only in the name asked for.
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
      {"unchecked self-signed", self_signed.url() + "/x", true, nullptr},
      {"unchecked expired", expired.url() + "/x", true, nullptr},
      {"unchecked other host name", "https://localhost:" + valid_port + "/x", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sdk::http::TransportOptions options = Options();
    // The authority is given in every case, so the self-signed server is refused for its own
    // certificate and not for lack of a trusted root.
    options.ca_file = certificates_.ca_file;
    options.insecure_skip_verify = c.insecure;
    // A new transport for each case keeps a connection opened under other settings from being
    // reused.
    sdk::http::CurlTransport transport(options);
    sdk::http::Request request;
    request.url = c.url;
    auto result = transport.RoundTrip(request);
    // An empty function marks an expected success. Calling it would throw, so the loop has to move
    // on before the check of the kind.
    if (!c.kind) {
      EXPECT_TRUE(result.ok()) << sdk::errors::TextOf(result.err);
      continue;
    }
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(c.kind(result.err)) << result.err->Text();
  }
}

TEST_F(TlsTransport, TrustsTheAuthoritiesThatTheEnvironmentNames) {
  FakeHttpServer server(certificates_.valid);
  struct Case {
    std::string name;
    std::map<std::string, std::string> env;
    bool trusted;
  };
  // The first case shows that the test authority is not trusted by default, so the later successes
  // must come from the variable. In the list case the authority's directory stands second, after a
  // colon, so a value taken as one path would not find it.
  const Case cases[] = {
      {"system store only", {}, false},
      {"SSL_CERT_FILE", {{"SSL_CERT_FILE", certificates_.ca_file}}, true},
      {"SSL_CERT_DIR", {{"SSL_CERT_DIR", certificates_.ca_dir}}, true},
      {"SSL_CERT_DIR list", {{"SSL_CERT_DIR", dir_.Path() + ":" + certificates_.ca_dir}}, true},
      {"a file without the authority", {{"SSL_CERT_FILE", certificates_.valid.private_key}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Options() is not used here because its environment is empty, and ca_file stays unset so that
    // trust can come only from the variables or the system store.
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
  // The TCP connection is accepted but no TLS bytes ever come back. RoundTrip is called without
  // HTTPClient and its timeout, so the handshake limit is what ends the wait.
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
  // The proxy leads its tunnels to the test server whatever port was asked for; the first two
  // cases name 443 and 8443, where this server is not listening.
  ConnectProxy proxy(server.port());
  const std::string proxy_url = "http://127.0.0.1:" + std::to_string(proxy.port());
  // A libcurl resolve entry of the form host:port:address. It covers only the test server's own
  // port, so the direct cases can connect while a request for 443 or 8443 still depends on the
  // proxy.
  const std::string direct = "gateway.invalid:" + std::to_string(server.port()) + ":127.0.0.1";

  struct Case {
    std::string name;
    std::map<std::string, std::string> env;
    std::string url;
    std::vector<std::string> tunnels;  // what the proxy was asked for
  };
  // The cases with no tunnels must go straight to the server. In NO_PROXY the matching host
  // follows a comma and a space, so entries have to be trimmed before comparing, and HTTP_PROXY
  // must not apply to an https URL.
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
  // The proxy's list grows over all the cases; this counts the entries already checked, so each
  // case compares only the tunnels it added itself.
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
  // Tunnelled or direct, every case must have reached the real server exactly once, which makes 4
  // requests.
  EXPECT_EQ(server.requests().size(), std::size(cases));
}

}  // namespace
