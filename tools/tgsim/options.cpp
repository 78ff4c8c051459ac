/*
 * Turns the command line into an Options value and holds the usage text. ParseOptions walks the
 * arguments once, handles the flags itself and hands any other argument, with the one after it, to
 * ParseValue for checking and storing. Problems travel as text, where empty means success; the
 * first one ends the walk and leaves the options already stored as they are. Rules about two
 * options together run after the loop, so their order on the command line does not matter.
 */
#include "tools/tgsim/options.h"

#include <cstdint>
#include <cstdlib>

namespace tgsim {
namespace {

bool ParseNumber(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  // The whole text must be consumed, so "0.5x" fails at the x. Empty text needs its own test,
  // because there the end pointer already stands on the terminator.
  return !text.empty() && end != nullptr && *end == '\0';
}

bool ParseInt(const std::string& text, long long& out) {
  char* end = nullptr;
  // Base 10 is fixed: "010" is ten, and "0x10" is refused at the x.
  out = std::strtoll(text.c_str(), &end, 10);
  return !text.empty() && end != nullptr && *end == '\0';
}

// Takes one option that has a value; returns an error text, or empty.
std::string ParseValue(const std::string& arg, const std::string& value, Options& o) {
  // Scratch values that the two lambdas fill; a branch reads them only after its check has passed,
  // so a bad value never reaches the options.
  long long n = 0;
  double d = 0;
  auto integer = [&](long long min, long long max) {
    return ParseInt(value, n) && n >= min && n <= max;
  };
  // strtod also accepts "nan", which fails both comparisons and is refused.
  auto rate = [&] { return ParseNumber(value, d) && d >= 0 && d <= 1; };
  if (arg == "--host") {
    o.host = value;
  } else if (arg == "--port") {
    if (!integer(0, 65535)) return "bad --port " + value;
    o.port = static_cast<int>(n);
  } else if (arg == "--cert") {
    o.cert_file = value;
  } else if (arg == "--key") {
    o.key_file = value;
  } else if (arg == "--cert-out") {
    o.cert_out = value;
  } else if (arg == "--state") {
    o.server.state_file = value;
  } else if (arg == "--latency") {
    if (!integer(0, 600000)) return "bad --latency " + value;
    o.server.latency_ms = static_cast<int>(n);
  } else if (arg == "--error-rate") {
    if (!rate()) return "bad --error-rate " + value;
    o.server.error_rate = d;
  } else if (arg == "--drop-rate") {
    if (!rate()) return "bad --drop-rate " + value;
    o.server.drop_rate = d;
  } else if (arg == "--seed") {
    // The lower bound of 0 keeps the cast to unsigned from wrapping.
    if (!integer(0, INT64_MAX)) return "bad --seed " + value;
    o.server.seed = static_cast<std::uint64_t>(n);
  } else if (arg == "--pending-reads") {
    if (!integer(0, 1000000)) return "bad --pending-reads " + value;
    o.store.pending_reads = static_cast<int>(n);
  } else if (arg == "--api-key") {
    o.identity.api_key = value;
  } else if (arg == "--client-id") {
    o.identity.client_id = value;
  } else if (arg == "--client-secret") {
    o.identity.client_secret = value;
  } else if (arg == "--email") {
    o.identity.email = value;
  } else if (arg == "--account") {
    o.identity.account = value;
    // The identity service and the store must work with the same account, so one option sets both.
    o.store.account = value;
  } else if (arg == "--signing-secret") {
    o.identity.secret = value;
  } else if (arg == "--token-ttl") {
    // Negative lifetimes are allowed and make tokens that are expired from the start: -1 puts exp
    // one second before the time of issue. The upper limit is 315360000 seconds.
    if (!integer(-86400, 10LL * 365 * 86400)) return "bad --token-ttl " + value;
    o.identity.access_ttl = n;
  } else if (arg == "--token-uses") {
    if (!integer(0, INT64_MAX)) return "bad --token-uses " + value;
    o.identity.token_uses = n;
  } else if (arg == "--max-body") {
    if (!integer(1, 1LL << 30)) return "bad --max-body " + value;
    o.server.max_body = static_cast<std::size_t>(n);
  } else {
    return "unknown option " + arg;
  }
  return "";
}

}  // namespace

// The defaults are written out here by hand, so a changed default in the option structures needs
// the same change in this text.
const char* const kUsage = R"(usage: tgsim [options]

Serves the transit gateway API (/v1/transit_gateways, their connections,
/v1/locations) and the identity service (/identity/token) on 127.0.0.1.

  --host ADDRESS        address to listen on (default 127.0.0.1)
  --port N              port to listen on; 0 picks a free one (default 8089)
  --tls                 serve HTTPS with a new self-signed certificate
  --cert FILE --key FILE  serve HTTPS with this certificate and key (PEM)
  --cert-out FILE       write the certificate in use (PEM) to FILE
  --state FILE          load the data from FILE, save it there after each change
  --latency MS          wait MS milliseconds before every answer
  --error-rate P        answer a share P (0 to 1) of requests with a 500
  --drop-rate P         drop the connection of a share P of requests
  --seed N              seed of the error and drop choices
  --pending-reads N     reads that still show a new record as pending (default 1)
  --api-key KEY         API key the login accepts (default tgsim-api-key)
  --client-id ID        client id of the token requests (default hx)
  --client-secret S     client secret of the token requests (default: any)
  --email ADDRESS       e-mail of the simulated user
  --account ID          account of the simulated user
  --signing-secret S    secret the tokens are signed with
  --token-ttl SECONDS   lifetime of access tokens (default 3600)
  --token-uses N        API requests an access token may make before it is
                        answered 401 as expired (default 0: no limit)
  --max-body BYTES      largest request body accepted (default 1048576)
)";

std::string ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Help ends parsing at once: later arguments and the certificate rule go unchecked, but a
    // problem in an earlier argument is still reported first.
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      return "";
    }
    if (arg == "--tls") {
      o.tls = true;
      continue;
    }
    // Runs before the name is looked up, so an unknown option in last place is reported as missing
    // its value.
    if (i + 1 >= argc) return "missing value of " + arg;
    // The next argument is taken as the value even when it starts with dashes: "--host --tls" sets
    // the host to "--tls". A repeated option keeps its last value.
    if (std::string problem = ParseValue(arg, argv[++i], o); !problem.empty()) return problem;
  }
  // The two tests differ exactly when one file is given without the other.
  if (o.cert_file.empty() != o.key_file.empty()) return "--cert and --key go together";
  if (!o.cert_file.empty()) o.tls = true;
  return "";
}

}  // namespace tgsim
