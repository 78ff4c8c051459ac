/*
 * Console access through the Windows API: streams that suit what a descriptor is connected to, the
 * terminal test, and a password read without echo. NewStandardStream picks plain bytes for files
 * and pipes, and a ConsoleOstream over WindowsConsole for a console; StandardStream keeps one such
 * stream each for output and errors. ReadPassword saves the console mode at file level before it
 * registers the control handler and turns echo off, and undoes both after the read, so that Ctrl+C
 * meanwhile can restore the mode before the process ends.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <memory>
#include <string>

#include "sdk/common/windows/system.h"
#include "sdk/halvex/terminal/console.h"
#include "sdk/halvex/terminal/console_writer.h"
#include "sdk/halvex/terminal/streams.h"

namespace sdk::terminal {

namespace {

HANDLE HandleOf(int fd) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

// GetConsoleMode succeeds only on a console handle, so its result doubles as the test for a
// console; a redirected descriptor fails it.
bool ConsoleMode(HANDLE handle, DWORD& mode) {
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && ::GetConsoleMode(handle, &mode);
}

std::string SystemErrorText(DWORD code) {
  wchar_t* text = nullptr;
  DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out = length > 0 ? windows::Narrow(std::wstring_view(text, length)) : "";
  ::LocalFree(text);
  // System messages end in a full stop and a line break, which would look wrong inside a longer
  // message: "Access is denied.\r\n" becomes "Access is denied". A code without a message, say
  // 99999, gives "error 99999".
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.')) {
    out.pop_back();
  }
  return out.empty() ? "error " + std::to_string(code) : out;
}

// The standard handle's console: text goes in as UTF-16, so it shows the
// same whatever the console's code page.
class WindowsConsole : public Console {
 public:
  explicit WindowsConsole(HANDLE console) : console_(console) {}

  void Write(std::u16string_view text) override {
    const auto* data = reinterpret_cast<const wchar_t*>(text.data());
    std::size_t left = text.size();
    while (left > 0) {
      // Long text goes out in pieces: 20000 units without surrogates leave as 8192, 8192 and 3616.
      DWORD chunk = left > 8192 ? 8192 : static_cast<DWORD>(left);
      // A surrogate pair goes to the console in one piece.
      if (chunk < left && data[chunk - 1] >= 0xD800 && data[chunk - 1] <= 0xDBFF) --chunk;
      DWORD written = 0;
      // A write that fails or makes no progress ends the loop and drops the rest, as retrying
      // could spin forever. A partial write is fine, since the next piece starts after the units
      // written.
      if (!::WriteConsoleW(console_, data, chunk, &written, nullptr) || written == 0) break;
      data += written;
      left -= written;
    }
  }

  void SetAttributes(std::uint16_t attributes) override {
    ::SetConsoleTextAttribute(console_, attributes);
  }

 private:
  HANDLE console_;
};

// What the interrupt handler restores; written before it is installed.
HANDLE interrupted_console = nullptr;
DWORD saved_mode = 0;

BOOL WINAPI RestoreAndExit(DWORD event) {
  // FALSE hands other events, such as closing the window, on to the next handler.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  ::SetConsoleMode(interrupted_console, saved_mode);
  ::TerminateProcess(::GetCurrentProcess(), 2);
  return TRUE;
}

}  // namespace

std::unique_ptr<std::ostream> NewStandardStream(int fd) {
  // Files and pipes get the bytes unchanged.
  HANDLE handle = HandleOf(fd);
  DWORD mode = 0;
  if (!ConsoleMode(handle, mode)) return std::make_unique<FdOstream>(fd);
  // With this mode on, the console interprets escape codes itself. Otherwise the stream is told to
  // translate them, and gets the console's present attributes.
  if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) {
    return std::make_unique<ConsoleOstream>(std::make_unique<WindowsConsole>(handle),
                                            ConsoleEscapes::kInterpreted, 0);
  }
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(handle, &info)) return std::make_unique<FdOstream>(fd);
  return std::make_unique<ConsoleOstream>(std::make_unique<WindowsConsole>(handle),
                                          ConsoleEscapes::kTranslated, info.wAttributes);
}

bool IsTerminal(int fd) {
  DWORD mode = 0;
  return ConsoleMode(HandleOf(fd), mode);
}

void PrepareStandardStreams() {
  // In text mode the C runtime would write each '\n' as "\r\n" and take Ctrl+Z in the input for
  // its end.
  for (int fd : {0, 1, 2}) ::_setmode(fd, _O_BINARY);
}

std::ostream& StandardStream(int fd) {
  // Built once for the process and kept until it ends.
  if (fd == 2) {
    // The pointer is released, so no destructor runs at exit and code that runs late in shutdown
    // can still write to the stream.
    static std::ostream* err = NewStandardStream(2).release();
    return *err;
  }
  static std::ostream* out = NewStandardStream(1).release();
  return *out;
}

unsigned OutputCodePage() {
  return ::GetConsoleOutputCP();
}

errors::Result<std::string> ReadPassword(int fd) {
  HANDLE console = HandleOf(fd);
  DWORD mode = 0;
  if (console == INVALID_HANDLE_VALUE || console == nullptr || !::GetConsoleMode(console, &mode)) {
    return {{}, errors::New(SystemErrorText(::GetLastError()))};
  }

  interrupted_console = console;
  saved_mode = mode;
  ::SetConsoleCtrlHandler(RestoreAndExit, TRUE);
  // Line input makes ReadConsoleW wait for Enter and lets the user edit; processed input turns
  // Ctrl+C into an event for RestoreAndExit instead of a character in the password.
  DWORD quiet =
      (mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT;
  ::SetConsoleMode(console, quiet);

  // The console gives UTF-16 whatever its code page; the line goes back as
  // UTF-8.
  std::wstring line;
  errors::Err err;
  bool done = false;
  // A line may need several reads: 300 characters with CR and LF arrive as 256 and then 46 units,
  // and the LF in the second ends the loop.
  while (!done) {
    wchar_t buffer[256];
    DWORD n = 0;
    if (!::ReadConsoleW(console, buffer, 256, &n, nullptr)) {
      err = errors::New(SystemErrorText(::GetLastError()));
      break;
    }
    if (n == 0) {
      if (line.empty()) err = ErrEOF;
      break;
    }
    for (DWORD i = 0; i < n; ++i) {
      if (buffer[i] == L'\n') {
        done = true;
        break;
      }
      // Ctrl+Z is the console's end of input.
      if (buffer[i] == 0x1a) {
        // "abc" followed by Ctrl+Z returns "abc"; Ctrl+Z on an empty line is ErrEOF.
        if (line.empty()) err = ErrEOF;
        done = true;
        break;
      }
      if (buffer[i] != L'\r') line += buffer[i];
    }
  }

  ::SetConsoleMode(console, mode);
  ::SetConsoleCtrlHandler(RestoreAndExit, FALSE);
  if (err) return {{}, err};
  // Converted only when the line is whole, because a surrogate pair may be split between two
  // reads.
  return {windows::Narrow(line), nullptr};
}

}  // namespace sdk::terminal
