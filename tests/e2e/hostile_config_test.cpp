// The host's configuration directory as a careless user or a broken disk may
// leave it: the plugin ends with a configuration error at once, never hangs,
// and leaves what it found as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "tests/support/process.h"
#include "tests/support/sandbox.h"

namespace {

using testing::HasSubstr;
using testing_support::ProcessResult;
using testing_support::Sandbox;

// orbiq with the configuration in dir, killed (status 124) after 20 seconds.
ProcessResult RunWithin(const std::string& dir, const std::vector<std::string>& args) {
  std::vector<std::string> all = {"20", testing_support::OrbiqPath()};
  all.insert(all.end(), args.begin(), args.end());
  return testing_support::RunProcess("/usr/bin/timeout", all,
                                     {.env = {{"NIMBO_CONFIG_HOME", dir}}});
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

}  // namespace
