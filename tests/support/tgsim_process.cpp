/*
 * Turns a child process's first line into a URL and port; on an early return both stay unset.
 */
#include "tests/support/tgsim_process.h"

#include <cstdlib>

namespace testing_support {

RunningTgsim StartTgsim(const std::string& program, std::vector<std::string> args) {
  args.insert(args.begin(), {"--port", "0"});
  RunningTgsim sim;
  sim.process = Background::Start(program, args);
  if (!sim.process) return sim;
  const std::string line = sim.process->ReadLine();
  const std::string prefix = "tgsim listening on ";
  if (line.rfind(prefix, 0) != 0) return sim;
  const std::string url = line.substr(prefix.size());
  // The last colon is the port's; the first belongs to the scheme.
  const auto colon = url.rfind(':');
  if (colon == std::string::npos) return sim;
  const int port = std::atoi(url.c_str() + colon + 1);
  if (port <= 0) return sim;
  sim.url = url;
  sim.port = port;
  return sim;
}

}  // namespace testing_support
