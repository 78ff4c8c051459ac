// A tgsim running on a free port of 127.0.0.1 for the length of a test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/background.h"

namespace testing_support {

struct RunningTgsim {
  std::unique_ptr<Background> process;
  std::string url;  // http://127.0.0.1:PORT (https:// with --tls); empty when it did not start
  int port = 0;
};

// Starts the simulator at program with --port 0 and args, and reads its
// address from the start-up line.
RunningTgsim StartTgsim(const std::string& program, std::vector<std::string> args = {});

}  // namespace testing_support
