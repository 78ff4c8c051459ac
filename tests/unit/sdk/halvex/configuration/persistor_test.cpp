/*
 * Exercises loading and saving a configuration record on a real file system, with a fresh sandbox
 * directory for the files. The persistor moves bytes between the file and a record's Marshal and
 * Unmarshal, so small fake records stand in for the real ones and show what reached them. Besides
 * the returned error, the tests compare content, mode and directory entries, because a refused
 * operation must leave the disk as it was. Cases that need lower privileges, a file size limit or
 * a timeout run in a child process and report back through a number.
 */
#include "sdk/halvex/configuration/persistor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "sdk/common/file_helpers/file_helpers.h"
#include "sdk/common/json/fields.h"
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
  // The call is counted before the check, so rejected bytes count too. On rejection content_ keeps
  // its former value.
  sdk::errors::Err Unmarshal(const std::string& bytes) override {
    ++unmarshal_calls_;
    if (bytes.empty() || bytes[0] != '{') return sdk::errors::New("not an object");
    content_ = bytes;
    return nullptr;
  }
  std::string content_;
  bool fail_marshal_ = false;
  int unmarshal_calls_ = 0;
};

// Lists hidden files as well, which is how leftover temporary files come to light.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no defined order; sorting makes the lists comparable with literals.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DiskPersistor, LoadOfAMissingFileCreatesItFromTheDefaults) {
  Sandbox box;
  const std::string path = box.At("a/b/config.json");
  sdk::configuration::DiskPersistor persistor(path);
  // Constructing a persistor creates nothing; the file and its two missing parent directories
  // appear during Load.
  EXPECT_FALSE(persistor.Exists());
  FakeRecord record;
  ASSERT_EQ(persistor.Load(record), nullptr);
  EXPECT_TRUE(persistor.Exists());
  // These are the bytes from the record's Marshal, so Load has written the defaults that the
  // record held beforehand.
  EXPECT_EQ(ReadFile(path), "{\"defaults\": true}");
  EXPECT_EQ(ModeOf(box.At("a")), 0700);
  EXPECT_EQ(ModeOf(box.At("a/b")), 0700);
  EXPECT_EQ(ModeOf(path), 0600);
}

TEST(DiskPersistor, LoadLeavesFilesThatDoNotDecodeAsTheyAre) {
  // FakeRecord looks at the first byte alone, so it accepts the cut-off object and rejects the
  // other texts. Load returns no error in either case.
  const char* contents[] = {"", "{\"APIEndpoint\": ", "not json at all", "\xff\xfe garbage"};
  for (const char* content : contents) {
    Sandbox box;
    // Mode 0640 differs from the 0600 of newly created files, so a rewrite that failed to preserve
    // the mode would show even with equal content.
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
  const std::string dir_path = box.Path() + "/locked/config.json";
  // With mode 0 on the directory, the child cannot find out whether a file exists inside. Load
  // must report that as a permission error and not take it for a missing file.
  std::filesystem::create_directories(box.Path() + "/locked");
  ::chmod((box.Path() + "/locked").c_str(), 0);
  // When the test runs as root, the child gives up its privileges and mode 0600 already shuts it
  // out. Otherwise the child is the file's owner, who is only stopped by mode 0. The sandbox
  // itself was opened to 0755 so that the child can reach the file.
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
          // A count of 0 shows that Load gave up before handing the record any bytes.
          if (record.unmarshal_calls_ != 0) return 3;
        }
        return 0;
      },
      /*unprivileged=*/true);
  EXPECT_EQ(result, 0);
  ::chmod(path.c_str(), 0600);
  // The file's mode has been set back by now, since an owner other than root could not read it at
  // mode 0.
  EXPECT_EQ(ReadFile(path), "{\"secret\": 1}");
  EXPECT_EQ(Entries(box.Path()), (std::vector<std::string>{"config.json", "locked"}));
}

TEST(DiskPersistor, LoadReportsADirectoryInPlaceOfTheFile) {
  Sandbox box;
  // The directory has an entry of its own, so that removing or replacing it would be noticed
  // below.
  std::filesystem::create_directories(box.At("config.json/keep"));
  sdk::configuration::DiskPersistor persistor(box.At("config.json"));
  FakeRecord record;
  sdk::errors::Err err = persistor.Load(record);
  ASSERT_NE(err, nullptr);
  EXPECT_NE(err->Text().find("config.json: is a directory"), std::string::npos) << err->Text();
  EXPECT_TRUE(std::filesystem::is_directory(box.At("config.json/keep")));
}

