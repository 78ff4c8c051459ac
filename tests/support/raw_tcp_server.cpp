/*
 * Runs loopback servers on background threads that start in the constructor and are joined in the
 * destructor. ScriptedServer handles one connection at a time on its accepting thread, while
 * ConnectProxy gives each accepted client a thread of its own. Blocking reads are preceded by
 * short polls that look at stop_, which is how destruction gets through to an idle thread. What
 * the clients sent is kept under mutex_ and handed out as copies.
 */
#include "tests/support/raw_tcp_server.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <stdexcept>

namespace testing_support {

namespace {

// Roughly how long an idle thread can take to notice stop.
constexpr int kPollMs = 20;

// The few socket calls whose names or types differ on Windows, where these
// servers serve the Windows build's unit tests under Wine.
#ifdef _WIN32
using socklen_t = int;
constexpr int kNoSignal = 0;
int PollSockets(pollfd* fds, unsigned long count, int ms) {
  return ::WSAPoll(fds, count, ms);
}
void CloseSocket(int fd) {
  ::closesocket(static_cast<SOCKET>(fd));
}
int NewSocket() {
  // Winsock must be started before the first socket call; a static local does this once, even when
  // several threads arrive together.
  static const bool started = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started ? static_cast<int>(::socket(AF_INET, SOCK_STREAM, 0)) : -1;
}
#else
// Makes a send to a departed peer return an error instead of raising SIGPIPE, which would end the
// test process.
constexpr int kNoSignal = MSG_NOSIGNAL;
int PollSockets(pollfd* fds, nfds_t count, int ms) {
  return ::poll(fds, count, ms);
}
void CloseSocket(int fd) {
  ::close(fd);
}
int NewSocket() {
  return ::socket(AF_INET, SOCK_STREAM, 0);
}
#endif

pollfd Watch(int fd) {
  pollfd watched{};
  // The descriptor field is an int on POSIX and an unsigned SOCKET on Windows, hence the cast to
  // whatever type it has.
  watched.fd = static_cast<decltype(watched.fd)>(fd);
  watched.events = POLLIN;
  return watched;
}

int Receive(int fd, char* buffer, std::size_t size) {
  return static_cast<int>(::recv(fd, buffer, static_cast<int>(size), 0));
}

template <typename T>
void SetOption(int fd, int level, int name, const T& value) {
  ::setsockopt(fd, level, name, reinterpret_cast<const char*>(&value), sizeof value);
}

// Binding to port 0 lets the system choose a free port, which getsockname then reads back into
// port.
int Listen(int& port) {
  int fd = NewSocket();
  SetOption(fd, SOL_SOCKET, SO_REUSEADDR, 1);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
    CloseSocket(fd);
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
    pollfd p = Watch(fd);
    int n = PollSockets(&p, 1, kPollMs);
    // Hang-ups and errors count as readable too, so that the following recv reports them.
    if (n > 0) return true;
    if (n < 0) return false;
  }
  return false;
}

// Gives -1 on stop as well as on a failed poll or accept; the accepting loops then test stop_
// again.
int Accept(int listen_fd, const std::atomic<bool>& stop) {
  if (!WaitReadable(listen_fd, stop)) return -1;
  return static_cast<int>(::accept(listen_fd, nullptr, nullptr));
}

// Reads up to the end of the request head; false when the peer left or stop.
bool ReadHead(int fd, const std::atomic<bool>& stop, std::string& head) {
  // Reads are not aligned to the blank line, so head may also hold the first bytes of a body.
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    if (!WaitReadable(fd, stop)) return false;
    int n = Receive(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    head.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

// Loops because send may take just part of the data. A failed send ends it silently, since a
// client leaving early is ordinary here.
void WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const auto n = ::send(fd, data.data() + done, static_cast<int>(data.size() - done), kNoSignal);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

// Takes a free port and releases it at once. The port stays closed only as long as no other
// program binds it.
int ClosedPort() {
  int port = 0;
  CloseSocket(Listen(port));
  return port;
}

ScriptedServer::ScriptedServer(std::string reply, Ending ending)
    : reply_(std::move(reply)), ending_(ending) {
  // Listening before the thread starts means port() is valid, and clients can connect, as soon as
  // the constructor returns.
  listen_fd_ = Listen(port_);
  thread_ = std::thread([this] {
    while (!stop_) {
      int fd = Accept(listen_fd_, stop_);
      if (fd < 0) continue;
      ++connections_;
      // Runs on the accepting thread, so with kHang or kStall later clients wait in the listen
      // queue until this one leaves.
      Serve(fd);
    }
  });
}

void ScriptedServer::Serve(int fd) {
  std::string head;
  if (ending_ == Ending::kHang) {
    char buffer[4096];
    while (WaitReadable(fd, stop_) && Receive(fd, buffer, sizeof buffer) > 0) {
    }
    CloseSocket(fd);
    return;
  }
  if (ReadHead(fd, stop_, head)) {
    {
      // Recorded before the reply goes out, so a test that has its answer will find the head in
      // heads().
      std::lock_guard<std::mutex> lock(mutex_);
      heads_.push_back(head);
    }
    WriteAll(fd, reply_);
  }
  if (ending_ == Ending::kStall) {
    char buffer[4096];
    while (WaitReadable(fd, stop_) && Receive(fd, buffer, sizeof buffer) > 0) {
    }
  }
  if (ending_ == Ending::kReset) {
    linger reset{};
    // Lingering switched on with a time of zero makes the close below send a reset instead of an
    // orderly end.
    reset.l_onoff = 1;
    SetOption(fd, SOL_SOCKET, SO_LINGER, reset);
  }
  CloseSocket(fd);
}

ScriptedServer::~ScriptedServer() {
  stop_ = true;
  // The thread still uses listen_fd_, so it has to end before the socket is closed.
  thread_.join();
  CloseSocket(listen_fd_);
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
    CloseSocket(client_fd);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The target starts after the 8 characters of "CONNECT ". For "CONNECT host:443 HTTP/1.1" the
    // next space is at 16, giving the 8 characters "host:443".
    size_t end = head.find(' ', 8);
    targets_.push_back(head.substr(8, end - 8));
  }
  int upstream = NewSocket();
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(upstream_port_));
  if (::connect(upstream, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    WriteAll(client_fd, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
    CloseSocket(upstream);
    CloseSocket(client_fd);
    return;
  }
  WriteAll(client_fd, "HTTP/1.1 200 Connection established\r\n\r\n");
  char buffer[16384];
  while (!stop_) {
    pollfd fds[2] = {Watch(client_fd), Watch(upstream)};
    int n = PollSockets(fds, 2, kPollMs);
    if (n < 0) break;
    if (n == 0) continue;
    bool open = true;
    // Index 0 is the client and 1 the upstream, so 1 - i is the side to forward to. The end of
    // either side closes both.
    for (int i = 0; i < 2 && open; ++i) {
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      int got = Receive(static_cast<int>(fds[i].fd), buffer, sizeof buffer);
      if (got <= 0) {
        open = false;
        break;
      }
      WriteAll(static_cast<int>(fds[1 - i].fd), std::string(buffer, static_cast<size_t>(got)));
    }
    if (!open) break;
  }
  CloseSocket(upstream);
  CloseSocket(client_fd);
}

ConnectProxy::~ConnectProxy() {
  stop_ = true;
  // Joining the accepting thread first ensures that tunnels_ no longer grows while the loop below
  // walks it.
  thread_.join();
  for (std::thread& t : tunnels_) t.join();
  CloseSocket(listen_fd_);
}

std::vector<std::string> ConnectProxy::targets() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return targets_;
}

}  // namespace testing_support
