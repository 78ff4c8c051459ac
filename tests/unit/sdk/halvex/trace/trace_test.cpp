/*
 * Follows a trace from the text of an exchange to the place it is written to. Sanitize is checked
 * on its own, then how a Printer joins values into records, then which target NewLogger and
 * NewFileLogger choose and what happens when it cannot be used. The exchange tests run a
 * TraceLoggingTransport over a stub transport with a scripted clock and read the records it sends
 * to the global sdk::trace::Logger. That logger, the time zone, the colour setting and the locale
 * are process-wide, so they are put back after use.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "sdk/halvex/http/curl_transport.h"
#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/trace/dump.h"
#include "sdk/halvex/trace/trace.h"
#include "sdk/halvex/trace/trace_transport.h"
#include "sdk/i18n/i18n.h"
#include "tests/support/sandbox.h"

namespace {

using namespace std::chrono_literals;

TEST(Sanitize, MasksCredentials) {
  struct Case {
    std::string in;
    std::string out;
  };
  // The value is masked while the name before it stays. A masked header line loses its CR as well,
  // as in the first case, and a masked JSON member is written without the blank after its colon.
  // In grant_type=refresh_token the words are a value and stay, and the member apikey_id is kept
  // though it starts with apikey.
  const Case cases[] = {
      {"Authorization: Bearer abc.def\r\nAccept: x",
       "Authorization: [PRIVATE DATA HIDDEN]\nAccept: x"},
      {"X-Auth-Refresh-Token: r1\nX-Other: v",
       "X-Auth-Refresh-Token: [PRIVATE DATA HIDDEN]\nX-Other: v"},
      {"authorization: Bearer abc", "authorization: Bearer abc"},  // names keep their case
      {"Accept: x\nAuthorization: Basic aGk=", "Accept: x\nAuthorization: [PRIVATE DATA HIDDEN]"},
      {"grant_type=refresh_token&refresh_token=secret&response_type=cloud_iam",
       "grant_type=refresh_token&refresh_token=[PRIVATE DATA HIDDEN]&response_type=cloud_iam"},
      {"user=a&PASSWORD=p&apikey=k",
       "user=a&PASSWORD=[PRIVATE DATA HIDDEN]&apikey=[PRIVATE DATA HIDDEN]"},
      {"passcode=1234", "passcode=[PRIVATE DATA HIDDEN]"},
      {R"({"access_token":"a1","refresh_token": "r1","token_type":"Bearer"})",
       R"({"access_token":"[PRIVATE DATA HIDDEN]","refresh_token":"[PRIVATE DATA HIDDEN]","token_type":"Bearer"})"},
      {R"({"Password":"p","apikey_id":"k"})",
       R"({"Password":"[PRIVATE DATA HIDDEN]","apikey_id":"k"})"},
      {R"({"name":"gw","location":"qx-central"})", R"({"name":"gw","location":"qx-central"})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sdk::trace::Sanitize(c.in), c.out) << c.in;
  }
}

// A logger that keeps its records.
class RecordingLogger : public sdk::trace::Printer {
 public:
  std::vector<std::string> records;

 protected:
  // Receives the finished text of one Print, Println or Printf call, so each call adds one record.
  void Output(std::string text) override { records.push_back(std::move(text)); }
};

// Print puts a blank between two neighbours when neither is a string: 1 and 2 are parted, "a" and
// 1 are not, nor 2 and "b". Println parts them all and ends the line. Print's records have no line
// end, so the one seen in a log comes from the logger that writes it.
TEST(Printer, JoinsValuesAsTheLineLoggerDoes) {
  RecordingLogger logger;
  logger.Print("a", 1, 2, "b", 3);
  logger.Print(true, false);
  logger.Println("a", 1, "b");
  logger.Printf("%s=%d", "n", 4);
  EXPECT_EQ(logger.records, (std::vector<std::string>{"a1 2b3", "true false", "a 1 b\n", "n=4"}));
}

class TraceFiles : public testing::Test {
 protected:
  testing_support::Sandbox dir_;
};

TEST_F(TraceFiles, TheTraceSettingChoosesTheLogger) {
  struct Case {
    std::string value;
    bool silent;
  };
  const Case cases[] = {
      {"", true}, {"false", true}, {"FALSE", true}, {"true", false}, {"TRUE", false}};
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    auto logger = sdk::trace::NewLogger(c.value);
    logger->Print("traced");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, c.silent ? "" : "traced\n") << c.value;
  }
}

TEST_F(TraceFiles, AFileIsAppendedToAndCreatedForTheOwnerOnly) {
  const std::string path = dir_.Path() + "/Trace.log";
  {
    // The inner block closes the stream, so the earlier line is in the file before a logger opens
    // it.
    std::ofstream existing(path);
    existing << "earlier\n";
  }
  // Set outright, since the mode of a new file depends on the umask, and the check below needs a
  // known one to find unchanged.
  std::filesystem::permissions(path, static_cast<std::filesystem::perms>(0644));
  const std::string fresh = dir_.Path() + "/fresh.log";
  for (const std::string& file : {path, fresh}) {
    // Each logger goes out of scope before the files are read. The text of Println already ends in
    // a line feed and gets no second one, while the text of Print is given one.
    auto logger = sdk::trace::NewLogger(file);
    logger->Print("one");
    logger->Println("two");
  }
  auto read = [](const std::string& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  EXPECT_EQ(read(path), "earlier\none\ntwo\n");
  EXPECT_EQ(read(fresh), "one\ntwo\n");
#if !defined(_WIN32)  // Windows files have no such modes
  struct stat info {};
  ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);  // an existing file keeps its permissions
#endif
}

TEST_F(TraceFiles, AFileThatCannotBeOpenedFallsBackToStandardError) {
  // The sandbox has no directory called missing, so the open fails. The report comes first on
  // standard error, and the record follows it there instead of being lost.
  const std::string path = dir_.Path() + "/missing/trace.log";
  testing::internal::CaptureStderr();
  auto logger = sdk::trace::NewFileLogger(path);
  logger->Print("traced");
  std::string err = testing::internal::GetCapturedStderr();
  const std::string message =
      sdk::i18n::T("An error occurred when creating log file '{{.Path}}':\n{{.Error}}\n\n",
                   {{"Path", path}, {"Error", "open " + path + ": no such file or directory"}});
  EXPECT_EQ(err, message + "traced\n");
}

#if !defined(_WIN32)  // named pipes and devices as POSIX paths
// A trace target that is no regular file is one that cannot be used: a pipe
// that nobody reads would block the run once its buffer is full.
// The null device is a target that throws the trace away.
TEST_F(TraceFiles, ATargetThatIsNoRegularFileFallsBackToStandardError) {
  const std::string fifo = dir_.Path() + "/trace.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string record(200000, 'x');  // more than a pipe holds
  {
    testing::internal::CaptureStderr();
    sdk::trace::NewFileLogger("/dev/null")->Print(record);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
  // Opening a pipe for writing normally waits for a reader, and this one has none; /dev/zero would
  // take the writes but is a device. Both are to be refused by their kind.
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    testing::internal::CaptureStderr();
    auto logger = sdk::trace::NewFileLogger(path);
    logger->Print(record);
    std::string err = testing::internal::GetCapturedStderr();
    const std::string message =
        sdk::i18n::T("An error occurred when creating log file '{{.Path}}':\n{{.Error}}\n\n",
                     {{"Path", path}, {"Error", "open " + path + ": not a regular file"}});
    EXPECT_EQ(err.substr(0, message.size()), message) << path;
    // EXPECT_TRUE keeps a failure from printing two strings of 200000 characters.
    EXPECT_TRUE(err.substr(message.size()) == record + "\n") << path;
  }
}
#else
// NUL is a trace target that throws the trace away.
TEST_F(TraceFiles, TheNullDeviceTakesTheTrace) {
  testing::internal::CaptureStderr();
  sdk::trace::NewFileLogger("NUL")->Print(std::string(200000, 'x'));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
#endif

// An inner transport with a fixed answer, or a fixed failure.
class StubTransport : public sdk::http::RoundTripper {
 public:
  // Notes the request before choosing the outcome, so seen also holds requests that fail. A set
  // failure wins over answer.
  sdk::errors::Result<sdk::http::Response> RoundTrip(const sdk::http::Request& request) override {
    seen.push_back(request);
    if (failure) return {{}, failure};
    return {answer, nullptr};
  }
  sdk::http::Response answer;
  sdk::errors::Err failure;
  std::vector<sdk::http::Request> seen;
};

class TracedExchange : public testing::Test {
 protected:
  void SetUp() override {
    // UTC makes the stamps in the dumps end in Z wherever the test runs.
    zone_.emplace("UTC0");
    saved_logger_ = sdk::trace::Logger;
    sdk::trace::Logger = logger_;
    inner_ = std::make_shared<StubTransport>();
    // 2024-03-01T12:00:00Z, and 1.4 s later
    const auto start = std::chrono::system_clock::time_point(1709294400s);
    // Shared through a pointer, so that copies of the clock function count on together. The first
    // reading gives 12:00:00 and the second 12:00:01.4, which the dumps show as 12:00:01 and
    // 1400ms elapsed.
    auto ticks = std::make_shared<int>(0);
    transport_ = std::make_shared<sdk::trace::TraceLoggingTransport>(
        inner_, [start, ticks] { return start + 1400ms * (*ticks)++; });
  }
  void TearDown() override {
    sdk::trace::Logger = saved_logger_;
    sdk::terminal::SetColorsForTesting(false);
    zone_.reset();
  }

  std::optional<testing_support::TimeZoneOverride> zone_;
  std::shared_ptr<sdk::trace::Printer> saved_logger_;
  std::shared_ptr<RecordingLogger> logger_ = std::make_shared<RecordingLogger>();
  std::shared_ptr<StubTransport> inner_;
  std::shared_ptr<sdk::trace::TraceLoggingTransport> transport_;
};

// Splits at line feeds and drops them but keeps a CR, so the expected lists show which lines end
// in CR LF. A line feed at the very end gives no empty last line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

TEST_F(TracedExchange, DumpsRequestAndResponse) {
  sdk::http::Request request;
  request.method = "POST";
  request.url = "https://iam.example.test/identity/token?x=1";
  // Set out of order: the dump lists headers by name, Accept first and Content-Type last, after a
  // Host line taken from the URL.
  sdk::http::HeaderSet(request.header, "Content-Type", "application/x-www-form-urlencoded");
  sdk::http::HeaderSet(request.header, "Authorization", "Basic aHg6aHg=");
  sdk::http::HeaderSet(request.header, "Accept", "application/json");
  request.body = "grant_type=refresh_token&refresh_token=r1&response_type=cloud_iam";
  inner_->answer.status_code = 200;
  inner_->answer.status = "200 OK";
  sdk::http::HeaderSet(inner_->answer.header, "Content-Type", "application/json");
  // Differs from the body's real length of 43 bytes. The dump shows 43, counted from the body
  // before masking, since the masked text is longer.
  sdk::http::HeaderSet(inner_->answer.header, "Content-Length", "46");
  inner_->answer.body = R"({"access_token":"a1","token_type":"Bearer"})";

  sdk::terminal::SetColorsForTesting(true);
  auto result = transport_->RoundTrip(request);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.value.body, inner_->answer.body);
  ASSERT_EQ(inner_->seen.size(), 1u);
  EXPECT_EQ(inner_->seen[0].body, request.body);  // sent in full

  ASSERT_EQ(logger_->records.size(), 2u);
  EXPECT_EQ(
      Lines(logger_->records[0]),
      (std::vector<std::string>{
          "",
          "\x1b[1mREQUEST:\x1b[0m [2024-03-01T12:00:00Z]",
          "POST /identity/token?x=1 HTTP/1.1\r",
          "Host: iam.example.test\r",
          "Accept: application/json\r",
          "Authorization: [PRIVATE DATA HIDDEN]",
          "Content-Type: application/x-www-form-urlencoded\r",
          "\r",
          "grant_type=refresh_token&refresh_token=[PRIVATE DATA HIDDEN]&response_type=cloud_iam",
      }));
  EXPECT_EQ(Lines(logger_->records[1]),
            (std::vector<std::string>{
                "",
                "\x1b[1mRESPONSE:\x1b[0m [2024-03-01T12:00:01Z] \x1b[1mElapsed:\x1b[0m 1400ms",
                "HTTP/1.1 200 OK\r",
                "Content-Length: 43\r",
                "Content-Type: application/json\r",
                "\r",
                R"({"access_token":"[PRIVATE DATA HIDDEN]","token_type":"Bearer"})",
            }));
}

TEST_F(TracedExchange, LabelsAreInTheUsersLanguage) {
  sdk::i18n::SetT(sdk::i18n::Tfunc({"de_DE"}));
  inner_->answer.status_code = 204;
  inner_->answer.status = "204 No Content";
  sdk::http::Request request;
  request.url = "https://api.example.test/v1/gateways";
  // Kept in a variable so that the locale is put back before an ASSERT can leave the test; this
  // fixture's TearDown does not do it.
  const bool ok = transport_->RoundTrip(request).ok();
  sdk::i18n::Init();
  ASSERT_TRUE(ok);
  ASSERT_EQ(logger_->records.size(), 2u);
  EXPECT_EQ(logger_->records[0].rfind("\nANFORDERUNG: [", 0), 0u);
  // A record starts with a line feed, so its first line is empty and the label stands at index 1.
  EXPECT_EQ(Lines(logger_->records[1])[1], "ANTWORT: [2024-03-01T12:00:01Z] Verstrichen: 1400ms");
}

TEST_F(TracedExchange, HidesMultipartBodies) {
  sdk::http::Request request;
  request.method = "POST";
  request.url = "https://api.example.test/upload";
  sdk::http::HeaderSet(request.header, "Content-Type", "multipart/form-data; boundary=b1");
  request.body = "--b1\r\nsecret file\r\n--b1--\r\n";
  inner_->answer.status_code = 204;
  inner_->answer.status = "204 No Content";
  ASSERT_TRUE(transport_->RoundTrip(request).ok());
  // The head of the request, the notice in place of its body, and the response: three records
  // rather than two.
  ASSERT_EQ(logger_->records.size(), 3u);
  EXPECT_EQ(logger_->records[0],
            "\nREQUEST: [2024-03-01T12:00:00Z]\nPOST /upload HTTP/1.1\r\nHost: api.example.test\r\n"
            "Content-Type: multipart/form-data; boundary=b1\r\n\r\n\n");
  EXPECT_EQ(logger_->records[1], "[MULTIPART/FORM-DATA CONTENT HIDDEN]\n");
  EXPECT_EQ(inner_->seen[0].body, request.body);
}

// A failed exchange has no response dump; a refused certificate (the
// server's, or the proxy's) adds what the TLS library said of it, which its
// error does not.
TEST_F(TracedExchange, AFailedExchangeHasNoResponseDump) {
  auto refused = [](const std::string& words) {
    auto error = std::make_shared<sdk::http::UnknownAuthorityError>();
    error->SetLibraryWords(words);
    return error;
  };
  struct Case {
    std::string name;
    sdk::errors::Err failure;
    std::vector<std::string> after_request;  // records after the request's dump
  };
  // A plain error adds no record. In the last case the refusal is wrapped in an OpError, so its
  // words have to be found through the cause, not just in the outer error.
  const Case cases[] = {
      {"connection refused", sdk::errors::New("dial tcp: refused"), {}},
      {"certificate refused",
       refused("SSL certificate problem: self-signed certificate"),
       {"\nSSL certificate problem: self-signed certificate\n"}},
      {"proxy's certificate refused",
       sdk::errors::Make<sdk::http::OpError>(
           "proxyconnect", "", refused("SSL certificate problem: unable to get local issuer")),
       {"\nSSL certificate problem: unable to get local issuer\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one logger and one transport, so old records must go before the count is
    // checked.
    logger_->records.clear();
    inner_->failure = c.failure;
    sdk::http::Request request;
    request.url = "https://api.example.test/v1/gateways";
    auto result = transport_->RoundTrip(request);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.err, c.failure);
    ASSERT_EQ(logger_->records.size(), 1 + c.after_request.size());
    // The clock runs on from case to case, so the comparison stops before the stamp.
    EXPECT_EQ(logger_->records[0].rfind("\nREQUEST: [", 0), 0u);
    EXPECT_EQ(std::vector<std::string>(logger_->records.begin() + 1, logger_->records.end()),
              c.after_request);
  }
}

TEST_F(TracedExchange, AnUnrenderableRequestIsReportedInsteadOfDumped) {
  sdk::http::Request request;
  // The escape %zz is not valid, so the URL cannot be parsed and no request dump can be made. The
  // exchange still runs: the stub answers, and the report takes the place of the first record.
  request.url = "https://api.example.test/%zz";
  ASSERT_TRUE(transport_->RoundTrip(request).ok());
  ASSERT_EQ(logger_->records.size(), 2u);
  EXPECT_EQ(logger_->records[0],
            sdk::i18n::T(
                "An error occurred while dumping request:\n{{.Error}}\n",
                {{"Error", "parse \"https://api.example.test/%zz\": invalid URL escape \"%zz\""}}));
}

TEST(RFC3339Local, WritesTheZoneOffset) {
  struct Case {
    const char* tz;
    std::string out;
  };
  // In a POSIX TZ value the number is what is added to local time to reach UTC, so its sign is the
  // reverse of the printed one: IST-5:30 turns 12:00 into 17:30+05:30, and EST5 turns it into
  // 07:00-05:00.
  const Case cases[] = {{"UTC0", "2024-03-01T12:00:00Z"},
                        {"IST-5:30", "2024-03-01T17:30:00+05:30"},
                        {"EST5", "2024-03-01T07:00:00-05:00"}};
  for (const Case& c : cases) {
    testing_support::TimeZoneOverride zone(c.tz);
    // The extra 300 ms are dropped, as the expected stamps hold whole seconds.
    EXPECT_EQ(
        sdk::trace::FormatRFC3339Local(std::chrono::system_clock::time_point(1709294400s) + 300ms),
        c.out)
        << c.tz;
  }
}

}  // namespace
