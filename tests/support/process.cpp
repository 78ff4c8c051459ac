/*
 * Launches a child with fork and execve, feeds its standard input while draining its output and
 * error through one poll loop, then reaps it and turns the wait status into one number. The
 * environment and argument arrays are built before the fork, which leaves the child just the
 * redirections, the directory change and the exec. RunOrbiq takes the same path with the program
 * picked by OrbiqPath.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "sdk/common/system_services/system_services.h"

extern char** environ;

namespace testing_support {

namespace {

// Close-on-exec keeps the parent's pipe ends out of the executed program. Otherwise the child
// would hold the write end of its own input and wait for an end of file that cannot come.
void MustPipe(int fds[2]) {
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::strerror(errno));
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options) {
  int in[2], out[2], err[2];
  MustPipe(in);
  MustPipe(out);
  MustPipe(err);

  std::vector<std::string> env_strings;
  std::map<std::string, std::optional<std::string>> overrides = options.env;
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    std::string name = entry.substr(0, entry.find('='));
    // Set or removed, an overridden name loses its inherited entry here; the loop below adds back
    // those with a value.
    if (overrides.count(name)) continue;
    env_strings.push_back(entry);
  }
  for (const auto& [name, value] : overrides) {
    if (value) env_strings.push_back(name + "=" + *value);
  }
  std::vector<char*> envp;
  // These pointers reach into env_strings, so it must not change before execve.
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_strings{program};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error(std::strerror(errno));
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    // As in a shell, 126 and 127 report that the program did not start: 126 for the directory, 127
    // for the exec.
    if (!options.working_dir.empty() && ::chdir(options.working_dir.c_str()) != 0) _exit(126);
    ::execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);

  ProcessResult result;
  std::size_t written = 0;
  int in_fd = in[1];
  if (options.input.empty()) {
    ::close(in_fd);
    in_fd = -1;
  }
  ::signal(SIGPIPE, SIG_IGN);
  int open_streams = 2;
  while (open_streams > 0 || in_fd >= 0) {
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in_fd, POLLOUT, 0}};
    // Once input is closed the third entry is left out of the count; a finished output stream has
    // descriptor -1, which poll skips.
    if (::poll(fds, in_fd >= 0 ? 3 : 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[65536];
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        (i == 0 ? out[0] : err[0]) = -1;
        --open_streams;
      }
    }
    if (in_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      // With SIGPIPE ignored, a child that stopped reading makes this fail with -1 instead of
      // killing the test process. The rest of the input is then dropped.
      ssize_t n = ::write(in_fd, options.input.data() + written, options.input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n <= 0 || written == options.input.size()) {
        ::close(in_fd);
        in_fd = -1;
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // An exit with 3 gives 3; death by SIGKILL (9) gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

std::string OrbiqPath() {
  // ORBIQ_BINARY, as for nimbo, names another build to test (the Windows one
  // under Wine or the i686 one under qemu, through tests/emulated-orbiq).
  const std::string chosen = sdk::system_services::GetEnv("ORBIQ_BINARY");
  return chosen.empty() ? ORBIQ_BINARY : chosen;
}

ProcessResult RunOrbiq(const std::vector<std::string>& args, const ProcessOptions& options) {
  return RunProcess(OrbiqPath(), args, options);
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

}  // namespace testing_support
