// Numeric IP addresses, for the proxy rules that name addresses and networks:
// read as the system's sockets library reads them (inet_pton; the
// ip_address_posix.cpp and ip_address_win.cpp sides).
#pragma once

#include <array>
#include <optional>
#include <string>

namespace sdk::http {

// An IPv4 or IPv6 address as 16 bytes, an IPv4 one mapped into IPv6
// (::ffff:127.0.0.1); none when the text is no address.
std::optional<std::array<unsigned char, 16>> ParseIP(const std::string& text);

// The system's reading of an IPv4 address into 4 bytes, and of an IPv6
// address into 16; false when the text is none.
bool SystemParseIPv4(const std::string& text, unsigned char* bytes);
bool SystemParseIPv6(const std::string& text, unsigned char* bytes);

}  // namespace sdk::http