// What lstat says of a path: its type and, for a link, where it points.
std::string Shape(const std::string& path) {
  struct stat st;
  // Because lstat does not follow links, a link loop or a link to a device is described as the
  // link itself. A path whose parent is a regular file counts as "missing" too.
  if (::lstat(path.c_str(), &st) != 0) return "missing";
  if (S_ISLNK(st.st_mode)) return "link to " + std::filesystem::read_symlink(path).string();
  if (S_ISFIFO(st.st_mode)) return "fifo";
  if (S_ISDIR(st.st_mode)) return "directory";
  return "file of " + std::to_string(st.st_size) + " bytes";
}

// A record that decodes as the configuration records do: through sdk::json::Parse.
class JSONRecord : public FakeRecord {
 public:
  // Neither stores the bytes nor counts the call; what matters here is the parser's error, which
  // Load has to pass on.
  sdk::errors::Err Unmarshal(const std::string& bytes) override {
    auto parsed = sdk::json::Parse(bytes);
    return parsed.err;
  }
};

// Only a missing file may be replaced by the defaults: everything else that
// stands at the path is reported and left exactly as it was, without
// blocking.
TEST(DiskPersistor, LoadReportsWhatIsNoMissingFileAndLeavesItAlone) {
  struct Case {
    const char* name;
    std::function<void(const Sandbox&)> make;
    std::string path;   // relative to the sandbox
    std::string error;  // the error's text after the sandbox's path
  };
  // The 20000 levels are far beyond the limit of 512 named in the expected error. The string must
  // outlive the cases, as one of their lambdas refers to it.
  const std::string deep = std::string(20000, '[') + std::string(20000, ']');
  const Case cases[] = {
      {"named pipe", [](const Sandbox& box) { ::mkfifo(box.At("config.json").c_str(), 0600); },
       "config.json", "/config.json: not a regular file"},
      {"link to a device that never ends",
       [](const Sandbox& box) {
         std::filesystem::create_symlink("/dev/zero", box.At("config.json"));
       },
       "config.json", "/config.json: not a regular file"},
      {"loop of symbolic links",
       [](const Sandbox& box) {
         // Relative targets are resolved from the link's own directory, so the two links lead to
         // each other without end.
         std::filesystem::create_symlink("loop2", box.At("config.json"));
         std::filesystem::create_symlink("config.json", box.At("loop2"));
       },
       "config.json", "/config.json: too many levels of symbolic links"},
      {"directory that cannot be made",
       [](const Sandbox& box) { box.Write("home", "a file, not a directory"); },
       "home/.nimbo/config.json", "/home: not a directory"},
      {"content nested too deeply",
       [&](const Sandbox& box) { box.Write("config.json", "{\"Mine\": " + deep + "}"); },
       "config.json", "/config.json: invalid JSON: nested deeper than 512 levels"},
  };
  for (const auto& c : cases) {
    // The child has a time limit because opening a pipe without a writer can block, and reading
    // /dev/zero never reaches an end. A hang thus becomes a failed case.
    Sandbox box;
    c.make(box);
    // For the case below "home" this is "missing", and it has to be "missing" again after Load.
    const std::string before = Shape(box.At(c.path));
    const auto entries = Entries(box.Path());
    const std::string want = box.Path() + c.error;
    // 1: no error, 2: another error, 3: the record was given defaults' bytes
    int result = testing_support::RunInChild(
        [&] {
          sdk::configuration::DiskPersistor persistor(box.At(c.path));
          JSONRecord record;
          sdk::errors::Err err = persistor.Load(record);
          if (!err) return 1;
          // The end of the text is compared, which leaves the words before the path open. The
          // length is checked first because the unsigned subtraction would wrap around for a
          // shorter text.
          if (err->Text().size() < want.size() ||
              err->Text().compare(err->Text().size() - want.size(), want.size(), want) != 0) {
            std::fprintf(stderr, "%s: %s\n", c.name, err->Text().c_str());
            return 2;
          }
          return 0;
        },
        false, /*timeout_seconds=*/10);
    EXPECT_EQ(result, 0) << c.name;
    EXPECT_EQ(Shape(box.At(c.path)), before) << c.name;
    EXPECT_EQ(Entries(box.Path()), entries) << c.name;
  }
}

