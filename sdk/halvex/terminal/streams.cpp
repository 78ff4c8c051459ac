/*
 * Byte input from a descriptor or a fixed string, and output that goes to a descriptor with no
 * buffer between. Both readers report the end of the input as a count of 0 with ErrEOF, so a
 * caller can treat them alike. Output and ErrOutput look up their stream at the first call and
 * keep the pointer in a slot for later calls.
 */
#include "sdk/halvex/terminal/streams.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "sdk/common/system_services/system_services.h"
#include "sdk/halvex/terminal/console.h"

namespace sdk::terminal {

const errors::Err ErrEOF = errors::New("EOF");

errors::Result<std::size_t> FdReader::Read(char* buffer, std::size_t size) {
  const std::ptrdiff_t n = system_services::ReadFd(fd_, buffer, size);
  if (n > 0) return {static_cast<std::size_t>(n), nullptr};
  if (n == 0) return {0, ErrEOF};
  return {0, errors::New(std::strerror(errno))};
}

errors::Result<std::size_t> StringReader::Read(char* buffer, std::size_t size) {
  if (pos_ >= text_.size()) return {0, ErrEOF};
  // With 10 bytes of text, pos_ at 8 and size 4, n is 2; the next call finds pos_ at 10 and
  // returns ErrEOF.
  std::size_t n = std::min(size, text_.size() - pos_);
  std::memcpy(buffer, text_.data() + pos_, n);
  pos_ += n;
  return {n, nullptr};
}

// No put area is ever set, so a single character put on the stream lands here and is written at
// once.
FdStreambuf::int_type FdStreambuf::overflow(int_type c) {
  // An eof argument carries no character to write; not_eof turns it into a value that the caller
  // reads as success.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  char ch = traits_type::to_char_type(c);
  xsputn(&ch, 1);
  return c;
}

std::streamsize FdStreambuf::xsputn(const char* s, std::streamsize n) {
  // A failure is ignored: the caller cannot do better.
  system_services::WriteFd(fd_, std::string_view(s, static_cast<std::size_t>(n)));
  return n;
}

namespace {

std::ostream*& OutputSlot() {
  static std::ostream* stream = nullptr;
  return stream;
}

std::ostream*& ErrOutputSlot() {
  static std::ostream* stream = nullptr;
  return stream;
}

}  // namespace

std::ostream& Output() {
  if (OutputSlot() == nullptr) {
    OutputSlot() = &StandardStream(system_services::kStandardOutput);
  }
  return *OutputSlot();
}

std::ostream& ErrOutput() {
  if (ErrOutputSlot() == nullptr) {
    ErrOutputSlot() = &StandardStream(system_services::kStandardError);
  }
  return *ErrOutputSlot();
}

}  // namespace sdk::terminal
