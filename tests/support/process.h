// Runs a program as a child process and collects what it wrote.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct ProcessResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status; 128 + signal number when killed by a signal
};

struct ProcessOptions {
  // Variables to set (a value) or remove (nullopt) on top of this process's environment.
  std::map<std::string, std::optional<std::string>> env;
  std::string input;        // written to the child's standard input, then closed
  std::string working_dir;  // empty: this process's
};

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options = {});

// The orbiq executable under test: ORBIQ_BINARY when set, else the one built here.
std::string OrbiqPath();
ProcessResult RunOrbiq(const std::vector<std::string>& args, const ProcessOptions& options = {});

std::string ReadFile(const std::string& path);

}  // namespace testing_support