// A save killed between writing its temporary file and the rename leaves a
// full copy of the file, tokens included; the next save of the same file
// removes such copies and nothing else.
TEST(DiskPersistor, SaveRemovesTheTemporaryFilesOfKilledSaves) {
  Sandbox box;
  const std::string path = box.Write("config.json", "old");
  // Writes a file with token content and, if stale, moves its times back by one hour. Age is what
  // tells an abandoned copy from one that a running save still needs.
  auto make = [&](const std::string& name, bool stale) {
    const std::string file = box.Write(name, "{\"IAMRefreshToken\": \"r\"}");
    if (stale) {
      // The first entry is the access time, the second the modification time.
      const struct timespec an_hour_ago[2] = {{::time(nullptr) - 3600, 0},
                                              {::time(nullptr) - 3600, 0}};
      ::utimensat(AT_FDCWD, file.c_str(), an_hour_ago, AT_SYMLINK_NOFOLLOW);
    }
  };
  make(".config.json.tmp-Ab3xY9", true);   // killed save: removed
  make(".config.json.tmp-Qw8rT2", false);  // a save running now: kept
  make(".other.json.tmp-Ab3xY9", true);    // another file's: kept
  make(".config.json.tmp-Ab3xY9x", true);  // not the pattern: kept
  make("config.json.tmp-Ab3xY9", true);    // not hidden: kept
  // The name fits the pattern, but a directory is not a temporary file of a save.
  std::filesystem::create_directories(box.At(".config.json.tmp-Dir123"));  // kept
  sdk::configuration::DiskPersistor persistor(path);
  FakeRecord record("new");
  ASSERT_EQ(persistor.Save(record), nullptr);
  EXPECT_EQ(ReadFile(path), "new");
  // Compared with the files made above, one entry is gone: the stale copy ending in "Ab3xY9".
  // Names with a leading dot sort before the others.
  EXPECT_EQ(Entries(box.Path()),
            (std::vector<std::string>{".config.json.tmp-Ab3xY9x", ".config.json.tmp-Dir123",
                                      ".config.json.tmp-Qw8rT2", ".other.json.tmp-Ab3xY9",
                                      "config.json", "config.json.tmp-Ab3xY9"}));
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
    // The old text is longer than the new "{}", so overwriting it in place without truncation
    // would leave a tail behind.
    if (c.existing_mode) box.Write("config.json", "old content that is longer", *c.existing_mode);
    sdk::configuration::DiskPersistor persistor(path);
    FakeRecord record("{}");
    ASSERT_EQ(persistor.Save(record), nullptr) << c.name;
    EXPECT_EQ(ReadFile(path), "{}") << c.name;
    EXPECT_EQ(ModeOf(path), c.want_mode) << c.name;
    // A single entry means that the temporary file was renamed or removed.
    EXPECT_EQ(Entries(box.Path()), std::vector<std::string>{"config.json"}) << c.name;
  }
}

TEST(DiskPersistor, SaveDoesNotReplaceAFileThatMayNotBeWritten) {
  Sandbox box;
  ::chmod(box.Path().c_str(), 0777);  // the directory would allow a rename
  const std::string path = box.Write("config.json", "{\"keep\": 1}", 0444);
  // Root may write regardless of mode bits, so the refusal can be observed only in an unprivileged
  // child. Renaming needs rights on the directory alone, hence Save has to honour the file's own
  // mode.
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

TEST(DiskPersistor, SaveReplacesNeitherALinkLoopNorAPipe) {
  Sandbox box;
  std::filesystem::create_symlink("loop2", box.At("config.json"));
  std::filesystem::create_symlink("config.json", box.At("loop2"));
  ::mkfifo(box.At("pipe.json").c_str(), 0600);
  FakeRecord record("new");
  // Save runs in the test process itself here, without a time limit: if it waited for a reader on
  // the pipe, the test would hang.
  sdk::errors::Err loop = sdk::configuration::DiskPersistor(box.At("config.json")).Save(record);
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->Text(), "open " + box.At("config.json") + ": too many levels of symbolic links");
  sdk::errors::Err pipe = sdk::configuration::DiskPersistor(box.At("pipe.json")).Save(record);
  ASSERT_NE(pipe, nullptr);
  EXPECT_EQ(pipe->Text(), "open " + box.At("pipe.json") + ": not a regular file");
  // Both errors must come before any replacement, so the link and the pipe still stand under their
  // names.
  EXPECT_EQ(Shape(box.At("config.json")), "link to loop2");
  EXPECT_EQ(Shape(box.At("pipe.json")), "fifo");
  EXPECT_EQ(Entries(box.Path()), (std::vector<std::string>{"config.json", "loop2", "pipe.json"}));
}

