/*
 * Locates the plugin executable, sets the variables it reads, and starts it either in place of
 * this process or as a child whose output is collected. Both ways of starting resolve the path,
 * check it and build the argument list alike, with the path itself as the first argument. The
 * plugin inherits this process's environment as it stands, so PreparePluginEnvironment has to run
 * before either of them.
 */
#include "tools/nimbo/launch.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "sdk/common/constants/constants.h"
#include "sdk/halvex/env.h"

namespace nimbo {
namespace {

// readlink adds no terminating null, so the string is built from the returned length.
// "/opt/bin/nimbo" gives "/opt/bin" and "/nimbo" gives "/"; an unreadable link falls back to the
// current directory.
std::string OwnDirectory() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  const std::string self(path, static_cast<std::size_t>(n));
  const auto slash = self.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : self.substr(0, slash));
}

// The pointers lead into strings, which must stay alive and unchanged until execv; the closing
// null is the end mark execv needs.
std::vector<char*> Argv(std::vector<std::string>& strings) {
  std::vector<char*> argv;
  for (auto& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  return argv;
}

sdk::errors::Err Unusable(const std::string& path, int code) {
  return sdk::errors::New("cannot run the plugin " + path + ": " + std::strerror(code) +
                          " (set ORBIQ_BINARY to the orbiq executable)");
}

// The host sets a setting under its current name only.
void SetCurrentName(const sdk::halvex::Env& setting, const std::string& value) {
  ::setenv(setting.Names().front().c_str(), value.c_str(), 1);
}

// A clear message before a fork or exec that could only fail.
sdk::errors::Err CheckRunnable(const std::string& path) {
  if (::access(path.c_str(), X_OK) != 0) return Unusable(path, errno);
  return nullptr;
}

}  // namespace

std::string PluginPath() {
  std::string configured = sdk::halvex::EnvPluginBinary.Get();
  if (!configured.empty()) return configured;
  return OwnDirectory() + "/" + sdk::constants::kPluginName;
}

void PreparePluginEnvironment(const std::string& api_endpoint) {
  SetCurrentName(sdk::halvex::EnvCLIName, sdk::constants::kHostName);
  SetCurrentName(sdk::halvex::EnvPluginNamespace, sdk::constants::kCommandNamespace);
  if (sdk::halvex::EnvTGAPIEndpoint.Get().empty() && !api_endpoint.empty()) {
    SetCurrentName(sdk::halvex::EnvTGAPIEndpoint, api_endpoint);
  }
}

sdk::errors::Err ExecPlugin(const std::vector<std::string>& args) {
  const std::string path = PluginPath();
  if (auto err = CheckRunnable(path)) return err;
  std::vector<std::string> strings{path};
  strings.insert(strings.end(), args.begin(), args.end());
  auto argv = Argv(strings);
  ::execv(path.c_str(), argv.data());
  return Unusable(path, errno);
}

sdk::errors::Result<Captured> RunPlugin(const std::vector<std::string>& args) {
  const std::string path = PluginPath();
  if (auto err = CheckRunnable(path)) return {{}, err};
  std::vector<std::string> strings{path};
  strings.insert(strings.end(), args.begin(), args.end());
  auto argv = Argv(strings);

  // Close-on-exec drops both pipe ends in the plugin; the copy dup2 puts on standard output lacks
  // the flag and survives.
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return {{}, Unusable(path, errno)};
  const pid_t pid = ::fork();
  if (pid < 0) {
    // Saved first, since close may overwrite errno.
    const int code = errno;
    ::close(out[0]);
    ::close(out[1]);
    return {{}, Unusable(path, code)};
  }
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::execv(path.c_str(), argv.data());
    // _exit leaves the output buffers copied from the parent unflushed; the parent sees a failed
    // exec as status 127.
    _exit(127);
  }
  ::close(out[1]);

  Captured captured;
  char buffer[65536];
  // Reading comes before waitpid, since a plugin that fills the pipe would block and never exit.
  // End of file arrives only because the parent closed its own write end above.
  while (true) {
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n > 0) {
      captured.out.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(out[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A plugin killed by signal 9 is reported as 137.
  captured.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return {captured, nullptr};
}

}  // namespace nimbo
