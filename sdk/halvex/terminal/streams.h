// The streams the UI reads answers from and writes to.
#pragma once

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>

#include "sdk/common/errors/error.h"

namespace sdk::terminal {

// The error of a read at the end of the input.
extern const errors::Err ErrEOF;

// Where prompts read answers from.
class Reader {
 public:
  virtual ~Reader() = default;
  // Reads up to size bytes; at the end of the input, ErrEOF.
  virtual errors::Result<std::size_t> Read(char* buffer, std::size_t size) = 0;
  // The open file of the process behind the reader, -1 when there is none.
  virtual int Fd() const { return -1; }
};

// A reader on a file descriptor of the process.
class FdReader : public Reader {
 public:
  explicit FdReader(int fd) : fd_(fd) {}
  errors::Result<std::size_t> Read(char* buffer, std::size_t size) override;
  int Fd() const override { return fd_; }

 private:
  int fd_;
};

// A reader over a fixed text.
class StringReader : public Reader {
 public:
  explicit StringReader(std::string text) : text_(std::move(text)) {}
  errors::Result<std::size_t> Read(char* buffer, std::size_t size) override;

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

// An output stream that passes everything straight to a file descriptor,
// without buffering; write errors are ignored.
class FdStreambuf : public std::streambuf {
 public:
  explicit FdStreambuf(int fd) : fd_(fd) {}

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;

 private:
  int fd_;
};

class FdOstream : public std::ostream {
 public:
  explicit FdOstream(int fd) : std::ostream(nullptr), buffer_(fd) { rdbuf(&buffer_); }

 private:
  FdStreambuf buffer_;
};

// Standard output and standard error as the UI writes to them; set by Init.
std::ostream& Output();
std::ostream& ErrOutput();

}  // namespace sdk::terminal
