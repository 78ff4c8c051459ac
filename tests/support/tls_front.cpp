/*
 * Ends TLS on one loopback port and relays the decrypted bytes to another. The constructor loads
 * the certificate, binds and starts an accept thread; each accepted connection gets its own
 * thread, which shakes hands, connects upstream and copies both ways. The threads share stop_,
 * which their loops look at between short polls, and the destructor sets it before joining them.
 */
#include "tests/support/tls_front.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

namespace {

// The longest an idle loop waits before it looks at the stop flag again.
constexpr int kPollMs = 20;

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  return address;
}

bool WriteAll(int fd, const char* data, int size) {
  while (size > 0) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL makes a closed peer an
    // error instead of a SIGPIPE.
    ssize_t sent = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<int>(sent);
  }
  return true;
}

// Copies both ways until either side closes or the front stops.
void Relay(SSL* tls, int client_fd, int upstream_fd, const std::atomic<bool>& stop) {
  char buffer[16384];
  while (!stop) {
    // Bytes already decrypted sit inside the SSL object, where poll cannot see them. They are read
    // first, or the loop could wait for data that has already come.
    if (SSL_pending(tls) == 0) {
      pollfd fds[2] = {{client_fd, POLLIN, 0}, {upstream_fd, POLLIN, 0}};
      int ready = ::poll(fds, 2, kPollMs);
      if (ready < 0) return;
      if (ready == 0) continue;
      if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        ssize_t got = ::recv(upstream_fd, buffer, sizeof buffer, 0);
        if (got <= 0 || SSL_write(tls, buffer, static_cast<int>(got)) <= 0) return;
      }
      // Only upstream had data; SSL_read here would block.
      if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    }
    int got = SSL_read(tls, buffer, sizeof buffer);
    if (got <= 0 || !WriteAll(upstream_fd, buffer, got)) return;
  }
}

}  // namespace

TlsFront::TlsFront(const CertificateFiles& certificate, int upstream_port)
    : upstream_port_(upstream_port) {
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  if (context == nullptr ||
      SSL_CTX_use_certificate_file(context, certificate.certificate.c_str(), SSL_FILETYPE_PEM) !=
          1 ||
      SSL_CTX_use_PrivateKey_file(context, certificate.private_key.c_str(), SSL_FILETYPE_PEM) !=
          1) {
    throw std::runtime_error("tls front: cannot load " + certificate.certificate);
  }
  context_ = context;
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listen_fd_, 16) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("tls front: cannot listen");
  }
  // The socket was bound to port 0, so getsockname supplies the number the system chose.
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] {
    while (!stop_) {
      pollfd listening{listen_fd_, POLLIN, 0};
      if (::poll(&listening, 1, kPollMs) <= 0) continue;
      int fd = ::accept(listen_fd_, nullptr, nullptr);
      if (fd < 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      connections_.emplace_back([this, fd] { Serve(fd); });
    }
  });
}

void TlsFront::Serve(int client_fd) {
  // A client that stops halfway cannot hold the front past the test.
  timeval limit{10, 0};
  ::setsockopt(client_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  SSL* tls = SSL_new(static_cast<SSL_CTX*>(context_));
  SSL_set_fd(tls, client_fd);
  if (SSL_accept(tls) == 1) {
    ++handshakes_;
    int upstream = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(upstream_port_);
    if (::connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      Relay(tls, client_fd, upstream, stop_);
    }
    ::close(upstream);
    SSL_shutdown(tls);
  }
  SSL_free(tls);
  ::close(client_fd);
}

TlsFront::~TlsFront() {
  stop_ = true;
  // The accept thread ends first, so connections_ can no longer grow while it is walked without
  // the lock. The context is freed last because the connection threads use it.
  thread_.join();
  for (std::thread& connection : connections_) connection.join();
  ::close(listen_fd_);
  SSL_CTX_free(static_cast<SSL_CTX*>(context_));
}

}  // namespace testing_support
