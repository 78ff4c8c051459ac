// The host's configuration directory as a careless user or a broken disk may
// leave it: the plugin ends with a configuration error at once, never hangs,
// and leaves what it found as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "tests/support/fake_http_server.h"
#include "tests/support/process.h"
#include "tests/support/raw_tcp_server.h"
#include "tests/support/sandbox.h"

namespace {

using testing::HasSubstr;
using testing_support::FakeHttpServer;
using testing_support::ProcessResult;
using testing_support::Sandbox;

// orbiq with the configuration in dir and the environment given on top,
// killed (status 124) after 20 seconds.
ProcessResult RunWithin(const std::string& dir, const std::vector<std::string>& args,
                        std::map<std::string, std::optional<std::string>> env = {}) {
  std::vector<std::string> all = {"20", testing_support::OrbiqPath()};
  all.insert(all.end(), args.begin(), args.end());
  env["NIMBO_CONFIG_HOME"] = dir;
  return testing_support::RunProcess("/usr/bin/timeout", all, {.env = env});
}

std::string Shape(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return "missing";
  if (S_ISLNK(st.st_mode)) return "link to " + std::filesystem::read_symlink(path).string();
  if (S_ISFIFO(st.st_mode)) return "fifo";
  return "file of " + std::to_string(st.st_size) + " bytes";
}

TEST(HostileConfiguration, CommandsEndWithAConfigurationErrorAndTouchNothing) {
  struct Case {
    const char* name;
    std::function<void(const Sandbox&)> make;
    std::string config_home;  // relative to the sandbox
    std::string error;        // after "configuration error: " and the sandbox's path
  };
  const std::string deep = std::string(20000, '[') + std::string(20000, ']');
  const Case cases[] = {
      {"named pipe", [](const Sandbox& box) { ::mkfifo(box.At("config.json").c_str(), 0600); }, "",
       "read %/config.json: not a regular file"},
      {"loop of symbolic links",
       [](const Sandbox& box) {
         std::filesystem::create_symlink("loop2", box.At("config.json"));
         std::filesystem::create_symlink("config.json", box.At("loop2"));
       },
       "", "open %/config.json: too many levels of symbolic links"},
      {"configuration home that cannot be made",
       [](const Sandbox& box) { box.Write("file", "not a directory"); }, "file/nimbo",
       "mkdir %/file: not a directory"},
      {"value nested 20000 levels deep",
       [&](const Sandbox& box) {
         box.Write("config.json",
                   R"({"IAMToken": "Bearer abc", "CloudType": "public", "Mine": )" + deep + "}");
       },
       "", "%/config.json: invalid JSON: nested deeper than 512 levels"},
  };
  for (const auto& c : cases) {
    Sandbox box;
    c.make(box);
    const std::string home = c.config_home.empty() ? box.Path() : box.At(c.config_home);
    const std::string config = home + "/config.json";
    const std::string before = Shape(box.At("config.json"));
    std::string want = "configuration error: " + c.error;
    want.replace(want.find('%'), 1, box.Path());

    ProcessResult result = RunWithin(home, {"gateways"});
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_THAT(result.err, HasSubstr(want)) << c.name;
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_EQ(Shape(box.At("config.json")), before) << c.name;

    // The metadata answer reads the configuration only for the locale and
    // ignores what it cannot read.
    ProcessResult metadata = RunWithin(home, {"SendMetadata"});
    EXPECT_EQ(metadata.status, 0) << c.name << metadata.err;
    EXPECT_EQ(metadata.out.rfind("{\"Name\":", 0), 0u) << c.name;
    EXPECT_EQ(Shape(box.At("config.json")), before) << c.name;
  }
}

// A login followed by a NUL byte and more text is refused as the same text
// without the NUL is: text after the value is no configuration, and the file
// stays as it was.
TEST(HostileConfiguration, TextAfterTheRecordIsRefusedWithOrWithoutANulByte) {
  using namespace std::string_literals;
  const std::string login =
      R"({"IAMToken": "Bearer abc", "IAMRefreshToken": "r", "CloudType": "public"})";
  const std::string closed = "http://127.0.0.1:" + std::to_string(testing_support::ClosedPort());
  std::optional<ProcessResult> without_nul;
  for (const std::string& after : {" more"s, "\0 more"s}) {
    Sandbox box;
    box.Write("config.json", login + after);
    ProcessResult result = RunWithin(box.Path(), {"gateways"}, {{"NIMBO_TG_API_ENDPOINT", closed}});
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.out, HasSubstr("Not logged in."));
    EXPECT_EQ(testing_support::ReadFile(box.At("config.json")), login + after);
    if (!without_nul) {
      without_nul = result;
    } else {
      EXPECT_EQ(result.out, without_nul->out);
      EXPECT_EQ(result.err, without_nul->err);
    }
  }
}

