// tgsim: a local simulator of the transit gateway service and its identity
// service, for trying orbiq out and for tests and benchmarks.
#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "tools/tgsim/options.h"
#include "tools/tgsim/server.h"
#include "tools/tgsim/store.h"
#include "tools/tgsim/tls.h"

namespace {

// What a fresh simulator holds, so that a user can write a full create line
// without reading the sources.
std::string SeedData() {
  tgsim::Store store;
  std::string out = "\nResource groups (--resource_group_id of gateway-create):\n";
  for (const auto& group : store.ResourceGroups()) {
    out += "  " + group.id + "  " + group.name + "\n";
  }
  out += "Locations (--location):\n ";
  auto page = store.ListLocations(1000, "");
  if (page.ok()) {
    for (const auto& location : page.value.items) out += " " + location.Name;
  }
  return out + "\n";
}

std::string ReadAll(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Fails(const std::string& problem) {
  std::cerr << "tgsim: " << problem << std::endl;
  return false;
}

// SIGINT and SIGTERM are taken by one thread, which stops the server; the
// server's threads inherit the blocked mask.
sigset_t BlockStopSignals() {
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);
  return stop_signals;
}

// The certificate given, or a new self-signed one; written out when asked.
bool LoadCertificate(const tgsim::Options& options, tgsim::Certificate& certificate) {
  if (!options.cert_file.empty()) {
    bool ok_cert = false, ok_key = false;
    certificate.cert_pem = ReadAll(options.cert_file, ok_cert);
    certificate.key_pem = ReadAll(options.key_file, ok_key);
    if (!ok_cert || !ok_key) {
      return Fails("cannot read " + (ok_cert ? options.key_file : options.cert_file));
    }
  } else {
    auto made = tgsim::SelfSigned();
    if (!made.ok()) return Fails(made.err->Text());
    certificate = made.value;
  }
  if (!options.cert_out.empty()) {
    std::ofstream out(options.cert_out, std::ios::binary | std::ios::trunc);
    out << certificate.cert_pem;
    if (!out) return Fails("cannot write " + options.cert_out);
  }
  return true;
}

std::unique_ptr<httplib::Server> MakeServer(const tgsim::Options& options) {
  if (!options.tls) return std::make_unique<httplib::Server>();
  tgsim::Certificate certificate;
  if (!LoadCertificate(options, certificate)) return nullptr;
  auto server = tgsim::MakeTLSServer(certificate);
  if (!server) Fails("the certificate or key does not load");
  return server;
}

// One simulator per port. httplib's default socket options add SO_REUSEPORT,
// with which a second simulator binds a taken port and takes part of its
// connections; SO_REUSEADDR alone still lets a restarted simulator take its
// port back at once.
void HoldPortAlone(socket_t sock) {
  int yes = 1;
  setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

// The port the server is bound to, or -1 with errno telling why.
int Bind(httplib::Server& server, const tgsim::Options& options) {
  server.set_socket_options(HoldPortAlone);
  errno = 0;
  if (options.port == 0) return server.bind_to_any_port(options.host);
  return server.bind_to_port(options.host.c_str(), options.port) ? options.port : -1;
}

// Serves until a stop signal; false when the server ended on its own.
bool Serve(httplib::Server& server, const sigset_t& stop_signals) {
  std::thread stopper([&server, &stop_signals] {
    int signal_number = 0;
    sigwait(&stop_signals, &signal_number);
    server.stop();
  });
  const bool served = server.listen_after_bind();
  // Wake the stopper if the server ended on its own.
  kill(getpid(), SIGTERM);
  stopper.join();
  return served;
}

}  // namespace

int main(int argc, char** argv) {
  tgsim::Options options;
  if (std::string problem = tgsim::ParseOptions(argc, argv, options); !problem.empty()) {
    std::cerr << "tgsim: " << problem << "\n" << tgsim::kUsage;
    return 2;
  }
  if (options.help) {
    std::cout << tgsim::kUsage << SeedData();
    return 0;
  }
  options.server.tls = options.tls;
  const sigset_t stop_signals = BlockStopSignals();

  tgsim::Store store(options.store);
  if (!options.server.state_file.empty()) {
    if (auto err = store.LoadFile(options.server.state_file)) {
      Fails(err->Text());
      return 1;
    }
  }
  tgsim::Identity identity(options.identity);

  std::unique_ptr<httplib::Server> server = MakeServer(options);
  if (!server) return 1;
  // Answers leave in two writes (head, then body): without TCP_NODELAY the
  // second waits for the client's delayed ACK. The option is copied onto the
  // listening socket when it is made, so it must be set before binding. One
  // connection serves a whole listing (httplib closes after 5 by default).
  server->set_tcp_nodelay(true);
  server->set_keep_alive_max_count(100000);
  const int port = Bind(*server, options);
  if (port < 0) {
    const int cause = errno;
    Fails("cannot listen on " + options.host + ":" + std::to_string(options.port) +
          (cause != 0 ? std::string(": ") + std::strerror(cause) : ""));
    return 1;
  }
  const std::string host =
      options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
  options.server.authority = host + ":" + std::to_string(port);
  tgsim::Service service(store, identity, options.server);
  service.Install(*server);

  std::cout << "tgsim listening on " << (options.tls ? "https" : "http") << "://"
            << options.server.authority << std::endl;
  const bool served = Serve(*server, stop_signals);

  if (!options.server.state_file.empty()) {
    if (auto err = store.SaveFile(options.server.state_file)) {
      Fails(err->Text());
      return 1;
    }
  }
  std::cout << "tgsim stopped" << std::endl;
  return served ? 0 : 1;
}
