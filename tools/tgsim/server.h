// The HTTP side of the simulator: routes of the transit gateway API and the
// identity service on a cpp-httplib server, the service's error payloads,
// and the injected faults (latency, errors, dropped connections).
#pragma once

#include <cstdint>
#include <mutex>
#include <random>
#include <string>

#include "tools/tgsim/identity.h"
#include "tools/tgsim/store.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace tgsim {

struct ServerOptions {
  bool tls = false;        // for the scheme of the page links
  int latency_ms = 0;      // added before every answer
  double error_rate = 0;   // share of requests answered with a 500
  double drop_rate = 0;    // share of requests whose connection is dropped
  std::uint64_t seed = 0;  // of the fault choices; 0 picks one
  std::string state_file;  // saved after every change when not empty
  std::size_t max_body = 1 << 20;
  // host:port of the page links when a request has no Host header.
  std::string authority;
};

class Service {
 public:
  Service(Store& store, Identity& identity, ServerOptions options);

  // Installs the routes, the error and exception handlers, the fault
  // injection and the body size limit on server.
  void Install(httplib::Server& server);

 private:
  // The fault injection, and the answers to what no route serves.
  void InstallHandlers(httplib::Server& server);
  void InstallIdentityRoutes(httplib::Server& server);
  void InstallGatewayRoutes(httplib::Server& server);
  void InstallConnectionRoutes(httplib::Server& server);
  void InstallLocationRoutes(httplib::Server& server);
  // An unknown path, or a method the path does not have.
  void InstallFallback(httplib::Server& server);

  bool Faults(const httplib::Request& req, httplib::Response& res);
  // Answers 401 unless the request carries a valid access token.
  bool Authorized(const httplib::Request& req, httplib::Response& res);
  void Fail(const sdk::errors::Err& err, httplib::Response& res);
  void Json(int status, const sdk::json::Value& value, httplib::Response& res);
  void Changed();
  std::string Base(const httplib::Request& req) const;

  Store& store_;
  Identity& identity_;
  ServerOptions options_;
  std::mutex rng_mu_;
  std::mt19937_64 rng_;
  std::mutex save_mu_;
};

}  // namespace tgsim
