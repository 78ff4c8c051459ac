/*
 * Exercises DiskPersistor on real files: a test sets up a Sandbox directory, runs Load or Save on
 * a path inside it and then checks the returned error together with what is on disk or in the
 * record. FakeRecord takes the place of real configuration data, so that encoding can be made to
 * fail and decode attempts can be counted. Cases that depend on permissions or on a resource limit
 * run through RunInChild; its callback returns 0 when all went as expected and another number for
 * the check that did not hold.
 */
#include "sdk/halvex/configuration/persistor.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "sdk/common/file_helpers/file_helpers.h"
#include "tests/support/process.h"
#include "tests/support/sandbox.h"

namespace {

using testing_support::ModeOf;
using testing_support::ReadFile;
using testing_support::Sandbox;

// A record that is its bytes; text that does not start with '{' does not
// decode.
class FakeRecord : public sdk::configuration::DataInterface {
 public:
  explicit FakeRecord(std::string content = "{\"defaults\": true}")
      : content_(std::move(content)) {}
  sdk::errors::Result<std::string> Marshal() override {
    if (fail_marshal_) return {"", sdk::errors::New("cannot encode")};
    return {content_, nullptr};
  }
  sdk::errors::Err Unmarshal(const std::string& bytes) override {
    // Counted before the text is checked, so a rejected text still shows as one call and can be
    // told from a file that was never offered to the record.
    ++unmarshal_calls_;
    // Rejected text leaves content_ as it was, so the record keeps the value it was built with.
    if (bytes.empty() || bytes[0] != '{') return sdk::errors::New("not an object");
    content_ = bytes;
    return nullptr;
  }
  std::string content_;
  bool fail_marshal_ = false;
  int unmarshal_calls_ = 0;
};

// The iteration order of a directory is unspecified, so the names are sorted before they are
// compared with a literal list. Subdirectories are not entered and hidden files are included, so a
// leftover temporary file shows up under whatever name it has.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DiskPersistor, LoadOfAMissingFileCreatesItFromTheDefaults) {
  Sandbox box;
  const std::string path = box.At("a/b/config.json");
  sdk::configuration::DiskPersistor persistor(path);
  // Asked before Load, because Load itself creates the file.
  EXPECT_FALSE(persistor.Exists());
  FakeRecord record;
  ASSERT_EQ(persistor.Load(record), nullptr);
  EXPECT_TRUE(persistor.Exists());
  EXPECT_EQ(ReadFile(path), "{\"defaults\": true}");
  // Both missing parent directories are created, and neither they nor the file give group or
  // others any access.
  EXPECT_EQ(ModeOf(box.At("a")), 0700);
  EXPECT_EQ(ModeOf(box.At("a/b")), 0700);
  EXPECT_EQ(ModeOf(path), 0600);
}

TEST(DiskPersistor, LoadLeavesFilesThatDoNotDecodeAsTheyAre) {
  // FakeRecord looks at the first byte only, so it accepts the cut-off object and rejects the
  // other three. The outcome for the file is the same either way: no error from Load, and bytes
  // and mode unchanged.
  const char* contents[] = {"", "{\"APIEndpoint\": ", "not json at all", "\xff\xfe garbage"};
  for (const char* content : contents) {
    Sandbox box;
    // Mode 0640 differs from the 0600 a newly created file gets, so a file that was replaced would
    // be noticed even with equal content.
    const std::string path = box.Write("config.json", content, 0640);
    sdk::configuration::DiskPersistor persistor(path);
    FakeRecord record;
    EXPECT_EQ(persistor.Load(record), nullptr) << content;
    EXPECT_EQ(record.unmarshal_calls_, 1);
    EXPECT_EQ(ReadFile(path), content);
    EXPECT_EQ(ModeOf(path), 0640);
    EXPECT_EQ(Entries(box.Path()), std::vector<std::string>{"config.json"});
  }
}

TEST(DiskPersistor, LoadDecodesAReadableFile) {
  Sandbox box;
  const std::string path = box.Write("config.json", "{\"x\": 1}");
  sdk::configuration::DiskPersistor persistor(path);
  FakeRecord record;
  ASSERT_EQ(persistor.Load(record), nullptr);
  EXPECT_EQ(record.content_, "{\"x\": 1}");
}

TEST(DiskPersistor, LoadReportsAFileThatMayNotBeReadAndChangesNothing) {
  Sandbox box;
  ::chmod(box.Path().c_str(), 0755);
  const std::string path = box.Write("config.json", "{\"secret\": 1}", 0600);
  // Nothing is created at this path. The directory gets mode 0, so the lookup already fails there,
  // and Load must report that as a permission error instead of taking the file for a missing one
  // and writing defaults.
  const std::string dir_path = box.Path() + "/locked/config.json";
  std::filesystem::create_directories(box.Path() + "/locked");
  ::chmod((box.Path() + "/locked").c_str(), 0);
  // The owner could read a 0600 file, so an ordinary user has to take the owner's bits away too.
  // Under root the file belongs to root, and 0600 already shuts out the unprivileged child.
  if (::geteuid() != 0) ::chmod(path.c_str(), 0);

  // 1: no error, 2: not a permission error, 3: record was touched, 0: as expected
  int result = testing_support::RunInChild(
      [&] {
        for (const std::string& p : {path, dir_path}) {
          sdk::configuration::DiskPersistor persistor(p);
          FakeRecord record;
          sdk::errors::Err err = persistor.Load(record);
          if (!err) return 1;
          if (!sdk::file_helpers::IsPermission(err)) return 2;
          if (record.unmarshal_calls_ != 0) return 3;
        }
        return 0;
      },
      /*unprivileged=*/true);
  EXPECT_EQ(result, 0);
  ::chmod(path.c_str(), 0600);
  // Readable again only because the mode was put back to 0600 just before.
  EXPECT_EQ(ReadFile(path), "{\"secret\": 1}");
  EXPECT_EQ(Entries(box.Path()), (std::vector<std::string>{"config.json", "locked"}));
}

