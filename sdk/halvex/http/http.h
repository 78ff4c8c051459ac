// The HTTP exchange as the rest of the program sees it: a request, a response
// and the one transport operation, RoundTrip, that turns the first into the
// second. Transports wrap each other (the trace wrapper wraps the libcurl one)
// and tests put fakes in their place.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/common/errors/error.h"
#include "sdk/halvex/http/url.h"

namespace sdk::http {

// Header name (canonical form) -> values in the order they were added.
using Header = std::map<std::string, std::vector<std::string>>;

// content-type -> Content-Type: the first letter and every letter after a
// hyphen upper case, the others lower case. A name holding a blank or another
// character that is not allowed in a header name is returned unchanged.
std::string CanonicalHeaderKey(std::string_view name);

// The first value of the header name, or "".
std::string HeaderGet(const Header& header, std::string_view name);
bool HeaderHas(const Header& header, std::string_view name);
void HeaderSet(Header& header, std::string_view name, std::string value);
void HeaderAdd(Header& header, std::string_view name, std::string value);
void HeaderDel(Header& header, std::string_view name);

// Whether a header may be sent as it is, by the rules of Go's client: a name
// is a token; a value holds no control character but the tab, so no CR, LF
// or NUL that would end its line early and start another header.
bool ValidHeaderFieldName(std::string_view name);
bool ValidHeaderFieldValue(std::string_view value);

// The error of a header that may not be sent, or null:
// net/http: invalid header field value for "Authorization". The value is
// never shown: it may be a credential.
errors::Err CheckHeader(const Header& header);

struct Request {
  std::string method = "GET";
  std::string url;  // absolute http:// or https:// URL
  Header header;
  std::optional<std::string> body;  // none: the request has no body
  // The point after which the exchange is abandoned; none: no limit.
  std::optional<std::chrono::steady_clock::time_point> deadline;
  // url's parts, parsed where the request is made and again only after url
  // changes; null (with *err, when given, the parse error) when it does not
  // parse.
  const URL* Target(errors::Err* err = nullptr) const { return parsed_url.Of(url, err); }
  ParsedURL parsed_url;
};

struct Response {
  int status_code = 0;
  std::string status;  // "200 OK"
  std::string proto = "HTTP/1.1";
  Header header;
  std::string body;  // read in full
};

class RoundTripper {
 public:
  virtual ~RoundTripper() = default;
  virtual errors::Result<Response> RoundTrip(const Request& request) = 0;
};

// The text of an exchange whose overall time-out ran out, in the words of
// Go's client; the commands recognise it.
inline constexpr std::string_view kDeadlineExceededText = "context deadline exceeded";

// The overall time-out ran out.
class DeadlineExceededError : public errors::Error {
 public:
  std::string Text() const override { return std::string(kDeadlineExceededText); }
};

// The error of an exchange: the operation ("Get", "Post", ...), the URL and
// the transport's cause. Text: Get "https://host/path": cause, with a
// password in the URL shown as xxxxx (RedactURL).
class URLError : public errors::Error {
 public:
  URLError(std::string op, std::string url, errors::Err cause)
      : op_(std::move(op)), url_(std::move(url)), cause_(std::move(cause)) {}
  std::string Text() const override;
  errors::Err Unwrap() const override { return cause_; }
  const std::string& Op() const { return op_; }
  const std::string& URL() const { return url_; }

 private:
  std::string op_;
  std::string url_;
  errors::Err cause_;
};

// An overall time-out of seconds (none for 0 or less); one too long to count
// in milliseconds is as good as never reached and is capped there.
std::chrono::milliseconds TimeoutOfSeconds(long long seconds);

// The URL as messages and traces show it: a password in it as xxxxx
// (user:xxxxx@host), as Go's client shows it.
std::string RedactURL(std::string_view url);

// The redirects a client refuses besides the platform's own rules.
struct RedirectPolicy {
  // A redirect that keeps the method and the body (307, 308) to another
  // origin (scheme, host and port) is refused, so that a body holding
  // credentials (the refresh token of a token request) stays where it was
  // sent.
  bool body_stays_with_origin = false;
};

// An HTTP client: a transport, an overall time-out and the redirect rules.
class HTTPClient {
 public:
  explicit HTTPClient(std::shared_ptr<RoundTripper> transport,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(0),
                      RedirectPolicy policy = {});

  // Sends the request, following redirects: those of Go's client (the
  // Authorization and cookie headers dropped for another host), except that
  // a redirect from https to http is never followed (it would send the
  // request, credentials and all, unencrypted) and neither is one that the
  // policy refuses. A header that may not be sent fails the request before
  // anything is sent (CheckHeader). Failures of the transport come back as a
  // URLError, except the overall time-out, which is returned as the
  // DeadlineExceededError itself.
  errors::Result<Response> Do(Request request) const;

  const std::shared_ptr<RoundTripper>& Transport() const { return transport_; }
  std::chrono::milliseconds Timeout() const { return timeout_; }

 private:
  std::shared_ptr<RoundTripper> transport_;
  std::chrono::milliseconds timeout_;
  RedirectPolicy policy_;
};

// The process's default client: the libcurl transport with its default
// settings (proxies from the environment, certificates verified) and no
// overall time-out.
std::shared_ptr<HTTPClient> DefaultClient();

}  // namespace sdk::http
