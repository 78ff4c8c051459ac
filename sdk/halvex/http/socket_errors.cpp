#include "sdk/halvex/http/socket_errors.h"

namespace sdk::http {

std::string WindowsSocketErrorText(long code) {
  // The Windows Sockets codes, given the words of the POSIX errors they
  // stand for, so a refused connection reads the same on every system.
  switch (code) {
    case 0:
      return "";
    case 10004:  // WSAEINTR
      return "interrupted system call";
    case 10013:  // WSAEACCES
      return "permission denied";
    case 10024:  // WSAEMFILE
      return "too many open files";
    case 10035:  // WSAEWOULDBLOCK
      return "resource temporarily unavailable";
    case 10048:  // WSAEADDRINUSE
      return "address already in use";
    case 10049:  // WSAEADDRNOTAVAIL
      return "cannot assign requested address";
    case 10050:  // WSAENETDOWN
      return "network is down";
    case 10051:  // WSAENETUNREACH
      return "network is unreachable";
    case 10052:  // WSAENETRESET
      return "network dropped connection on reset";
    case 10053:  // WSAECONNABORTED
      return "software caused connection abort";
    case 10054:  // WSAECONNRESET
      return "connection reset by peer";
    case 10055:  // WSAENOBUFS
      return "no buffer space available";
    case 10057:  // WSAENOTCONN
      return "transport endpoint is not connected";
    case 10058:  // WSAESHUTDOWN
      return "cannot send after transport endpoint shutdown";
    case 10060:  // WSAETIMEDOUT
      return "connection timed out";
    case 10061:  // WSAECONNREFUSED
      return "connection refused";
    case 10064:  // WSAEHOSTDOWN
      return "host is down";
    case 10065:  // WSAEHOSTUNREACH
      return "no route to host";
    default:
      return "socket error " + std::to_string(code);
  }
}

}  // namespace sdk::http