TEST(DiskPersistor, LoadReportsADirectoryInPlaceOfTheFile) {
  Sandbox box;
  // The directory has something in it, so that clearing the path to make room for a file would be
  // seen.
  std::filesystem::create_directories(box.At("config.json/keep"));
  sdk::configuration::DiskPersistor persistor(box.At("config.json"));
  FakeRecord record;
  sdk::errors::Err err = persistor.Load(record);
  ASSERT_NE(err, nullptr);
  EXPECT_NE(err->Text().find("config.json: is a directory"), std::string::npos) << err->Text();
  EXPECT_TRUE(std::filesystem::is_directory(box.At("config.json/keep")));
}

TEST(DiskPersistor, SaveReplacesTheContentAndKeepsTheMode) {
  struct Case {
    const char* name;
    std::optional<unsigned> existing_mode;  // none: no file yet
    int want_mode;
  };
  const Case cases[] = {
      {"new file", std::nullopt, 0600},
      {"owner only", 0600, 0600},
      {"group may read", 0640, 0640},
  };
  for (const auto& c : cases) {
    Sandbox box;
    std::string path = box.At("config.json");
    // The old text is longer than the new "{}", so overwriting without cutting the file short
    // would leave a visible tail.
    if (c.existing_mode) box.Write("config.json", "old content that is longer", *c.existing_mode);
    sdk::configuration::DiskPersistor persistor(path);
    FakeRecord record("{}");
    ASSERT_EQ(persistor.Save(record), nullptr) << c.name;
    EXPECT_EQ(ReadFile(path), "{}") << c.name;
    EXPECT_EQ(ModeOf(path), c.want_mode) << c.name;
    EXPECT_EQ(Entries(box.Path()), std::vector<std::string>{"config.json"}) << c.name;
  }
}

TEST(DiskPersistor, SaveDoesNotReplaceAFileThatMayNotBeWritten) {
  Sandbox box;
  ::chmod(box.Path().c_str(), 0777);  // the directory would allow a rename
  // Mode 0444 denies writing to the owner as well, so the case holds whichever user the child runs
  // as.
  const std::string path = box.Write("config.json", "{\"keep\": 1}", 0444);
  int result = testing_support::RunInChild(
      [&] {
        sdk::configuration::DiskPersistor persistor(path);
        FakeRecord record("{}");
        sdk::errors::Err err = persistor.Save(record);
        if (!err) return 1;
        if (!sdk::file_helpers::IsPermission(err)) return 2;
        return 0;
      },
      /*unprivileged=*/true);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFile(path), "{\"keep\": 1}");
  EXPECT_EQ(Entries(box.Path()), std::vector<std::string>{"config.json"});
}

TEST(DiskPersistor, SaveFollowsASymbolicLink) {
  Sandbox box;
  const std::string target = box.Write("real/config.json", "old", 0640);
  std::filesystem::create_directories(box.At("dir"));
  // The relative target counts from the directory of the link: from dir/ it leads to
  // real/config.json. Resolving it against the working directory would miss the file.
  std::filesystem::create_symlink("../real/config.json", box.At("dir/config.json"));
  sdk::configuration::DiskPersistor persistor(box.At("dir/config.json"));
  FakeRecord record("new");
  ASSERT_EQ(persistor.Save(record), nullptr);
  // A rename onto the link's own path would turn it into a regular file and leave the target with
  // "old".
  EXPECT_TRUE(std::filesystem::is_symlink(box.At("dir/config.json")));
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(ModeOf(target), 0640);
}

TEST(DiskPersistor, AFailedSaveLeavesTheOldFile) {
  Sandbox box;
  const std::string old_content = "{\"IAMToken\": \"Bearer keep-me\"}";
  const std::string path = box.Write("config.json", old_content);

  // The write itself fails: the child may not grow any file beyond 16 bytes.
  int result = testing_support::RunInChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    // Once SIGXFSZ is ignored, a write past the limit returns an error instead of ending the
    // process. The limit applies to the whole process, which is why it is set in a child.
    struct rlimit limit {
      16, 16
    };
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
    sdk::configuration::DiskPersistor persistor(path);
    FakeRecord record(std::string(4096, 'x'));
    sdk::errors::Err err = persistor.Save(record);
    if (!err) return 1;
    // The message must begin with the path the persistor was given, not with that of a temporary
    // file.
    if (err->Text().find("write " + path + ": ") != 0) return 2;
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFile(path), old_content);
  EXPECT_EQ(Entries(box.Path()), std::vector<std::string>{"config.json"}) << "temporary file left";

  // The record cannot be encoded.
  sdk::configuration::DiskPersistor persistor(path);
  FakeRecord record;
  record.fail_marshal_ = true;
  sdk::errors::Err err = persistor.Save(record);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Text(), "cannot encode");
  EXPECT_EQ(ReadFile(path), old_content);

  // The directory is gone.
  sdk::configuration::DiskPersistor nowhere(box.At("missing/config.json"));
  // Assigning a fresh record clears fail_marshal_, so the error can only come from the missing
  // directory. Save does not create parent directories, whereas Load does when it writes the
  // defaults.
  EXPECT_TRUE(sdk::file_helpers::IsNotExist(nowhere.Save(record = FakeRecord())));
}

}  // namespace
