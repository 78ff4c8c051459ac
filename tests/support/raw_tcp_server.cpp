#include "tests/support/raw_tcp_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

namespace {

constexpr int kPollMs = 20;

int Listen(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    throw std::runtime_error("raw server: cannot listen on 127.0.0.1");
  }
  socklen_t length = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
  port = ntohs(addr.sin_port);
  return fd;
}

// Waits for fd to become readable, checking stop between short polls.
bool WaitReadable(int fd, const std::atomic<bool>& stop) {
  while (!stop) {
    pollfd p{fd, POLLIN, 0};
    int n = ::poll(&p, 1, kPollMs);
    if (n > 0) return true;
    if (n < 0) return false;
  }
  return false;
}

int Accept(int listen_fd, const std::atomic<bool>& stop) {
  if (!WaitReadable(listen_fd, stop)) return -1;
  return ::accept(listen_fd, nullptr, nullptr);
}

// Reads up to the end of the request head; false when the peer left or stop.
bool ReadHead(int fd, const std::atomic<bool>& stop, std::string& head) {
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    if (!WaitReadable(fd, stop)) return false;
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    head.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

void WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

ScriptedServer::ScriptedServer(std::string reply, Ending ending)
    : reply_(std::move(reply)), ending_(ending) {
  listen_fd_ = Listen(port_);
  thread_ = std::thread([this] {
    while (!stop_) {
      int fd = Accept(listen_fd_, stop_);
      if (fd < 0) continue;
      ++connections_;
      Serve(fd);
    }
  });
}

void ScriptedServer::Serve(int fd) {
  std::string head;
  if (ending_ == Ending::kHang) {
    char buffer[4096];
    while (WaitReadable(fd, stop_) && ::read(fd, buffer, sizeof buffer) > 0) {
    }
    ::close(fd);
    return;
  }
  if (ReadHead(fd, stop_, head)) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      heads_.push_back(head);
    }
    WriteAll(fd, reply_);
  }
  if (ending_ == Ending::kReset) {
    linger reset{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  }
  ::close(fd);
}

ScriptedServer::~ScriptedServer() {
  stop_ = true;
  thread_.join();
  ::close(listen_fd_);
}

std::vector<std::string> ScriptedServer::heads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return heads_;
}

ConnectProxy::ConnectProxy(int upstream_port) : upstream_port_(upstream_port) {
  listen_fd_ = Listen(port_);
  thread_ = std::thread([this] {
    while (!stop_) {
      int fd = Accept(listen_fd_, stop_);
      if (fd < 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      tunnels_.emplace_back([this, fd] { Tunnel(fd); });
    }
  });
}

void ConnectProxy::Tunnel(int client_fd) {
  std::string head;
  if (!ReadHead(client_fd, stop_, head) || head.rfind("CONNECT ", 0) != 0) {
    WriteAll(client_fd, "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n");
    ::close(client_fd);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t end = head.find(' ', 8);
    targets_.push_back(head.substr(8, end - 8));
  }
  int upstream = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(upstream_port_));
  if (::connect(upstream, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    WriteAll(client_fd, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
    ::close(upstream);
    ::close(client_fd);
    return;
  }
  WriteAll(client_fd, "HTTP/1.1 200 Connection established\r\n\r\n");
  char buffer[16384];
  while (!stop_) {
    pollfd fds[2] = {{client_fd, POLLIN, 0}, {upstream, POLLIN, 0}};
    int n = ::poll(fds, 2, kPollMs);
    if (n < 0) break;
    if (n == 0) continue;
    bool open = true;
    for (int i = 0; i < 2 && open; ++i) {
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got <= 0) {
        open = false;
        break;
      }
      WriteAll(fds[1 - i].fd, std::string(buffer, static_cast<size_t>(got)));
    }
    if (!open) break;
  }
  ::close(upstream);
  ::close(client_fd);
}

ConnectProxy::~ConnectProxy() {
  stop_ = true;
  thread_.join();
  for (std::thread& t : tunnels_) t.join();
  ::close(listen_fd_);
}

std::vector<std::string> ConnectProxy::targets() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return targets_;
}

}  // namespace testing_support
