#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <string>

#include "sdk/common/windows/system.h"
#include "sdk/halvex/terminal/console.h"
#include "sdk/halvex/terminal/console_attributes.h"
#include "sdk/halvex/terminal/streams.h"

namespace sdk::terminal {

namespace {

HANDLE HandleOf(int fd) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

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
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.')) {
    out.pop_back();
  }
  return out.empty() ? "error " + std::to_string(code) : out;
}

// How many bytes at the end of text start a UTF-8 sequence that the next
// write completes.
std::size_t IncompleteTail(std::string_view text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xc0) != 0x80) {
      std::size_t needed = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 1;
      return needed > back ? back : 0;
    }
  }
  return 0;
}

// Writes to a console that does not interpret ANSI sequences: text as UTF-16
// (so UTF-8 shows whatever the console's code page), colour codes as text
// attributes.
class ConsoleWriter : public AttributeSink {
 public:
  explicit ConsoleWriter(HANDLE console) : console_(console) {}

  void Text(std::string_view text) override {
    carry_.append(text);
    const std::size_t complete = carry_.size() - IncompleteTail(carry_);
    std::wstring wide = windows::Widen(std::string_view(carry_).substr(0, complete));
    carry_.erase(0, complete);
    const wchar_t* data = wide.data();
    std::size_t left = wide.size();
    while (left > 0) {
      DWORD written = 0;
      const DWORD chunk = left > 8192 ? 8192 : static_cast<DWORD>(left);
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
  std::string carry_;
};

class ConsoleStreambuf : public std::streambuf {
 public:
  ConsoleStreambuf(HANDLE console, std::uint16_t start)
      : writer_(console), translator_(start, writer_) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    char ch = traits_type::to_char_type(c);
    xsputn(&ch, 1);
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    translator_.Write(std::string_view(s, static_cast<std::size_t>(n)));
    return n;
  }

 private:
  ConsoleWriter writer_;
  SgrTranslator translator_;
};

class ConsoleOstream : public std::ostream {
 public:
  ConsoleOstream(HANDLE console, std::uint16_t start)
      : std::ostream(nullptr), buffer_(console, start) {
    rdbuf(&buffer_);
  }

 private:
  ConsoleStreambuf buffer_;
};

// The console-aware stream for fd, or the descriptor itself.
std::ostream* NewStandardStream(int fd) {
  HANDLE handle = HandleOf(fd);
  DWORD mode = 0;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (ConsoleMode(handle, mode) && !(mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) &&
      ::GetConsoleScreenBufferInfo(handle, &info)) {
    return new ConsoleOstream(handle, info.wAttributes);
  }
  return new FdOstream(fd);
}

// What the interrupt handler restores; written before it is installed.
HANDLE interrupted_console = nullptr;
DWORD saved_mode = 0;

BOOL WINAPI RestoreAndExit(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  ::SetConsoleMode(interrupted_console, saved_mode);
  ::TerminateProcess(::GetCurrentProcess(), 2);
  return TRUE;
}

}  // namespace

bool IsTerminal(int fd) {
  DWORD mode = 0;
  return ConsoleMode(HandleOf(fd), mode);
}

void PrepareStandardStreams() {
  for (int fd : {0, 1, 2}) ::_setmode(fd, _O_BINARY);
}

std::ostream& StandardStream(int fd) {
  // Built once for the process and kept until it ends.
  if (fd == 2) {
    static std::ostream* err = NewStandardStream(2);
    return *err;
  }
  static std::ostream* out = NewStandardStream(1);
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
  DWORD quiet =
      (mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT;
  ::SetConsoleMode(console, quiet);

  // The console gives UTF-16 whatever its code page; the line goes back as
  // UTF-8.
  std::wstring line;
  errors::Err err;
  bool done = false;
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
  return {windows::Narrow(line), nullptr};
}

}  // namespace sdk::terminal
