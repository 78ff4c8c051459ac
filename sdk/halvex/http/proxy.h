// Which proxy, if any, a request goes through, by the usual environment rules:
// HTTPS_PROXY for https URLs, HTTP_PROXY for http URLs (either letter case,
// the upper-case name first), NO_PROXY listing hosts, domains, addresses and
// address ranges reached directly. localhost and loopback addresses are always
// reached directly.
#pragma once

#include <functional>
#include <string>

#include "sdk/common/errors/error.h"
#include "sdk/common/system_services/system_services.h"
#include "sdk/halvex/http/url.h"

namespace sdk::http {

// The proxy URL for target ("" for a direct connection), or an error when the
// proxy setting is not a usable address.
errors::Result<std::string> ProxyForURL(const URL& target, const system_services::Getenv& getenv);

}  // namespace sdk::http
