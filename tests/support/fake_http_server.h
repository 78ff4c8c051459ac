// An HTTP or HTTPS server on 127.0.0.1 (an ephemeral port) that answers every
// request through one handler and remembers what it was sent.
#pragma once

#include <httplib.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_certificate.h"

namespace testing_support {

struct RecordedRequest {
  std::string method;
  std::string target;  // path and query as sent
  std::string path;
  std::multimap<std::string, std::string> params;  // decoded query and form fields
  httplib::Headers headers;
  std::string body;
  int remote_port = 0;  // the client's end of the connection

  // The first value of the header name, or "".
  std::string Header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? "" : it->second;
  }
};

class FakeHttpServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  // Plain HTTP.
  FakeHttpServer();
  // HTTPS with the given certificate.
  explicit FakeHttpServer(const CertificateFiles& certificate);
  ~FakeHttpServer();
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  // Replaces the handler; the default answers 200 with {}.
  void Handle(Handler handler);
  int port() const { return port_; }
  // scheme://127.0.0.1:port
  std::string url() const;
  std::vector<RecordedRequest> requests() const;

 private:
  void Start();

  std::unique_ptr<httplib::Server> server_;
  bool tls_ = false;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  Handler handler_;
  std::vector<RecordedRequest> requests_;
};

}  // namespace testing_support
