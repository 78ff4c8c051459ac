// The trace logger: silent unless the user turns tracing on, then every HTTP
// exchange is written to standard error or appended to a file, with
// credentials masked by Sanitize.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "sdk/common/errors/error.h"

namespace sdk::trace {

namespace detail {

template <class T>
constexpr bool kIsText = std::is_convertible_v<const T&, std::string_view>;

template <class T>
std::string Format(const T& value) {
  if constexpr (kIsText<T>) {
    return std::string(std::string_view(value));
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? "true" : "false";
  } else {
    std::ostringstream out;
    out << value;
    return out.str();
  }
}

}  // namespace detail

// A trace logger. Every call writes one record, ending in a line break (one is
// added when the text lacks it), in one piece.
class Printer {
 public:
  virtual ~Printer() = default;

  // The values one after the other, with a blank between two values when
  // neither is a text.
  template <class... Values>
  void Print(const Values&... values) {
    if (Silent()) return;
    std::string text;
    bool previous_text = true;
    bool first = true;
    (
        [&](const auto& value) {
          using T = std::decay_t<decltype(value)>;
          bool is_text = detail::kIsText<T>;
          if (!first && !is_text && !previous_text) text += ' ';
          text += detail::Format(value);
          previous_text = is_text;
          first = false;
        }(values),
        ...);
    Output(text);
  }

  // The format expanded printf-style.
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // The values separated by blanks.
  template <class... Values>
  void Println(const Values&... values) {
    if (Silent()) return;
    std::string text;
    bool first = true;
    ((text += (first ? "" : " ") + detail::Format(values), first = false), ...);
    Output(text + "\n");
  }

  // One record of the HTTP dump: head is this program's own text (its
  // colour codes included), dump the exchange as sent and received, from
  // outside, whose every control character a terminal shows as an escape,
  // whatever sequence it starts.
  void PrintDump(const std::string& head, const std::string& dump) { OutputDump(head, dump); }

  // A logger that writes nothing: its records are not even made (a record
  // may quote a whole answer).
  virtual bool Silent() const { return false; }

 protected:
  virtual void Output(std::string text) = 0;
  virtual void OutputDump(const std::string& head, const std::string& dump) { Output(head + dump); }
};

class PrinterCloser : public Printer {
 public:
  virtual errors::Err Close() = 0;
};

// A logger that writes nothing.
class NullLogger : public Printer {
 public:
  bool Silent() const override { return true; }

 protected:
  void Output(std::string) override {}
};

// The process-wide logger; a NullLogger until the command run chooses one
// from the trace setting.
extern std::shared_ptr<Printer> Logger;

// From the trace setting (any letter case): "" or "false" -> a NullLogger,
// "true" -> standard error, anything else -> that file.
std::shared_ptr<Printer> NewLogger(std::string_view value);

// A logger on standard error, through the terminal's error output
// (terminal::ErrOutput). When standard error is a terminal, control
// characters in the records are shown as visible escapes
// (terminal::PrintableKeepingColors, and terminal::Printable for the dumped
// exchanges, so that a body cannot pass as this program's own colours; a CR
// before a line feed, which ends the dump's lines, is kept).
std::shared_ptr<PrinterCloser> NewStdLogger();

// A logger appending to the file at path, created with permission 0600 when
// missing; the records go to the file byte for byte. When the file cannot be
// opened, or is no regular file (a pipe nobody reads would block the run), a
// logger on standard error that has already said so.
std::shared_ptr<PrinterCloser> NewFileLogger(const std::string& path);

// The text with credentials replaced by "[PRIVATE DATA HIDDEN]".
std::string Sanitize(std::string_view text);

}  // namespace sdk::trace
