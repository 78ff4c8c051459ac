#include "fuzz/targets.h"
#include "sdk/halvex/http/proxy.h"
#include "sdk/halvex/http/url.h"

namespace fuzz {

// A URL (the first line) and a NO_PROXY list (the rest): parsed, its query
// decoded and encoded again, and the proxy chosen.
int URLs(std::string_view data) {
  const auto newline = data.find('\n');
  const std::string_view raw = data.substr(0, newline);
  const std::string no_proxy(newline == std::string_view::npos ? "" : data.substr(newline + 1));
  (void)sdk::http::EncodeValues(sdk::http::ParseQuery(raw));
  (void)sdk::http::QueryEscape(raw);
  (void)sdk::http::PathEscape(raw);
  auto url = sdk::http::ParseURL(raw);
  if (!url.ok()) return 0;
  (void)sdk::http::ProxyForURL(url.value, [&](const std::string& name) -> std::string {
    if (name == "HTTPS_PROXY" || name == "HTTP_PROXY") return "http://proxy.test:3128";
    if (name == "NO_PROXY") return no_proxy;
    return "";
  });
  return 0;
}

}  // namespace fuzz
