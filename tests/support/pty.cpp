/*
 * Forks a child onto a new pseudo-terminal and lets the parent follow it from the master side:
 * collect output up to a marker, poll the terminal modes, then reap it by pid. Each wait fixes a
 * steady-clock deadline once, so its retries share one time budget.
 */
#include "tests/support/pty.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as waiting forever.
int MillisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

PtyProcess StartInPty(const std::function<int()>& body) {
  PtyProcess process;
  process.pid = ::forkpty(&process.master, nullptr, nullptr, nullptr);
  if (process.pid < 0) throw std::runtime_error(std::strerror(errno));
  if (process.pid == 0) {
    // The _exit that follows skips the exit handlers and stdio flushing inherited from the parent,
    // so body must flush its own buffered output.
    int status = body();
    ::_exit(status);
  }
  return process;
}

std::string ReadUntil(int master, const std::string& marker, int timeout_ms) {
  std::string seen;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  // Searching all the text so far finds a marker split across two reads. The result can run on
  // past the marker.
  while (seen.find(marker) == std::string::npos) {
    pollfd fd = {master, POLLIN, 0};
    int ready = ::poll(&fd, 1, MillisecondsLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[4096];
    ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO once the child has closed the terminal
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  return seen;
}

bool WaitForMode(int master, const std::function<bool(const termios&)>& wanted, int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    termios mode{};
    if (::tcgetattr(master, &mode) == 0 && wanted(mode)) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

int WaitForExit(pid_t pid, int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  int status = 0;
  while (true) {
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    // There is no such child to wait for, for instance because it was already reaped.
    if (done < 0 && errno != EINTR) return -1;
    // The second waitpid blocks until the killed child is reaped, so no zombie stays; SIGKILL then
    // yields 137.
    if (Clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace testing_support
