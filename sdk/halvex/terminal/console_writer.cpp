/*
 * Turns UTF-8 stream output into UTF-16 console writes. In translated mode the bytes pass through
 * the translator, which calls back into this object's Text and SetAttributes; otherwise they go
 * straight to Text, which holds back an incomplete character in unfinished_ until later bytes
 * finish it.
 */
#include "sdk/halvex/terminal/console_writer.h"

#include "sdk/common/utf8/utf8.h"

namespace sdk::terminal {

ConsoleStreambuf::ConsoleStreambuf(std::unique_ptr<Console> console, ConsoleEscapes escapes,
                                   std::uint16_t start)
    : console_(std::move(console)), escapes_(escapes), translator_(start, *this) {}

ConsoleStreambuf::int_type ConsoleStreambuf::overflow(int_type c) {
  // An eof argument carries no character; not_eof reports success, as returning eof would mean
  // failure.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  // No put area is ever set, so single-character output arrives here and takes the same path as
  // blocks.
  const char ch = traits_type::to_char_type(c);
  xsputn(&ch, 1);
  return c;
}

std::streamsize ConsoleStreambuf::xsputn(const char* s, std::streamsize n) {
  const std::string_view bytes(s, static_cast<std::size_t>(n));
  if (escapes_ == ConsoleEscapes::kTranslated) {
    translator_.Write(bytes);
  } else {
    Text(bytes);
  }
  return n;
}

void ConsoleStreambuf::Text(std::string_view text) {
  unfinished_.append(text);
  const std::size_t complete = utf8::CompleteLength(unfinished_);
  if (complete == 0) return;
  console_->Write(utf8::ToUtf16(std::string_view(unfinished_).substr(0, complete)));
  unfinished_.erase(0, complete);
}

void ConsoleStreambuf::SetAttributes(std::uint16_t attributes) {
  console_->SetAttributes(attributes);
}

}  // namespace sdk::terminal
