#include "sdk/halvex/http/http.h"

#include "sdk/common/words/words.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "sdk/common/constants/constants.h"
#include "sdk/common/words/words.h"
#include "sdk/halvex/http/curl_transport.h"
#include "sdk/halvex/http/url.h"

namespace sdk::http {

namespace {

bool TokenChar(unsigned char c) {
  static const std::string_view extra = "!#$%&'*+-.^_`|~";
  return std::isalnum(c) != 0 || extra.find(static_cast<char>(c)) != std::string_view::npos;
}

std::string OpOf(std::string_view method) {
  if (method.empty()) return "Get";
  std::string op(1, method[0]);
  for (char c : method.substr(1))
    op += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return op;
}

bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The absolute form of location relative to base.
std::string ResolveReference(const URL& base, const std::string& location) {
  auto ref = ParseURL(location);
  if (!ref.ok()) return "";
  if (!ref.value.scheme.empty()) return location;
  if (location.rfind("//", 0) == 0) return base.scheme + ":" + location;
  URL out = base;
  out.raw_query = ref.value.raw_query;
  out.force_query = ref.value.force_query;
  out.fragment = ref.value.fragment;
  out.has_fragment = ref.value.has_fragment;
  if (ref.value.path.empty()) return out.String();
  if (ref.value.path[0] == '/') {
    out.path = ref.value.path;
  } else {
    size_t slash = base.path.rfind('/');
    out.path = (slash == std::string::npos ? "/" : base.path.substr(0, slash + 1)) + ref.value.path;
  }
  return out.String();
}

constexpr int kMaxRedirects = 10;

// scheme://host:port, the port written out.
std::string OriginOf(const URL& url) {
  std::string host = url.Hostname();
  std::transform(host.begin(), host.end(), host.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::string port = url.Port();
  if (port.empty()) port = url.scheme == "https" ? "443" : "80";
  return url.scheme + "://" + host + ":" + port;
}

}  // namespace

std::string CanonicalHeaderKey(std::string_view name) {
  for (unsigned char c : name) {
    if (!TokenChar(c)) return std::string(name);
  }
  std::string out(name);
  bool upper = true;
  for (char& c : out) {
    c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                : std::tolower(static_cast<unsigned char>(c)));
    upper = c == '-';
  }
  return out;
}

std::string HeaderGet(const Header& header, std::string_view name) {
  auto it = header.find(CanonicalHeaderKey(name));
  return it == header.end() || it->second.empty() ? "" : it->second.front();
}

bool HeaderHas(const Header& header, std::string_view name) {
  auto it = header.find(CanonicalHeaderKey(name));
  return it != header.end() && !it->second.empty();
}

void HeaderSet(Header& header, std::string_view name, std::string value) {
  header[CanonicalHeaderKey(name)] = {std::move(value)};
}

void HeaderAdd(Header& header, std::string_view name, std::string value) {
  header[CanonicalHeaderKey(name)].push_back(std::move(value));
}

void HeaderDel(Header& header, std::string_view name) {
  header.erase(CanonicalHeaderKey(name));
}

bool ValidHeaderFieldName(std::string_view name) {
  if (name.empty()) return false;
  for (unsigned char c : name) {
    if (!TokenChar(c)) return false;
  }
  return true;
}

bool ValidHeaderFieldValue(std::string_view value) {
  // A block at a time up to a byte that may be refused: a login's token
  // goes with every request.
  std::size_t at = 0;
  for (;;) {
    while (value.size() - at >= words::kBlock) {
      const std::size_t stop = words::FirstStop<' ', false, 0x7f>(value.data() + at);
      at += stop;
      if (stop != words::kBlock) break;
    }
    if (at == value.size()) return true;
    const auto c = static_cast<unsigned char>(value[at]);
    if ((c < ' ' && c != '\t') || c == 0x7f) return false;
    ++at;
  }
}

errors::Err CheckHeader(const Header& header) {
  for (const auto& [name, values] : header) {
    if (!ValidHeaderFieldName(name)) {
      return errors::New("net/http: invalid header field name \"" + name + "\"");
    }
    for (const std::string& value : values) {
      if (!ValidHeaderFieldValue(value)) {
        return errors::New("net/http: invalid header field value for \"" + name + "\"");
      }
    }
  }
  return nullptr;
}

std::string RedactURL(std::string_view url) {
  // scheme://user:password@host...: the password is what lies between the
  // first colon and the last @ of the authority.
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::string(url);
  const std::size_t start = scheme + 3;
  const std::size_t end = std::min(url.find_first_of("/?#", start), url.size());
  const std::size_t at = url.substr(0, end).rfind('@');
  if (at == std::string_view::npos || at < start) return std::string(url);
  const std::size_t colon = url.substr(0, at).find(':', start);
  if (colon == std::string_view::npos) return std::string(url);
  return std::string(url.substr(0, colon + 1)) + "xxxxx" + std::string(url.substr(at));
}

std::string URLError::Text() const {
  return op_ + " \"" + RedactURL(url_) + "\": " + (cause_ ? cause_->Text() : std::string());
}

std::chrono::milliseconds TimeoutOfSeconds(long long seconds) {
  constexpr long long kLongest = std::numeric_limits<long long>::max() / 1000;
  if (seconds <= 0) return std::chrono::milliseconds(0);
  return std::chrono::milliseconds(std::min(seconds, kLongest) * 1000);
}

namespace {

// now + timeout, or the latest point in time when that is beyond it: a
// time-out of centuries must not wrap around into the past.
std::chrono::steady_clock::time_point DeadlineAfter(std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point now = Clock::now();
  const auto room =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now);
  return timeout >= room ? Clock::time_point::max() : now + timeout;
}

}  // namespace

