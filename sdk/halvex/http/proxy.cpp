#include "sdk/halvex/http/proxy.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "sdk/common/strconv/strconv.h"
#include "sdk/halvex/http/ip_address.h"

namespace sdk::http {

namespace {

std::string FirstSet(const system_services::Getenv& getenv, const char* upper, const char* lower) {
  std::string value = getenv(upper);
  return value.empty() ? getenv(lower) : value;
}

bool IsLoopback(const std::array<unsigned char, 16>& ip) {
  static const std::array<unsigned char, 16> v6_loopback{0, 0, 0, 0, 0, 0, 0, 0,
                                                         0, 0, 0, 0, 0, 0, 0, 1};
  bool v4 = std::all_of(ip.begin(), ip.begin() + 10, [](unsigned char b) { return b == 0; }) &&
            ip[10] == 0xff && ip[11] == 0xff;
  return (v4 && ip[12] == 127) || ip == v6_loopback;
}

// Splits host:port ([v6]:port); port "" when there is none.
void SplitHostPort(const std::string& text, std::string& host, std::string& port) {
  host = text;
  port.clear();
  if (!text.empty() && text[0] == '[') {
    size_t end = text.find(']');
    if (end == std::string::npos) return;
    host = text.substr(1, end - 1);
    if (end + 1 < text.size() && text[end + 1] == ':') port = text.substr(end + 2);
    return;
  }
  size_t colon = text.rfind(':');
  if (colon != std::string::npos && text.find(':') == colon) {
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
}

// Whether a NO_PROXY entry matches host and port.
bool Matches(const std::string& entry, const std::string& host, const std::string& port) {
  if (size_t slash = entry.find('/'); slash != std::string::npos) {  // address range
    auto network = ParseIP(entry.substr(0, slash));
    auto ip = ParseIP(host);
    if (!network || !ip) return false;
    const std::string bits_text = entry.substr(slash + 1);
    if (bits_text.empty() || !std::all_of(bits_text.begin(), bits_text.end(),
                                          [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    if (bits_text.size() > 3) return false;  // no mask is longer than 128
    int bits = std::stoi(bits_text);
    if (entry.find(':') == std::string::npos) bits += 96;  // v4 range in the mapped form
    if (bits > 128) return false;
    for (int i = 0; i < bits; ++i) {
      int byte = i / 8;
      int mask = 0x80 >> (i % 8);
      if (((*network)[byte] & mask) != ((*ip)[byte] & mask)) return false;
    }
    return true;
  }
  std::string entry_host;
  std::string entry_port;
  SplitHostPort(entry, entry_host, entry_port);
  if (entry_host.empty()) return false;
  if (!entry_port.empty() && entry_port != port) return false;
  if (auto entry_ip = ParseIP(entry_host)) {
    auto ip = ParseIP(host);
    return ip && *ip == *entry_ip;
  }
  if (entry_host.rfind("*.", 0) == 0) entry_host = entry_host.substr(1);
  if (entry_host[0] == '.') {  // subdomains only
    return host.size() > entry_host.size() &&
           host.compare(host.size() - entry_host.size(), entry_host.size(), entry_host) == 0;
  }
  const std::string suffix = "." + entry_host;
  return host == entry_host ||
         (host.size() > suffix.size() &&
          host.compare(host.size() - suffix.size(), suffix.size(), suffix) == 0);
}

bool UseProxy(const URL& target, const std::string& no_proxy) {
  std::string host = strconv::LowerASCII(target.Hostname());
  std::string port = target.Port();
  if (port.empty()) port = target.scheme == "https" ? "443" : "80";
  if (host == "localhost") return false;
  if (auto ip = ParseIP(host); ip && IsLoopback(*ip)) return false;
  size_t start = 0;
  while (start <= no_proxy.size()) {
    size_t comma = no_proxy.find(',', start);
    std::string entry = strconv::LowerASCII(
        strconv::Trim(std::string_view(no_proxy).substr(
                          start, comma == std::string::npos ? std::string::npos : comma - start),
                      " \t"));
    if (entry == "*") return false;
    if (!entry.empty() && Matches(entry, host, port)) return false;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

bool KnownProxyScheme(const std::string& scheme) {
  return scheme == "http" || scheme == "https" || scheme == "socks5" || scheme == "socks5h";
}

}  // namespace

errors::Result<std::string> ProxyForURL(const URL& target, const system_services::Getenv& getenv) {
  std::string proxy;
  if (target.scheme == "https") {
    proxy = FirstSet(getenv, "HTTPS_PROXY", "https_proxy");
  } else if (target.scheme == "http") {
    proxy = FirstSet(getenv, "HTTP_PROXY", "http_proxy");
    if (!proxy.empty() && !getenv("REQUEST_METHOD").empty()) {
      return {"", errors::New("refusing to use HTTP_PROXY value in CGI environment")};
    }
  }
  if (proxy.empty()) return {"", nullptr};
  if (!UseProxy(target, FirstSet(getenv, "NO_PROXY", "no_proxy"))) return {"", nullptr};
  auto parsed = ParseURL(proxy);
  if (!parsed.ok() || !KnownProxyScheme(parsed.value.scheme) || parsed.value.host.empty()) {
    auto with_scheme = ParseURL("http://" + proxy);
    if (!with_scheme.ok() || with_scheme.value.host.empty()) {
      return {"", errors::New("invalid proxy address \"" + proxy + "\"")};
    }
    return {with_scheme.value.String(), nullptr};
  }
  return {parsed.value.String(), nullptr};
}

}  // namespace sdk::http
