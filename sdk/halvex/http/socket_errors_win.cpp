/*
 * Winsock side: codes go to WindowsSocketErrorText's table, and a socket counts as connected when
 * getpeername succeeds.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "sdk/halvex/http/socket_errors.h"

namespace sdk::http {

std::string SocketErrorText(long code) {
  return WindowsSocketErrorText(code);
}

bool SocketConnected(curl_socket_t socket) {
  sockaddr_storage peer{};
  int length = sizeof peer;
  return ::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) == 0;
}

}  // namespace sdk::http
