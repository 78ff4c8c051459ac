#include <winsock2.h>
#include <ws2tcpip.h>

#include "sdk/halvex/http/ip_address.h"

namespace sdk::http {

bool SystemParseIPv4(const std::string& text, unsigned char* bytes) {
  return inet_pton(AF_INET, text.c_str(), bytes) == 1;
}

bool SystemParseIPv6(const std::string& text, unsigned char* bytes) {
  return inet_pton(AF_INET6, text.c_str(), bytes) == 1;
}

}  // namespace sdk::http
