// Output to a console, which takes text as UTF-16 whatever its code page (a
// Windows console): the UTF-8 that the program writes is converted on the
// way, and colour codes become text attributes where the console does not
// interpret them itself.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "sdk/halvex/terminal/console_attributes.h"

namespace sdk::terminal {

// A console as the writer sees it.
class Console {
 public:
  virtual ~Console() = default;
  virtual void Write(std::u16string_view text) = 0;
  virtual void SetAttributes(std::uint16_t attributes) = 0;
};

// How the console treats ANSI escape sequences.
enum class ConsoleEscapes {
  kInterpreted,  // virtual-terminal mode: they pass as text
  kTranslated,   // SGR codes become attributes, other sequences are dropped
};

// A stream buffer over a console. A character split across writes waits for
// its last byte; bytes that are no UTF-8 show as U+FFFD.
class ConsoleStreambuf : public std::streambuf, private AttributeSink {
 public:
  // start is the console's attributes when the program began: what a reset
  // restores when the codes are translated.
  ConsoleStreambuf(std::unique_ptr<Console> console, ConsoleEscapes escapes, std::uint16_t start);

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;

 private:
  void Text(std::string_view text) override;
  void SetAttributes(std::uint16_t attributes) override;

  std::unique_ptr<Console> console_;
  ConsoleEscapes escapes_;
  SgrTranslator translator_;
  std::string unfinished_;  // the first bytes of a character
};

class ConsoleOstream : public std::ostream {
 public:
  ConsoleOstream(std::unique_ptr<Console> console, ConsoleEscapes escapes, std::uint16_t start)
      : std::ostream(nullptr), buffer_(std::move(console), escapes, start) {
    rdbuf(&buffer_);
  }

 private:
  ConsoleStreambuf buffer_;
};

}  // namespace sdk::terminal