// A configuration home or config.json that another local user owns (a home
// in a shared folder that they made first, a link they planted) is refused
// before anything is read or written; a link of the user's own at
// config.json is replaced by the file, whose mode stays 0600 whatever the
// link pointed to; a home reached through a link of the user's own works.
TEST(HostileConfiguration, TokensAreNeverWrittenWhereAnotherUserCanReachThem) {
  constexpr uid_t kOther = 65534;
  const std::string login =
      R"({"IAMToken": "Bearer old", "IAMRefreshToken": "old-r", "CloudType": "public"})";
  FakeHttpServer identity;
  identity.Handle([](const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"access_token":"new","refresh_token":"new-r","token_type":"Bearer"})",
                         "application/json");
  });
  FakeHttpServer service;
  service.Handle([](const httplib::Request& request, httplib::Response& response) {
    response.status = request.get_header_value("Authorization") == "Bearer new" ? 200 : 401;
    response.set_content(R"({"limit":50,"locations":[]})", "application/json");
  });
  const std::map<std::string, std::optional<std::string>> env = {
      {"NIMBO_TG_API_ENDPOINT", service.url()}, {"IAM_ENDPOINT", identity.url()}};

  struct Refused {
    const char* name;
    std::function<void(const Sandbox&)> make;
    std::string owned;  // relative to the sandbox, "" for the sandbox itself
  };
  const Refused refused[] = {
      {"home of another user",
       [&](const Sandbox& box) {
         box.Write("config.json", login);
         ASSERT_EQ(::chown(box.Path().c_str(), kOther, kOther), 0);
       },
       ""},
      {"config.json a link of another user",
       [&](const Sandbox& box) {
         const std::string theirs = box.Write("theirs.json", login, 0666);
         std::filesystem::create_symlink(theirs, box.At("config.json"));
         ASSERT_EQ(::lchown(box.At("config.json").c_str(), kOther, kOther), 0);
       },
       "config.json"},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    c.make(box);
    const std::string before = Shape(box.At("config.json"));
    const std::string owned = c.owned.empty() ? box.Path() : box.At(c.owned);
    ProcessResult result = RunWithin(box.Path(), {"locations"}, env);
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, HasSubstr("configuration error: open " + owned +
                                      ": owned by another user (uid 65534)"));
    EXPECT_EQ(Shape(box.At("config.json")), before);
    EXPECT_EQ(testing_support::ReadFile(box.At("config.json")), login);
  }
  EXPECT_TRUE(service.requests().empty());
  EXPECT_TRUE(identity.requests().empty());

  // A link of the user's own, to a file anyone may read: the refreshed
  // tokens go into a file of the configuration's own.
  Sandbox box;
  const std::string elsewhere = box.Write("elsewhere/config.json", login, 0666);
  ::chmod(elsewhere.c_str(), 0666);
  std::filesystem::create_directories(box.At("home"));
  std::filesystem::create_symlink(elsewhere, box.At("home/config.json"));
  ProcessResult linked = RunWithin(box.At("home"), {"locations"}, env);
  EXPECT_EQ(linked.status, 0) << linked.out << linked.err;
  EXPECT_THAT(Shape(box.At("home/config.json")), HasSubstr("file of"));
  EXPECT_THAT(testing_support::ReadFile(box.At("home/config.json")), HasSubstr("Bearer new"));
  struct stat st;
  ASSERT_EQ(::stat(box.At("home/config.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(testing_support::ReadFile(elsewhere), login);

  // A home reached through a link of the user's own.
  std::filesystem::create_symlink(box.At("home"), box.At("through"));
  ProcessResult through = RunWithin(box.At("through"), {"locations", "--output", "json"}, env);
  EXPECT_EQ(through.status, 0) << through.out << through.err;
  EXPECT_EQ(through.out, "[]");
}

}  // namespace
