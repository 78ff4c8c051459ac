/*
 * Runs a child program with its standard output on a pipe, from which ReadLine collects chunks in
 * a buffer and hands out one line at a time. Stop signals the child, polls for its end and keeps
 * the status for later calls. The destructor also goes through Stop, so a child is ended and
 * reaped along with its object.
 */
#include "tests/support/background.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>

namespace testing_support {
namespace {

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::unique_ptr<Background> Background::Start(const std::string& program,
                                              const std::vector<std::string>& args) {
  int out[2];
  // Close-on-exec keeps the pipe ends out of the new program; the copy dup2 makes on descriptor 1
  // stays open.
  if (::pipe2(out, O_CLOEXEC) != 0) return nullptr;
  std::vector<std::string> argv_strings{program};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(out[0]);
    ::close(out[1]);
    return nullptr;
  }
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::execv(program.c_str(), argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and stream buffers inherited
    // from the parent.
    _exit(127);
  }
  ::close(out[1]);
  return std::unique_ptr<Background>(new Background(pid, out[0]));
}

std::string Background::ReadLine(int timeout_ms) {
  const std::int64_t deadline = NowMs() + timeout_ms;
  while (true) {
    const auto nl = buffer_.find('\n');
    if (nl != std::string::npos) {
      std::string line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return line;
    }
    const std::int64_t left = deadline - NowMs();
    if (left <= 0 || out_ < 0) return "";
    pollfd fd{out_, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the deadline check, after another look at the
    // buffer.
    if (::poll(&fd, 1, static_cast<int>(left)) <= 0) continue;
    char chunk[4096];
    const ssize_t n = ::read(out_, chunk, sizeof chunk);
    if (n <= 0) {
      ::close(out_);
      out_ = -1;
      return "";
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

int Background::Stop(int signal, int timeout_ms) {
  // Once reaped, the pid may belong to another process and must not be signalled again.
  if (stopped_) return status_;
  ::kill(pid_, signal);
  const std::int64_t deadline = NowMs() + timeout_ms;
  int status = 0;
  pid_t done = 0;
  while ((done = ::waitpid(pid_, &status, WNOHANG)) == 0 && NowMs() < deadline) {
    timespec pause{0, 10 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
  if (done == 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
  }
  stopped_ = true;
  // An end by SIGTERM gives 128 + 15 = 143, one by SIGKILL 137.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return status_;
}

Background::~Background() {
  Stop(SIGTERM);
  if (out_ >= 0) ::close(out_);
}

}  // namespace testing_support