// A symbolic link at the file's place is replaced by the file, which gets
// the new file's mode: what the link points to is neither written nor lends
// its mode (a file others may read would hand them the tokens).
TEST(DiskPersistor, SaveReplacesASymbolicLinkItself) {
  // The second target does not exist, which makes the link a dangling one. Saving through it would
  // create real/missing.json, and the list of entries at the end rules that out.
  for (const char* pointing_to : {"../real/config.json", "../real/missing.json"}) {
    SCOPED_TRACE(pointing_to);
    Sandbox box;
    // The target is readable and writable by everyone, so a mode taken over from it would show as
    // 0666 instead of 0600. The chmod that follows sets this mode independently of the umask.
    const std::string target = box.Write("real/config.json", "old", 0666);
    ::chmod(target.c_str(), 0666);
    std::filesystem::create_directories(box.At("dir"));
    std::filesystem::create_symlink(pointing_to, box.At("dir/config.json"));
    sdk::configuration::DiskPersistor persistor(box.At("dir/config.json"));
    FakeRecord record("new");
    ASSERT_EQ(persistor.Save(record), nullptr);
    // The three bytes are "new"; a link left in place would be described as "link to" instead.
    EXPECT_EQ(Shape(box.At("dir/config.json")), "file of 3 bytes");
    EXPECT_EQ(ReadFile(box.At("dir/config.json")), "new");
    EXPECT_EQ(ModeOf(box.At("dir/config.json")), 0600);
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(ModeOf(target), 0666);
    EXPECT_EQ(Entries(box.At("real")), std::vector<std::string>{"config.json"});
  }
}

TEST(DiskPersistor, AFailedSaveLeavesTheOldFile) {
  Sandbox box;
  const std::string old_content = "{\"IAMToken\": \"Bearer keep-me\"}";
  const std::string path = box.Write("config.json", old_content);

  // The write itself fails: the child may not grow any file beyond 16 bytes.
  int result = testing_support::RunInChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    // Beyond the limit a write raises SIGXFSZ, which would end the process. With the signal
    // ignored, the write returns an error that Save can report. The 4096 bytes of the record
    // exceed the 16 allowed, and the limit dies with the child.
    struct rlimit limit {
      16, 16
    };
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
    sdk::configuration::DiskPersistor persistor(path);
    FakeRecord record(std::string(4096, 'x'));
    sdk::errors::Err err = persistor.Save(record);
    if (!err) return 1;
    // The error has to name the configuration file, not the temporary file that was being written.
    if (err->Text().find("write " + path + ": ") != 0) return 2;
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFile(path), old_content);
  EXPECT_EQ(Entries(box.Path()), std::vector<std::string>{"config.json"}) << "temporary file left";

  // The record cannot be encoded.
  sdk::configuration::DiskPersistor persistor(path);
  FakeRecord record;
  // Encoding fails before there is anything to write, and Save passes the record's error on
  // unchanged.
  record.fail_marshal_ = true;
  sdk::errors::Err err = persistor.Save(record);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Text(), "cannot encode");
  EXPECT_EQ(ReadFile(path), old_content);

  // The directory is gone.
  sdk::configuration::DiskPersistor nowhere(box.At("missing/config.json"));
  // Unlike Load, Save does not create missing directories. Assigning a fresh record clears
  // fail_marshal_, since otherwise the encoding error would hide the one expected here.
  EXPECT_TRUE(sdk::file_helpers::IsNotExist(nowhere.Save(record = FakeRecord())));
}

}  // namespace
