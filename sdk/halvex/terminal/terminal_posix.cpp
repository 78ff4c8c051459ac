/*
 * Terminal access through termios and descriptors: the terminal test, the standard output streams
 * and a password read without echo. ReadPassword saves the mode at file level, installs the SIGINT
 * handler, turns echo off, reads up to a line break and then puts mode and handler back. An
 * interrupt in between runs the handler, which restores the saved mode and ends the process with
 * status 2.
 */
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sdk/halvex/terminal/console.h"
#include "sdk/halvex/terminal/streams.h"

namespace sdk::terminal {

namespace {

// What the interrupt handler restores; written before it is installed.
int interrupted_fd = -1;
termios saved_mode{};

// Only async-signal-safe calls are allowed here: _exit, unlike exit, runs no destructors or atexit
// functions in the middle of interrupted code.
extern "C" void RestoreAndExit(int) {
  ::tcsetattr(interrupted_fd, TCSANOW, &saved_mode);
  ::_exit(2);
}

}  // namespace

bool IsTerminal(int fd) {
  return ::isatty(fd) == 1;
}

void PrepareStandardStreams() {}

std::ostream& StandardStream(int fd) {
  if (fd == STDERR_FILENO) {
    static FdOstream err(STDERR_FILENO);
    return err;
  }
  static FdOstream out(STDOUT_FILENO);
  return out;
}

std::unique_ptr<std::ostream> NewStandardStream(int fd) {
  return std::make_unique<FdOstream>(fd);
}

unsigned OutputCodePage() {
  return 0;
}

errors::Result<std::string> ReadPassword(int fd) {
  termios mode{};
  if (::tcgetattr(fd, &mode) != 0) return {{}, errors::New(std::strerror(errno))};

  interrupted_fd = fd;
  saved_mode = mode;
  struct sigaction on_interrupt {};
  struct sigaction previous {};
  on_interrupt.sa_handler = RestoreAndExit;
  sigemptyset(&on_interrupt.sa_mask);
  ::sigaction(SIGINT, &on_interrupt, &previous);

  termios quiet = mode;
  quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
  // ICANON lets the user edit the hidden line before it is delivered, ISIG makes Ctrl+C raise
  // SIGINT, and ICRNL turns the Enter key's CR into the '\n' that ends the loop.
  quiet.c_lflag |= ICANON | ISIG;
  quiet.c_iflag |= ICRNL;
  ::tcsetattr(fd, TCSANOW, &quiet);

  std::string line;
  errors::Err err;
  while (true) {
    char c;
    ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errors::New(std::strerror(errno));
      break;
    }
    if (n == 0) {
      // Input that ends after some characters still counts as an answer.
      if (line.empty()) err = ErrEOF;
      break;
    }
    if (c == '\n') break;
    if (c != '\r') line += c;
  }

  ::tcsetattr(fd, TCSANOW, &mode);
  ::sigaction(SIGINT, &previous, nullptr);
  if (err) return {{}, err};
  return {line, nullptr};
}

}  // namespace sdk::terminal
