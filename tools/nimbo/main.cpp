// nimbo: a stand-in for the host CLI, enough of it to try orbiq against the
// local simulator. It logs in with an API key and writes the host's core
// configuration, starts orbiq for `nimbo tg ...` the way the host does, and
// shows the plugin's metadata answer.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/common/json/writer.h"
#include "sdk/halvex/env.h"
#include "tools/nimbo/launch.h"
#include "tools/nimbo/session.h"

namespace {

// The default endpoint is plain text here while APIEndpoint uses nimbo::kDefaultEndpoint, so a
// change to one has to be made in the other.
constexpr const char* kUsage = R"(usage: nimbo COMMAND [ARGUMENTS...]

A stand-in for the host CLI that runs the orbiq plugin against tgsim.

  nimbo login [--endpoint URL] [--apikey KEY] [--region NAME] [--skip-ssl-validation]
      Log in with an API key and write the host's configuration.
      --endpoint, -a   identity service and API address (default http://127.0.0.1:8089)
      --apikey         API key (default: NIMBO_API_KEY, else tgsim-api-key)
      --region, -r     region to target (default qx-central)
      --skip-ssl-validation
                       do not verify the server's certificate, now and in orbiq
  nimbo logout
      Forget the login tokens and the account.
  nimbo tg [COMMAND [ARGUMENTS...]]
      Run an orbiq command; NIMBO_TG_API_ENDPOINT defaults to the login's endpoint.
  nimbo plugin metadata [--raw]
      Show the plugin's metadata answer, indented (--raw: as the plugin wrote it).
  nimbo help
      Show this text.

The configuration directory is NIMBO_CONFIG_HOME, else .nimbo or .halvex in
NIMBO_HOME or the home directory. ORBIQ_BINARY names the plugin executable
(default: orbiq beside nimbo).
)";

// Tells a mistyped command line from an operation that failed, which exits with 1.
constexpr int kUsageStatus = 2;

int UsageError(const std::string& message) {
  std::cerr << "nimbo: " << message << "\nRun 'nimbo help' for usage.\n";
  return kUsageStatus;
}

// Flushing standard output first keeps the progress lines ahead of FAILED when both streams go to
// the same place.
int Failed(const sdk::errors::Err& err) {
  std::cout.flush();
  std::cerr << "FAILED\n" << sdk::errors::TextOf(err) << "\n";
  return 1;
}

// One option of a command: "--name value", "--name=value" or a switch.
struct OptionReader {
  // Held by reference, so the vector must outlive the reader.
  const std::vector<std::string>& args;
  // Shared with the caller's loop: Value moves it onto a separate value, and the loop then steps
  // past that.
  std::size_t i = 0;
  std::string problem;

