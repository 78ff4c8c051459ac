// tgsim: a local simulator of the transit gateway service and its identity
// service, for trying orbiq out and for tests and benchmarks.
#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "tools/tgsim/identity.h"
#include "tools/tgsim/server.h"
#include "tools/tgsim/store.h"
#include "tools/tgsim/tls.h"

namespace {

constexpr const char* kUsage = R"(usage: tgsim [options]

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

struct Options {
  std::string host = "127.0.0.1";
  int port = 8089;
  bool tls = false;
  std::string cert_file, key_file, cert_out;
  tgsim::StoreOptions store;
  tgsim::IdentityOptions identity;
  tgsim::ServerOptions server;
};

bool ParseNumber(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end != nullptr && *end == '\0';
}

bool ParseInt(const std::string& text, long long& out) {
  char* end = nullptr;
  out = std::strtoll(text.c_str(), &end, 10);
  return !text.empty() && end != nullptr && *end == '\0';
}

// Returns an error text, or empty when the arguments were understood.
std::string Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      std::exit(0);
    }
    if (arg == "--tls") {
      o.tls = true;
      continue;
    }
    if (i + 1 >= argc) return "missing value of " + arg;
    const std::string value = argv[++i];
    long long n = 0;
    double d = 0;
    auto integer = [&](long long min, long long max) {
      return ParseInt(value, n) && n >= min && n <= max;
    };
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
      o.store.account = value;
    } else if (arg == "--signing-secret") {
      o.identity.secret = value;
    } else if (arg == "--token-ttl") {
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
  }
  if (o.cert_file.empty() != o.key_file.empty()) return "--cert and --key go together";
  if (!o.cert_file.empty()) o.tls = true;
  return "";
}

std::string ReadAll(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (std::string problem = Parse(argc, argv, options); !problem.empty()) {
    std::cerr << "tgsim: " << problem << "\n" << kUsage;
    return 2;
  }
  options.server.tls = options.tls;

  // SIGINT and SIGTERM are taken by one thread, which stops the server; the
  // server's threads inherit the blocked mask.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  tgsim::Store store(options.store);
  if (!options.server.state_file.empty()) {
    if (auto err = store.LoadFile(options.server.state_file)) {
      std::cerr << "tgsim: " << err->Text() << std::endl;
      return 1;
    }
  }
  tgsim::Identity identity(options.identity);

  std::unique_ptr<httplib::Server> server;
  if (options.tls) {
    tgsim::Certificate certificate;
    if (!options.cert_file.empty()) {
      bool ok_cert = false, ok_key = false;
      certificate.cert_pem = ReadAll(options.cert_file, ok_cert);
      certificate.key_pem = ReadAll(options.key_file, ok_key);
      if (!ok_cert || !ok_key) {
        std::cerr << "tgsim: cannot read " << (ok_cert ? options.key_file : options.cert_file)
                  << std::endl;
        return 1;
      }
    } else {
      auto made = tgsim::SelfSigned();
      if (!made.ok()) {
        std::cerr << "tgsim: " << made.err->Text() << std::endl;
        return 1;
      }
      certificate = made.value;
    }
    if (!options.cert_out.empty()) {
      std::ofstream out(options.cert_out, std::ios::binary | std::ios::trunc);
      out << certificate.cert_pem;
      if (!out) {
        std::cerr << "tgsim: cannot write " << options.cert_out << std::endl;
        return 1;
      }
    }
    server = tgsim::MakeTLSServer(certificate);
    if (!server) {
      std::cerr << "tgsim: the certificate or key does not load" << std::endl;
      return 1;
    }
  } else {
    server = std::make_unique<httplib::Server>();
  }

  int port = options.port;
  if (port == 0) {
    port = server->bind_to_any_port(options.host);
  } else if (!server->bind_to_port(options.host.c_str(), port)) {
    port = -1;
  }
  if (port < 0) {
    std::cerr << "tgsim: cannot listen on " << options.host << ":" << options.port << std::endl;
    return 1;
  }

  const std::string host =
      options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
  options.server.authority = host + ":" + std::to_string(port);
  tgsim::Service service(store, identity, options.server);
  service.Install(*server);

  std::thread stopper([&server, &stop_signals] {
    int signal_number = 0;
    sigwait(&stop_signals, &signal_number);
    server->stop();
  });

  std::cout << "tgsim listening on " << (options.tls ? "https" : "http") << "://"
            << options.server.authority << std::endl;

  const bool served = server->listen_after_bind();
  // Wake the stopper if the server ended on its own.
  kill(getpid(), SIGTERM);
  stopper.join();

  if (!options.server.state_file.empty()) {
    if (auto err = store.SaveFile(options.server.state_file)) {
      std::cerr << "tgsim: " << err->Text() << std::endl;
      return 1;
    }
  }
  std::cout << "tgsim stopped" << std::endl;
  return served ? 0 : 1;
}
