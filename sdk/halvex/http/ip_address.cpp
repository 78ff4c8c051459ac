#include "sdk/halvex/http/ip_address.h"

#include <algorithm>

namespace sdk::http {

std::optional<std::array<unsigned char, 16>> ParseIP(const std::string& text) {
  std::array<unsigned char, 16> ip{};
  unsigned char v4[4];
  if (SystemParseIPv4(text, v4)) {
    ip[10] = ip[11] = 0xff;
    std::copy(v4, v4 + 4, ip.begin() + 12);
    return ip;
  }
  if (SystemParseIPv6(text, ip.data())) return ip;
  return std::nullopt;
}

}  // namespace sdk::http
