#include "sdk/halvex/trace/trace.h"

#include <re2/re2.h>

#include <cstdarg>
#include <cstring>
#include <functional>
#include <mutex>

#include "sdk/common/file_helpers/file_helpers.h"
#include "sdk/common/strconv/strconv.h"
#include "sdk/common/system_services/system_services.h"
#include "sdk/halvex/terminal/console.h"
#include "sdk/halvex/terminal/printable.h"
#include "sdk/halvex/terminal/streams.h"
#include "sdk/i18n/i18n.h"

namespace sdk::trace {

std::shared_ptr<Printer> Logger = std::make_shared<NullLogger>();

namespace {

const char* const privateDataPlaceholder = "[PRIVATE DATA HIDDEN]";

// The working logger: records on a file descriptor, closed by Close when the
// logger owns it.
class loggerImpl : public PrinterCloser {
 public:
  loggerImpl(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~loggerImpl() override {
    if (owned_ && fd_ >= 0) system_services::CloseFd(fd_);
  }

  errors::Err Close() override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!owned_ || fd_ < 0) return nullptr;
    int fd = fd_;
    fd_ = -1;
    if (const int code = system_services::CloseFd(fd)) {
      return errors::New(std::string("close: ") + std::strerror(code));
    }
    return nullptr;
  }

 protected:
  void Output(std::string text) override {
    if (text.empty() || text.back() != '\n') text += '\n';
    std::lock_guard<std::mutex> lock(mutex_);
    if (fd_ >= 0) system_services::WriteFd(fd_, text);  // errors while tracing are ignored
  }

 private:
  std::mutex mutex_;
  int fd_;
  bool owned_;
};

// The trace on the error output, through the writer every other message
// takes (on a Windows console the one that writes UTF-16 and turns colour
// codes into attributes). On a terminal the answers' control characters are
// shown as the escapes of the table output, so that a hostile service
// cannot clear the screen or forge a line; the ends of the dump's lines (CR
// LF) and this program's colour codes stay as they are.
class streamLogger : public PrinterCloser {
 public:
  streamLogger(std::ostream& out, bool terminal) : out_(out), terminal_(terminal) {}

  errors::Err Close() override { return nullptr; }

 protected:
  void Output(std::string text) override {
    if (terminal_) text = ForTerminal(text, &terminal::PrintableKeepingColors);
    Write(std::move(text));
  }

  void OutputDump(const std::string& head, const std::string& dump) override {
    if (!terminal_) return Write(head + dump);
    Write(ForTerminal(head, &terminal::PrintableKeepingColors) +
          ForTerminal(dump, &terminal::Printable));
  }

 private:
  void Write(std::string text) {
    if (text.empty() || text.back() != '\n') text += '\n';
    std::lock_guard<std::mutex> lock(mutex_);
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));  // errors are ignored
    out_.flush();
  }

  // Each line escaped by printable; the CR LF pairs that end the lines stay.
  static std::string ForTerminal(std::string_view text,
                                 std::string (*printable)(std::string_view)) {
    std::string out;
    out.reserve(text.size());
    for (;;) {
      const std::size_t line_end = text.find("\r\n");
      out += printable(text.substr(0, line_end));
      if (line_end == std::string_view::npos) return out;
      out += "\r\n";
      text.remove_prefix(line_end + 2);
    }
  }

  std::mutex mutex_;
  std::ostream& out_;
  bool terminal_;
};

}  // namespace

void Printer::Printf(const char* format, ...) {
  if (Silent()) return;
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  Output(std::move(text));
}

std::shared_ptr<Printer> NewLogger(std::string_view value) {
  const std::string lower = strconv::LowerASCII(value);
  if (lower.empty() || lower == "false") return std::make_shared<NullLogger>();
  if (lower == "true") return NewStdLogger();
  return NewFileLogger(std::string(value));
}

std::shared_ptr<PrinterCloser> NewStdLogger() {
  return std::make_shared<streamLogger>(terminal::ErrOutput(),
                                        terminal::IsTerminal(system_services::kStandardError));
}

std::shared_ptr<PrinterCloser> NewFileLogger(const std::string& path) {
  auto opened = file_helpers::OpenForAppend(path, 0600);
  if (opened.ok()) return std::make_shared<loggerImpl>(opened.value, true);
  const std::string why = opened.err->Text();
  auto logger = NewStdLogger();
  logger->Print(i18n::T("An error occurred when creating log file '{{.Path}}':\n{{.Error}}\n\n",
                        {{"Path", path}, {"Error", why}}));
  return logger;
}

std::string Sanitize(std::string_view text) {
  static const RE2 headers(R"re((?m)^(Authorization|X-Auth\S*): .*)re");
  static const RE2 parameters(R"re((?i)(password|token|apikey|passcode)=[^&]*(&|$))re");
  static const RE2 members(R"re((?i)"([^"]*(password|token|apikey)[^"_]*)":\s*"[^\,]*")re");
  std::string out(text);
  RE2::GlobalReplace(&out, headers, std::string("\\1: ") + privateDataPlaceholder);
  RE2::GlobalReplace(&out, parameters, std::string("\\1=") + privateDataPlaceholder + "\\2");
  RE2::GlobalReplace(&out, members, std::string("\"\\1\":\"") + privateDataPlaceholder + "\"");
  return out;
}

}  // namespace sdk::trace
