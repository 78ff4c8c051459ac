// The trace of the value "true" on a terminal: through the error output that
// every other message takes, with what the service sent shown as visible
// escapes, so that an answer cannot clear the screen, retitle the window or
// forge a line. A trace file keeps the bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/trace/trace.h"
#include "sdk/halvex/trace/trace_transport.h"
#include "tests/support/process.h"
#include "tests/support/pty.h"
#include "tests/support/sandbox.h"

namespace {

using namespace std::string_literals;

// The codes of this program's own colours among them: a body cannot pass
// them off as the trace's.
const std::string kHostile =
    "body \x1b]0;pwned\x07\x1b[2J\rOK\x00\xc2\x9b \x1b[0m\x1b[1m\x1b[36;1m end"s;
const std::string kShown =
    "body \\x1b]0;pwned\\a\\x1b[2J\\rOK\\x00\\u009b \\x1b[0m\\x1b[1m\\x1b[36;1m end";

TEST(TraceOnTerminal, ControlCharactersAreShownAsEscapes) {
  for (bool colors : {false, true}) {
    SCOPED_TRACE(colors ? "colour on" : "colour off");
    auto child = testing_support::StartInPty([colors] {
      sdk::terminal::SetColorsForTesting(colors);
      auto logger = sdk::trace::NewLogger("true");
      // A record as the HTTP dump writes one: its lines end in CR LF.
      logger->PrintDump("\n" + sdk::terminal::HeaderColor("RESPONSE:") + "\n",
                        "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n" + kHostile + "\n");
      logger->Print("done");
      return 0;
    });
    const std::string seen = testing_support::ReadUntil(child.master, "done\r\n");
    EXPECT_EQ(testing_support::WaitForExit(child.pid), 0);
    ::close(child.master);
    // The terminal turns each line feed into CR LF; the dump's own CR LF
    // line ends reach it as they are.
    const std::string header = colors ? "\x1b[1mRESPONSE:\x1b[0m" : "RESPONSE:";
    EXPECT_EQ(seen, "\r\n" + header + "\r\nHTTP/1.1 200 OK\r\r\nContent-Length: 3\r\r\n\r\r\n" +
                        kShown + "\r\ndone\r\n");
  }
}

// An inner transport that answers every request with body.
class Answering : public sdk::http::RoundTripper {
 public:
  explicit Answering(std::string body) : body_(std::move(body)) {}
  sdk::errors::Result<sdk::http::Response> RoundTrip(const sdk::http::Request&) override {
    sdk::http::Response response;
    response.status_code = 200;
    response.status = "200 OK";
    response.body = body_;
    return {response, nullptr};
  }

 private:
  std::string body_;
};

// What an exchange dumps: the answer's bytes escaped, colour codes included,
// and only the labels in this program's colours.
TEST(TraceOnTerminal, TheDumpOfAnExchangeEscapesEveryCode) {
  auto child = testing_support::StartInPty([] {
    sdk::terminal::SetColorsForTesting(true);
    sdk::trace::Logger = sdk::trace::NewLogger("true");
    sdk::trace::TraceLoggingTransport transport(std::make_shared<Answering>(kHostile));
    sdk::http::Request request;
    request.url = "https://api.test/v1/x";
    auto result = transport.RoundTrip(request);
    sdk::trace::Logger->Print("done");
    return result.ok() ? 0 : 1;
  });
  const std::string seen = testing_support::ReadUntil(child.master, "done\r\n");
  EXPECT_EQ(testing_support::WaitForExit(child.pid), 0);
  ::close(child.master);
  EXPECT_NE(seen.find("\x1b[1mREQUEST:\x1b[0m ["), std::string::npos) << seen;
  EXPECT_NE(seen.find("\x1b[1mRESPONSE:\x1b[0m ["), std::string::npos) << seen;
  EXPECT_NE(seen.find("\r\r\n" + kShown + "\r\n"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("\x1b[36;1m"), std::string::npos) << seen;
}

TEST(TraceOnTerminal, AFileKeepsTheBytes) {
  testing_support::Sandbox box;
  const std::string path = box.At("trace.log");
  sdk::trace::NewLogger(path)->Print(kHostile);
  EXPECT_EQ(testing_support::ReadFile(path), kHostile + "\n");
}

}  // namespace
