// A TLS front on 127.0.0.1 (an ephemeral port), as stunnel serves an
// HTTPS proxy: it ends TLS with the certificate given and passes the bytes
// on, in the clear, to 127.0.0.1:upstream_port (a ConnectProxy, say).
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_certificate.h"

namespace testing_support {

class TlsFront {
 public:
  TlsFront(const CertificateFiles& certificate, int upstream_port);
  ~TlsFront();
  TlsFront(const TlsFront&) = delete;
  TlsFront& operator=(const TlsFront&) = delete;

  int port() const { return port_; }
  // Connections whose handshake completed.
  int handshakes() const { return handshakes_; }

 private:
  void Serve(int client_fd);

  void* context_ = nullptr;  // SSL_CTX
  int upstream_port_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> handshakes_{0};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
};

}  // namespace testing_support
