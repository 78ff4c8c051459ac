// What the Windows build hands to the system and takes from it as UTF-16 (the
// environment, the console) and the replacement of a file that another
// program holds open.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "sdk/common/file_helpers/file_helpers.h"
#include "sdk/common/filepath/filepath.h"
#include "sdk/common/system_services/system_services.h"
#include "sdk/common/windows/system.h"
#include "sdk/halvex/terminal/console.h"
#include "tests/support/sandbox.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Sandbox;

// Characters outside every ANSI code page at once: Latin, CJK, and one past
// the first plane.
const std::string kUnicode = "Jos\u00e9 \u65e5\u672c \U0001F310";
const std::wstring kWide = L"Jos\u00e9 \u65e5\u672c \U0001F310";

std::wstring SystemVariable(const wchar_t* name) {
  wchar_t buffer[1024];
  const DWORD length = ::GetEnvironmentVariableW(name, buffer, 1024);
  return length == 0 || length >= 1024 ? L"" : std::wstring(buffer, length);
}

TEST(WideEnvironment, VariablesKeepEveryCharacter) {
  // As the host's environment arrives: set in the system's environment.
  ASSERT_TRUE(::SetEnvironmentVariableW(L"ORBIQ_TEST_WIDE", (L"C:\\" + kWide).c_str()));
  EXPECT_EQ(sdk::system_services::GetEnv("ORBIQ_TEST_WIDE"), "C:\\" + kUnicode);
  // A value longer than a first guess at its size.
  std::wstring long_value(600, L'\u65e5');
  ASSERT_TRUE(::SetEnvironmentVariableW(L"ORBIQ_TEST_WIDE", long_value.c_str()));
  EXPECT_EQ(sdk::system_services::GetEnv("ORBIQ_TEST_WIDE"), sdk::windows::Narrow(long_value));

  // Set by the program: the system and the C library hold the same characters.
  ASSERT_EQ(sdk::system_services::SetEnv("ORBIQ_TEST_WIDE", "D:\\" + kUnicode), 0);
  EXPECT_EQ(SystemVariable(L"ORBIQ_TEST_WIDE"), L"D:\\" + kWide);
  const wchar_t* runtime_copy = ::_wgetenv(L"ORBIQ_TEST_WIDE");
  EXPECT_EQ(runtime_copy != nullptr ? std::wstring(runtime_copy) : L"", L"D:\\" + kWide);

  ASSERT_EQ(sdk::system_services::UnsetEnv("ORBIQ_TEST_WIDE"), 0);
  EXPECT_EQ(::GetEnvironmentVariableW(L"ORBIQ_TEST_WIDE", nullptr, 0), 0u);
  EXPECT_EQ(sdk::system_services::GetEnv("ORBIQ_TEST_WIDE"), "");
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// Opens the file as an editor or a virus scanner does: reading, sharing it
// fully with everyone else.
HANDLE OpenAsAnotherProgram(const std::string& path) {
  return ::CreateFileW(sdk::windows::Widen(path).c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(ReplacingAnOpenFile, WaitsWhileAnotherProgramHoldsItBriefly) {
  Sandbox sandbox;
  const std::string path = sdk::filepath::Join({sandbox.Path(), "config.json"});
  ASSERT_EQ(sdk::file_helpers::WriteFileAtomic(path, "old", 0600), nullptr);
  HANDLE held = OpenAsAnotherProgram(path);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // The other program lets go once the save has written its new file and
  // found the old one held.
  std::thread other([&] {
    for (int i = 0; i < 10000 && Entries(sandbox.Path()).size() < 2; ++i) ::Sleep(1);
    ::Sleep(20);
    ::CloseHandle(held);
  });
  const auto err = sdk::file_helpers::WriteFileAtomic(path, "new", 0600);
  other.join();
  EXPECT_EQ(err, nullptr) << sdk::errors::TextOf(err);
  EXPECT_EQ(sdk::file_helpers::ReadFile(path).value, "new");
  EXPECT_EQ(Entries(sandbox.Path()), std::vector<std::string>{"config.json"});
}

TEST(ReplacingAnOpenFile, FailsWholeWhenTheOtherProgramKeepsIt) {
  Sandbox sandbox;
  const std::string path = sdk::filepath::Join({sandbox.Path(), "config.json"});
  ASSERT_EQ(sdk::file_helpers::WriteFileAtomic(path, "old", 0600), nullptr);
  HANDLE held = OpenAsAnotherProgram(path);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const auto err = sdk::file_helpers::WriteFileAtomic(path, "new", 0600);
  ::CloseHandle(held);
  EXPECT_EQ(sdk::errors::TextOf(err), "rename " + path + ": permission denied");
  EXPECT_EQ(sdk::file_helpers::ReadFile(path).value, "old");
  EXPECT_EQ(Entries(sandbox.Path()), std::vector<std::string>{"config.json"});
}

// A console screen buffer of the test's own, in the given output mode, with
// a descriptor on it as the standard streams have. Needs a console: the
// Console tests run under a pseudo-terminal (WindowsTests.cmake).
class ConsoleBuffer {
 public:
  explicit ConsoleBuffer(DWORD mode) {
    handle_ = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) return;
    ::SetConsoleMode(handle_, mode);
    fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle_), _O_BINARY);
  }
  ~ConsoleBuffer() {
    if (fd_ >= 0) ::_close(fd_);  // closes the handle too
  }

  bool Ready() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  HANDLE Handle() const { return handle_; }
  DWORD Mode() const {
    DWORD mode = 0;
    ::GetConsoleMode(handle_, &mode);
    return mode;
  }

  // The first count cells of the top line: characters and attributes.
  std::wstring Characters(DWORD count) const {
    std::wstring cells(count, L'\0');
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(handle_, cells.data(), count, {0, 0}, &read);
    cells.resize(read);
    return cells;
  }
  std::vector<WORD> Attributes(DWORD count) const {
    std::vector<WORD> cells(count);
    DWORD read = 0;
    ::ReadConsoleOutputAttribute(handle_, cells.data(), count, {0, 0}, &read);
    cells.resize(read);
    return cells;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  int fd_ = -1;
};

constexpr DWORD kPlainMode = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;

TEST(Console, TextShowsAsUnicodeWhateverTheCodePage) {
  for (const DWORD mode : {kPlainMode, kPlainMode | ENABLE_VIRTUAL_TERMINAL_PROCESSING}) {
    ConsoleBuffer console(mode);
    ASSERT_TRUE(console.Ready()) << "no console: run under a pseudo-terminal";
    ASSERT_EQ(console.Mode(), mode);
    auto stream = sdk::terminal::NewStandardStream(console.Fd());
    // A character split across writes arrives whole.
    *stream << "Jos\xc3";
    *stream << "\xa9 \u65e5\u672c|";
    EXPECT_EQ(console.Characters(8), L"Jos\u00e9 \u65e5\u672c|") << "mode " << mode;
  }
}

TEST(Console, ColourCodesBecomeAttributesWithoutVirtualTerminalProcessing) {
  ConsoleBuffer console(kPlainMode);
  ASSERT_TRUE(console.Ready()) << "no console: run under a pseudo-terminal";
  CONSOLE_SCREEN_BUFFER_INFO info{};
  ASSERT_TRUE(::GetConsoleScreenBufferInfo(console.Handle(), &info));
  const WORD start = info.wAttributes;
  auto stream = sdk::terminal::NewStandardStream(console.Fd());
  *stream << "a\x1b[31;1m\u00e9\x1b[0mb";
  EXPECT_EQ(console.Characters(3), L"a\u00e9b");
  const WORD red = static_cast<WORD>((start & 0xfff0) | FOREGROUND_RED | FOREGROUND_INTENSITY);
  EXPECT_EQ(console.Attributes(3), (std::vector<WORD>{start, red, start}));
}

}  // namespace
