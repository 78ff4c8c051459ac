/*
 * Exercises the file helpers on real files, with a new sandbox directory in each test. Results are
 * read back through the helpers' own ReadFile or through std::filesystem, and directory listings
 * show what a write left behind. Part of the read-only test is compiled for Windows alone, where
 * replacing such a file is expected to fail.
 */
#include "sdk/common/file_helpers/file_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sdk/common/filepath/filepath.h"
#include "tests/support/sandbox.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Sandbox;

// Lists names one level deep. The iterator's order is unspecified, so comparing the result with a
// fixed vector works for at most one entry; sort it before expecting more.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  return names;
}

// The path in the platform's own syntax, as the configuration code builds it.
std::string Native(const Sandbox& sandbox, const std::string& relative) {
  return sdk::filepath::Join({sandbox.Path(), relative});
}

TEST(WriteFileAtomic, CreatesAndReplacesLeavingNothingElse) {
  Sandbox sandbox;
  const std::string path = Native(sandbox, "config.json");
  ASSERT_EQ(sdk::file_helpers::WriteFileAtomic(path, "{\"a\":1}\n", 0600), nullptr);
  EXPECT_EQ(sdk::file_helpers::ReadFile(path).value, "{\"a\":1}\n");
  // Replacing an existing file is one step, whatever the system.
  ASSERT_EQ(sdk::file_helpers::WriteFileAtomic(path, "{}", 0600), nullptr);
  // The new content is shorter than the old, 2 bytes against 8, so an overwrite in place without
  // truncation would show as a leftover tail.
  EXPECT_EQ(sdk::file_helpers::ReadFile(path).value, "{}");
  // A temporary file left by either write would appear here as a second name.
  EXPECT_EQ(Entries(sandbox.Path()), std::vector<std::string>{"config.json"});
}

TEST(WriteFileAtomic, FailuresLeaveTheDirectoryAsItWas) {
  Sandbox sandbox;
  fs::create_directory(Native(sandbox, "dir"));
  // Two ways to fail: the target is itself a directory, and the target's parent does not exist.
  // The listings below show that the parent is not created and that no partial file remains,
  // either beside "dir" or inside it.
  EXPECT_NE(sdk::file_helpers::WriteFileAtomic(Native(sandbox, "dir"), "x", 0600), nullptr);
  EXPECT_NE(sdk::file_helpers::WriteFileAtomic(Native(sandbox, "missing/config.json"), "x", 0600),
            nullptr);
  EXPECT_EQ(Entries(sandbox.Path()), std::vector<std::string>{"dir"});
  EXPECT_TRUE(Entries(Native(sandbox, "dir")).empty());
}

TEST(WriteFileAtomic, AModeWithoutTheOwnersWriteBitMakesTheFileReadOnly) {
  Sandbox sandbox;
  const std::string path = Native(sandbox, "frozen");
  ASSERT_EQ(sdk::file_helpers::WriteFileAtomic(path, "x", 0400), nullptr);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
#if defined(_WIN32)
  // A read-only file is one this process may not write: it stays.
  auto err = sdk::file_helpers::WriteFileAtomic(path, "y", 0600);
  EXPECT_TRUE(sdk::file_helpers::IsPermission(err)) << (err ? err->Text() : "no error");
  EXPECT_EQ(sdk::file_helpers::ReadFile(path).value, "x");
#endif
}

TEST(MkdirAll, CreatesEveryMissingAncestorAndRefusesAFile) {
  Sandbox sandbox;
  const std::string nested = sdk::filepath::Join({sandbox.Path(), "a", "b", "c"});
  ASSERT_EQ(sdk::file_helpers::MkdirAll(nested, 0700), nullptr);
  EXPECT_TRUE(fs::is_directory(nested));
  // The separator is added by hand because Join would clean it away. The directory exists by now,
  // so this also checks that a repeated call succeeds.
  EXPECT_EQ(sdk::file_helpers::MkdirAll(nested + std::string(1, sdk::filepath::Separator()), 0700),
            nullptr);
  sandbox.Write("file", "x");
  EXPECT_NE(sdk::file_helpers::MkdirAll(Native(sandbox, "file"), 0700), nullptr);
}

TEST(ReadFile, AMissingFileIsNotExist) {
  Sandbox sandbox;
  auto missing = sdk::file_helpers::ReadFile(Native(sandbox, "nothing"));
  EXPECT_TRUE(sdk::file_helpers::IsNotExist(missing.err));
  EXPECT_FALSE(sdk::file_helpers::FileExists(Native(sandbox, "nothing")));
}

TEST(OpenForAppend, CreatesThenAppends) {
  Sandbox sandbox;
  const std::string path = Native(sandbox, "trace.log");
  // The first pass has to create the file and the second has to find it; opening with truncation
  // would leave only "two\n".
  for (const char* line : {"one\n", "two\n"}) {
    auto opened = sdk::file_helpers::OpenForAppend(path, 0600);
    ASSERT_TRUE(opened.ok()) << opened.err->Text();
    // The stream takes over the descriptor, so fclose below closes both and nothing else may close
    // it.
    FILE* file = fdopen(opened.value, "ab");
    ASSERT_NE(file, nullptr);
    fputs(line, file);
    fclose(file);
  }
  // Binary: no carriage returns added on any system.
  EXPECT_EQ(sdk::file_helpers::ReadFile(path).value, "one\ntwo\n");
}

}  // namespace
