/*
 * Words errno values through strerror and treats a socket as connected when getpeername can name
 * its peer.
 */
#include <sys/socket.h>

#include <cctype>
#include <cstring>

#include "sdk/halvex/http/socket_errors.h"

namespace sdk::http {

std::string SocketErrorText(long code) {
  if (code == 0) return "";
  std::string text = std::strerror(static_cast<int>(code));
  // Lower-casing the first letter turns "Connection refused" into "connection refused", matching
  // the Windows table.
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

bool SocketConnected(curl_socket_t socket) {
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  return ::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) == 0;
}

}  // namespace sdk::http
