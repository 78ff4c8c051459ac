// Small TCP servers on 127.0.0.1 for the failures a real HTTP server does not
// produce on demand: an answer cut off (closed or reset), a server that never
// answers or stops in the middle, and a CONNECT proxy.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// A port on 127.0.0.1 that nothing listens on.
int ClosedPort();

class ScriptedServer {
 public:
  enum class Ending {
    kClose,  // write the reply, then close the connection
    kReset,  // write the reply, then reset the connection
    kHang,   // read whatever comes and never answer
    kStall,  // write the reply, then keep the connection open without a word more
  };
  ScriptedServer(std::string reply, Ending ending);
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  int port() const { return port_; }
  int connections() const { return connections_; }
  // The request heads received (all but kHang), as sent.
  std::vector<std::string> heads() const;

 private:
  void Serve(int fd);

  std::string reply_;
  Ending ending_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> heads_;
  std::thread thread_;
};

// A proxy that serves CONNECT requests by opening a tunnel to
// 127.0.0.1:upstream_port, whatever host the request names.
class ConnectProxy {
 public:
  explicit ConnectProxy(int upstream_port);
  ~ConnectProxy();
  ConnectProxy(const ConnectProxy&) = delete;
  ConnectProxy& operator=(const ConnectProxy&) = delete;

  int port() const { return port_; }
  // The host:port of every CONNECT request, in order.
  std::vector<std::string> targets() const;

 private:
  void Tunnel(int client_fd);

  int upstream_port_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> targets_;
  std::vector<std::thread> tunnels_;
};

}  // namespace testing_support
