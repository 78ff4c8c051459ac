// What differs between operating systems in the sockets libcurl opens: the
// words for a socket error and whether a socket is connected.
#pragma once

#include <curl/curl.h>

#include <string>

namespace sdk::http {

// The text of the operating system's error code for a socket operation
// (libcurl's CURLINFO_OS_ERRNO) as the user reads it on every system:
// "connection refused", "connection timed out", ...; "" for 0.
std::string SocketErrorText(long code);

// The same for a Windows Sockets error code (WSAECONNREFUSED, ...).
std::string WindowsSocketErrorText(long code);

// Whether the socket has reached its peer.
bool SocketConnected(curl_socket_t socket);

}  // namespace sdk::http
