// Runs a piece of test code in a child process whose standard streams are a
// new pseudo-terminal, so that terminal behaviour (echo, Ctrl+C, colour on a
// console) is observed rather than guessed. Every wait is bounded.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>

namespace testing_support {

struct PtyProcess {
  pid_t pid = -1;
  int master = -1;  // the terminal's other side: what the user types and sees
};

// body's result is the child's exit status.
PtyProcess StartInPty(const std::function<int()>& body);

// Everything the child wrote until marker appeared, or until timeout_ms passed
// or the child closed the terminal.
std::string ReadUntil(int master, const std::string& marker, int timeout_ms = 10000);

// Waits until the terminal's local flags satisfy wanted; false after timeout_ms.
bool WaitForMode(int master, const std::function<bool(const termios&)>& wanted,
                 int timeout_ms = 10000);

// The child's exit status (128 + signal when killed); the child is killed
// when it has not ended after timeout_ms.
int WaitForExit(pid_t pid, int timeout_ms = 10000);

}  // namespace testing_support
