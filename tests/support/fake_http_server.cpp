/*
 * Serves HTTP or HTTPS on a free loopback port from a thread of its own, recording each request it
 * routes before a replaceable handler answers it. Both constructors finish in Start, which returns
 * with the port bound. The mutex guards the handler and the recorded requests, which the test and
 * the server's threads share.
 */
#include "tests/support/fake_http_server.h"

#include <chrono>
#include <stdexcept>

namespace testing_support {

FakeHttpServer::FakeHttpServer() : server_(std::make_unique<httplib::Server>()) {
  Start();
}

FakeHttpServer::FakeHttpServer(const CertificateFiles& certificate)
    : server_(std::make_unique<httplib::SSLServer>(certificate.certificate.c_str(),
                                                   certificate.private_key.c_str())),
      tls_(true) {
  Start();
}

void FakeHttpServer::Start() {
  // For the TLS server this catches a certificate or key that could not be loaded.
  if (!server_->is_valid()) throw std::runtime_error("fake server: invalid setup");
  handler_ = [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{}", "application/json");
  };
  auto serve = [this](const httplib::Request& req, httplib::Response& res) {
    Handler handler;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      RecordedRequest recorded;
      recorded.method = req.method;
      recorded.target = req.target;
      recorded.path = req.path;
      recorded.params.insert(req.params.begin(), req.params.end());
      recorded.headers = req.headers;
      recorded.body = req.body;
      recorded.remote_port = req.remote_port;
      requests_.push_back(std::move(recorded));
      // The handler is copied under the lock and called outside it, so it may call requests() or
      // Handle() without a deadlock.
      handler = handler_;
    }
    handler(req, res);
  };
  const std::string any = ".*";
  server_->Get(any, serve);
  server_->Post(any, serve);
  server_->Put(any, serve);
  server_->Patch(any, serve);
  server_->Delete(any, serve);
  server_->Options(any, serve);
  server_->set_keep_alive_timeout(1);
  // Binding before the thread starts means the port is known, and a failure can be thrown, in the
  // constructor.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("fake server: cannot bind 127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // The socket already listens; wait (bounded) for the accept loop so that
  // stop() finds it running.
  for (int i = 0; i < 500 && !server_->is_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

FakeHttpServer::~FakeHttpServer() {
  // listen_after_bind returns only once the server stops, so joining first would wait forever.
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

void FakeHttpServer::Handle(Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handler_ = std::move(handler);
}

std::string FakeHttpServer::url() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

std::vector<RecordedRequest> FakeHttpServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Returns a copy, which later requests do not change.
  return requests_;
}

}  // namespace testing_support