HTTPClient::HTTPClient(std::shared_ptr<RoundTripper> transport, std::chrono::milliseconds timeout,
                       RedirectPolicy policy)
    : transport_(std::move(transport)), timeout_(timeout), policy_(policy) {}

errors::Result<Response> HTTPClient::Do(Request request) const {
  if (request.method.empty()) request.method = "GET";
  const std::string op = OpOf(request.method);
  if (timeout_.count() > 0) request.deadline = DeadlineAfter(timeout_);
  for (int redirects = 0;; ++redirects) {
    if (auto err = CheckHeader(request.header)) {
      return {{}, errors::Make<URLError>(op, request.url, err)};
    }
    auto result = transport_->RoundTrip(request);
    if (!result.ok()) {
      if (errors::Is<DeadlineExceededError>(result.err)) return result;
      return {{}, errors::Make<URLError>(op, request.url, result.err)};
    }
    Response& response = result.value;
    std::string location = HeaderGet(response.header, "Location");
    if (!IsRedirect(response.status_code) || location.empty()) return result;
    if (redirects + 1 >= kMaxRedirects) {
      return {{},
              errors::Make<URLError>(op, request.url, errors::New("stopped after 10 redirects"))};
    }
    const URL* base = request.Target();
    std::string next = base != nullptr ? ResolveReference(*base, location) : "";
    auto next_url = ParseURL(next);
    if (next.empty() || !next_url.ok()) {
      return {{},
              errors::Make<URLError>(
                  op, request.url,
                  errors::New("failed to parse Location header \"" + location + "\""))};
    }
    if (base->scheme == "https" && next_url.value.scheme != "https") {
      return {{},
              errors::Make<URLError>(op, request.url,
                                     errors::New("refused a redirect from https to " +
                                                 next_url.value.scheme + ": " + RedactURL(next)))};
    }
    const bool keeps_body = response.status_code == 307 || response.status_code == 308;
    if (policy_.body_stays_with_origin && keeps_body && request.body &&
        OriginOf(next_url.value) != OriginOf(*base)) {
      return {{},
              errors::Make<URLError>(
                  op, request.url,
                  errors::New("refused a redirect of the request's body to another origin: " +
                              RedactURL(next)))};
    }
    if (response.status_code == 301 || response.status_code == 302 || response.status_code == 303) {
      if (request.method != "GET" && request.method != "HEAD") request.method = "GET";
      request.body.reset();
      HeaderDel(request.header, constants::kHeaderContentType);
    }
    if (next_url.value.Hostname() != base->Hostname()) {
      for (const char* name :
           {constants::kHeaderAuthorization, "Www-Authenticate", "Cookie", "Cookie2"}) {
        HeaderDel(request.header, name);
      }
    }
    // The page it came from, without the user's name and password (as Go).
    URL referer = *base;
    referer.user_info.clear();
    HeaderSet(request.header, "Referer", referer.String());
    request.url = next;
    request.parsed_url.Keep(std::move(next), std::move(next_url.value));
  }
}

std::shared_ptr<HTTPClient> DefaultClient() {
  static std::shared_ptr<HTTPClient> client =
      std::make_shared<HTTPClient>(std::make_shared<CurlTransport>(TransportOptions{}));
  return client;
}

}  // namespace sdk::http
