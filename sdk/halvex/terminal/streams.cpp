#include "sdk/halvex/terminal/streams.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sdk/halvex/terminal/console.h"

namespace sdk::terminal {

const errors::Err ErrEOF = errors::New("EOF");

errors::Result<std::size_t> FdReader::Read(char* buffer, std::size_t size) {
  while (true) {
    ssize_t n = ::read(fd_, buffer, size);
    if (n > 0) return {static_cast<std::size_t>(n), nullptr};
    if (n == 0) return {0, ErrEOF};
    if (errno != EINTR) return {0, errors::New(std::strerror(errno))};
  }
}

errors::Result<std::size_t> StringReader::Read(char* buffer, std::size_t size) {
  if (pos_ >= text_.size()) return {0, ErrEOF};
  std::size_t n = std::min(size, text_.size() - pos_);
  std::memcpy(buffer, text_.data() + pos_, n);
  pos_ += n;
  return {n, nullptr};
}

FdStreambuf::int_type FdStreambuf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  char ch = traits_type::to_char_type(c);
  xsputn(&ch, 1);
  return c;
}

std::streamsize FdStreambuf::xsputn(const char* s, std::streamsize n) {
  std::streamsize left = n;
  while (left > 0) {
    ssize_t written = ::write(fd_, s, static_cast<std::size_t>(left));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;  // ignored: the caller cannot do better
    s += written;
    left -= written;
  }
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
    OutputSlot() = &StandardStream(STDOUT_FILENO);
  }
  return *OutputSlot();
}

std::ostream& ErrOutput() {
  if (ErrOutputSlot() == nullptr) {
    ErrOutputSlot() = &StandardStream(STDERR_FILENO);
  }
  return *ErrOutputSlot();
}

}  // namespace sdk::terminal
