// The libcurl transport against small scripted servers: what it sends, and
// how failures, limits and time-outs end an exchange. Portable: the Windows
// build runs these under Wine.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "sdk/halvex/http/curl_transport.h"
#include "sdk/halvex/http/http.h"
#include "tests/support/raw_tcp_server.h"
#include "tests/support/sandbox.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ClosedPort;
using testing_support::ScriptedServer;

sdk::http::TransportOptions Options() {
  sdk::http::TransportOptions options;
  options.getenv = testing_support::FakeEnvironment({});
  return options;
}

TEST(CurlTransport, SendsHeadersWithEmptyValues) {
  ScriptedServer server("HTTP/1.1 204 No Content\r\n\r\n", ScriptedServer::Ending::kClose);
  sdk::http::CurlTransport transport(Options());
  sdk::http::Request request;
  request.url = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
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

TEST(CurlTransport, FailuresKeepTheirKind) {
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"partial\":";
  ScriptedServer closes(head, ScriptedServer::Ending::kClose);
  ScriptedServer resets(head, ScriptedServer::Ending::kReset);
  ScriptedServer silent("", ScriptedServer::Ending::kHang);
  const int closed_port = ClosedPort();

  struct Case {
    std::string name;
    std::string url;
    std::chrono::milliseconds timeout;
    std::function<bool(const sdk::errors::Err&)> kind;
    std::string text;  // the exact text, or "" when only the kind is checked
  };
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
    ScriptedServer server(c.reply, ScriptedServer::Ending::kClose);
    sdk::http::TransportOptions options = Options();
    options.max_response_body = kLimit;
    sdk::http::HTTPClient client(std::make_shared<sdk::http::CurlTransport>(options), 10s);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/x";
    auto result = client.Do(sdk::http::Request{.url = url});
    if (c.refused) {
      ASSERT_FALSE(result.ok());
      EXPECT_TRUE(sdk::errors::Is<sdk::http::ResponseTooLargeError>(result.err));
      EXPECT_EQ(result.err->Text(), "Get \"" + url + "\": the answer is larger than 1000 bytes");
    } else {
      ASSERT_TRUE(result.ok()) << result.err->Text();
      EXPECT_EQ(result.value.body.size(), kLimit);
    }
  }
}

// What a service sends besides the body is bounded too, and an answer the
// transport cannot read as one says what was wrong with it: trailers past
// the header bound, one header line past libcurl's, a protocol switch
// nobody asked for, two different lengths (a body that stops coming: below).
TEST(CurlTransport, AnswersThatCannotBeReadSayWhy) {
  const std::string trailer = "X-T: " + std::string(1000, 't') + "\r\n";
  std::string trailers;
  for (int i = 0; i < 300; ++i) trailers += trailer;  // about 300 KiB
  struct Case {
    std::string name;
    std::string reply;
    ScriptedServer::Ending ending;
    std::string error;  // after Get "URL": ; "" for none
  };
  const Case cases[] = {
      {"trailers past the header bound",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n" + trailers + "\r\n",
       ScriptedServer::Ending::kClose, "the answer's header lines are larger than 262144 bytes"},
      {"a few trailers",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n" + trailer + "\r\n",
       ScriptedServer::Ending::kClose, ""},
      {"a header line of 1 MiB",
       "HTTP/1.1 200 OK\r\nX-Big: " + std::string(1 << 20, 'b') + "\r\nContent-Length: 2\r\n\r\n{}",
       ScriptedServer::Ending::kClose, "a header line of the answer is larger than 102400 bytes"},
      {"switching protocols", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: qx\r\n\r\n",
       ScriptedServer::Ending::kStall,
       "refused the answer 101 Switching Protocols: no request asks to switch protocols"},
      {"two different lengths",
       "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}",
       ScriptedServer::Ending::kClose, "the answer announces two different lengths: 2 and 3"},
      {"the same length twice",
       "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\n{}",
       ScriptedServer::Ending::kClose, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(c.reply, c.ending);
    sdk::http::HTTPClient client(std::make_shared<sdk::http::CurlTransport>(Options()), 1s);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/x";
    auto result = client.Do(sdk::http::Request{.url = url});
    if (c.error.empty()) {
      ASSERT_TRUE(result.ok()) << result.err->Text();
      EXPECT_EQ(result.value.body, "{}");
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.err->Text(), "Get \"" + url + "\": " + c.error);
    }
  }
}

// A body that stops coming after the headers times out in the words of a
// client reading a body, not as a connection that was never made. In a case
// of its own: after the cases above, in one process of the sanitizer build,
// this exchange ended in "unexpected EOF" although the server held the
// connection open (alone, and in every other build, it passes).
TEST(CurlTransport, ABodyThatStopsComingTimesOutWhileReadingIt) {
  ScriptedServer server("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"na",
                        ScriptedServer::Ending::kStall);
  sdk::http::HTTPClient client(std::make_shared<sdk::http::CurlTransport>(Options()), 1s);
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/x";
  auto result = client.Do(sdk::http::Request{.url = url});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.err->Text(),
            "Get \"" + url +
                "\": context deadline exceeded (Client.Timeout or context cancellation while "
                "reading body)");
}

// libcurl takes its time limits in a long, which has 32 bits on Windows and
// 32-bit systems: a longer limit becomes the longest a long holds, never a
// cut one (49.7 days of milliseconds would otherwise become 704 ms).
TEST(CurlTransport, TimeLimitsKeepTheirSizeInALong) {
  constexpr long kLongest = std::numeric_limits<long>::max();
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

}  // namespace
