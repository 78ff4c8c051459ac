#include "sdk/halvex/trace/dump.h"

#include <time.h>

#include <cstdio>

#include "sdk/common/strconv/strconv.h"
#include "sdk/common/system_services/system_services.h"
#include "sdk/halvex/http/url.h"

namespace sdk::trace {

namespace {

// Header values are written on one line: line breaks become blanks and the
// ends are trimmed.
std::string OneLine(std::string value) {
  for (char& c : value) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return std::string(strconv::Trim(value, " \t"));
}

// Names are compared exactly, letter case included; a header with several values gets one line for
// each.
void WriteHeaders(std::string& out, const http::Header& header,
                  std::initializer_list<std::string_view> excluded) {
  for (const auto& [name, values] : header) {  // std::map: in name order
    bool skip = false;
    for (std::string_view e : excluded) skip = skip || name == e;
    if (skip) continue;
    for (const std::string& value : values) out += name + ": " + OneLine(value) + "\r\n";
  }
}

}  // namespace

errors::Result<std::string> DumpRequest(const http::Request& request, bool with_body) {
  errors::Err err;
  const http::URL* url = request.Target(&err);
  if (url == nullptr) return {"", err};
  // A Host header set on the request wins over the host of the URL.
  std::string host = http::HeaderGet(request.header, "Host");
  if (host.empty()) host = url->host;
  std::string out =
      (request.method.empty() ? "GET" : request.method) + " " + url->RequestURI() + " HTTP/1.1\r\n";
  out += "Host: " + host + "\r\n";
  WriteHeaders(out, request.header, {"Host", "Transfer-Encoding", "Trailer"});
  out += "\r\n";
  if (with_body && request.body) out += *request.body;
  return {out, nullptr};
}

errors::Result<std::string> DumpResponse(const http::Response& response) {
  std::string status = response.status;
  if (status.empty()) status = std::to_string(response.status_code);
  std::string out = (response.proto.empty() ? "HTTP/1.1" : response.proto) + " " + status + "\r\n";
  const bool chunked =
      http::HeaderGet(response.header, "Transfer-Encoding").find("chunked") != std::string::npos;
  if (chunked) {
    out += "Transfer-Encoding: chunked\r\n";
  } else if (http::HeaderHas(response.header, "Content-Length") || !response.body.empty()) {
    // The length is counted from the body held here, not copied from the received header.
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  }
  WriteHeaders(out, response.header, {"Content-Length", "Transfer-Encoding", "Trailer"});
  out += "\r\n";
  if (chunked) {
    // The whole body goes out as one chunk, its size in hex: 26 bytes give "1a". An empty body is
    // skipped because a chunk of size 0 already marks the end.
    if (!response.body.empty()) {
      char size[32];
      std::snprintf(size, sizeof size, "%zx\r\n", response.body.size());
      out += size + response.body + "\r\n";
    }
    out += "0\r\n\r\n";
  } else {
    out += response.body;
  }
  return {out, nullptr};
}

std::string FormatRFC3339Local(std::chrono::system_clock::time_point t) {
  // Whole seconds in 64 bits: time_t has 32 in some builds.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count();
  const auto local = system_services::ToLocalTime(static_cast<std::int64_t>(seconds));
  if (!local) return "";
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local->fields);
  std::string out = stamp;
  int offset = static_cast<int>(local->offset_seconds);
  if (offset == 0) return out + "Z";
  char zone[32];
  const char sign = offset < 0 ? '-' : '+';
  // The sign is taken off before dividing: -12600 gives '-', 12600 / 3600 = 3 and 210 % 60 = 30,
  // so "-03:30".
  if (offset < 0) offset = -offset;
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", sign, offset / 3600, (offset / 60) % 60);
  return out + zone;
}

}  // namespace sdk::trace
