// Requests and responses in HTTP/1.1 text form, as the trace shows them.
#pragma once

#include <chrono>
#include <string>

#include "sdk/common/errors/error.h"
#include "sdk/halvex/http/http.h"

namespace sdk::trace {

// The request line, a Host header, the other headers in name order, an empty
// line and, when with_body, the body. Header lines end in CR LF.
errors::Result<std::string> DumpRequest(const http::Request& request, bool with_body);

// The status line, the headers, an empty line and the body.
errors::Result<std::string> DumpResponse(const http::Response& response);

// t in RFC 3339 form to whole seconds with the local zone offset (Z for UTC).
std::string FormatRFC3339Local(std::chrono::system_clock::time_point t);

}  // namespace sdk::trace