  // Whether args[i] is the option (under any of its names); takes its value.
  bool Value(std::initializer_list<const char*> names, std::string& out) {
    const std::string& arg = args[i];
    // With "--region", "east" the value is the next argument and i moves by one; with
    // "--region=east" it is the text after the first "=" and i stays. "--region=" yields an empty
    // value.
    for (const std::string name : names) {
      if (arg == name) {
        // A name in last place still counts as a match. The caller then learns of the missing
        // value from problem, not from the result.
        if (i + 1 >= args.size()) {
          problem = "option " + name + " needs a value";
        } else {
          // The next argument is taken whatever it looks like, even if it starts with a dash.
          out = args[++i];
        }
        return true;
      }
      if (arg.rfind(name + "=", 0) == 0) {
        out = arg.substr(name.size() + 1);
        return true;
      }
    }
    return false;
  }
};

int Login(const std::vector<std::string>& args) {
  nimbo::LoginOptions options;
  // Applied before the arguments are read, so --apikey overrides it; an empty variable leaves the
  // default in options.
  if (std::string key = sdk::halvex::EnvAPIKey.Get(); !key.empty()) options.apikey = key;
  OptionReader reader{args};
  // A problem set by Value ends the loop at the next check, and the error is reported after it. A
  // repeated option keeps its last value.
  for (; reader.i < args.size() && reader.problem.empty(); ++reader.i) {
    const std::string& arg = args[reader.i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    // The first match stops the chain, so no later call sees the index after it has moved.
    if (reader.Value({"--endpoint", "-a"}, options.endpoint) ||
        reader.Value({"--apikey"}, options.apikey) ||
        reader.Value({"--region", "-r"}, options.region)) {
      continue;
    }
    if (arg == "--skip-ssl-validation") {
      options.skip_ssl_validation = true;
      continue;
    }
    return UsageError("login: unknown argument '" + arg + "'");
  }
  if (!reader.problem.empty()) return UsageError("login: " + reader.problem);
  // Only checks the endpoint: the normalized form is dropped and nimbo::Login receives the text as
  // typed. A bad address thus ends as a usage error before the login starts.
  if (auto endpoint = nimbo::NormalizeEndpoint(options.endpoint); !endpoint.ok()) {
    return UsageError("login: " + endpoint.err->Text());
  }

  // std::endl flushes, so the lines are visible while the login is still waiting for its answer.
  std::cout << "API endpoint: " << options.endpoint << "\nAuthenticating..." << std::endl;
  auto session = nimbo::Login(options);
  if (!session.ok()) return Failed(session.err);
  const auto& s = session.value;
  std::cout << "OK\n\n"
            << "API endpoint:   " << s.endpoint << "\n"
            << "Region:         " << s.region << "\n"
            << "User:           " << s.user << "\n"
            << "Account:        "
            << (s.account_guid.empty() ? "No account targeted"
                                       : s.account_name + " (" + s.account_guid + ")")
            << "\n";
  return 0;
}

int Logout(const std::vector<std::string>& args) {
  if (!args.empty()) return UsageError("logout: unknown argument '" + args[0] + "'");
  std::cout << "Logging out..." << std::endl;
  // A null error means success.
  if (auto err = nimbo::Logout()) return Failed(err);
  std::cout << "OK\n";
  return 0;
}

std::string APIEndpoint() {
  std::string remembered = nimbo::RememberedEndpoint();
  return remembered.empty() ? nimbo::kDefaultEndpoint : remembered;
}

// The arguments go to the plugin unchecked, so "nimbo tg --help" is answered by the plugin.
// Buffered output must be flushed beforehand because a successful exec discards it. The return is
// reached only when the plugin could not be started; otherwise the exit status is the plugin's
// own.
int Tg(const std::vector<std::string>& args) {
  nimbo::PreparePluginEnvironment(APIEndpoint());
  std::cout.flush();
  std::fflush(nullptr);
  return Failed(nimbo::ExecPlugin(args));
}

int PluginMetadata(const std::vector<std::string>& args) {
  bool raw = false;
  for (const std::string& arg : args) {
    if (arg != "--raw") return UsageError("plugin metadata: unknown argument '" + arg + "'");
    raw = true;
  }
  nimbo::PreparePluginEnvironment(APIEndpoint());
  auto run = nimbo::RunPlugin({"SendMetadata"});
  if (!run.ok()) return Failed(run.err);
  // Also catches 127 from a failed exec in the child and 128 plus the signal number for a killed
  // plugin.
  if (run.value.status != 0) {
    return Failed(sdk::errors::New("the plugin answered the metadata request with exit status " +
                                   std::to_string(run.value.status)));
  }
  // Comes before parsing, so --raw shows even an answer that is not valid JSON.
  if (raw) {
    std::cout << run.value.out;
    return 0;
  }
  // With exceptions turned off, malformed text gives a discarded value, which is not an object
  // either; one check therefore covers broken JSON as well as arrays and plain values. The message
  // quotes at most the first 200 bytes.
  const auto document = sdk::json::Value::parse(run.value.out, nullptr, false);
  if (!document.is_object()) {
    return Failed(sdk::errors::New("the plugin's metadata answer is not a JSON object: '" +
                                   run.value.out.substr(0, 200) + "'"));
  }
  std::cout << sdk::json::Encode(document, 2) << "\n";
  return 0;
}

// Passes on what follows the subcommand: "metadata", "--raw" becomes "--raw".
int Plugin(const std::vector<std::string>& args) {
  if (args.empty()) return UsageError("plugin: missing subcommand (metadata)");
  if (args[0] != "metadata") return UsageError("plugin: unknown subcommand '" + args[0] + "'");
  return PluginMetadata({args.begin() + 1, args.end()});
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> all(argv + 1, argv + argc);
  // Help is recognised here in first place only; after a command, the word belongs to that
  // command.
  if (all.empty() || all[0] == "help" || all[0] == "--help" || all[0] == "-h") {
    std::cout << kUsage;
    return 0;
  }
  const std::string& command = all[0];
  // Stepping past the first element is valid because an empty list has already returned above.
  const std::vector<std::string> rest(all.begin() + 1, all.end());
  if (command == "login") return Login(rest);
  if (command == "logout") return Logout(rest);
  if (command == "tg") return Tg(rest);
  if (command == "plugin") return Plugin(rest);
  return UsageError("unknown command '" + command + "'");
}
