// A program running in the background for the length of a test (a simulator
// or fake service), with its standard output read line by line.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

class Background {
 public:
  // Starts program with args; standard error is passed through.
  static std::unique_ptr<Background> Start(const std::string& program,
                                           const std::vector<std::string>& args);
  ~Background();

  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  // The next line of standard output without its line break; empty when
  // none comes within timeout_ms or the output ended.
  std::string ReadLine(int timeout_ms = 20000);

  // Sends signal and waits up to timeout_ms for the end (then kills it).
  // Returns the exit status, or 128 + the signal that ended it.
  int Stop(int signal, int timeout_ms = 20000);

  pid_t pid() const { return pid_; }

 private:
  Background(pid_t pid, int out) : pid_(pid), out_(out) {}
  pid_t pid_;
  int out_;
  std::string buffer_;
  bool stopped_ = false;
  int status_ = -1;
};

}  // namespace testing_support
