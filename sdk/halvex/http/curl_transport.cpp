#include "sdk/halvex/http/curl_transport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>

#include "sdk/common/constants/constants.h"
#include "sdk/common/strconv/strconv.h"
#include "sdk/common/system_services/system_services.h"
#include "sdk/halvex/http/curl_library.h"
#include "sdk/halvex/http/name_check.h"
#include "sdk/halvex/http/socket_errors.h"
#include "sdk/halvex/http/url.h"
#include "sdk/halvex/http/verification_failure.h"

namespace sdk::http {

long CurlLong(std::int64_t value) {
  return static_cast<long>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<long>::max()));
}

namespace {

using Clock = std::chrono::steady_clock;

// What one exchange collects while libcurl runs.
struct Exchange {
  const CurlLibrary* curl = nullptr;
  CURL* handle = nullptr;
  Response response;
  Clock::time_point start;
  std::chrono::milliseconds handshake_limit{0};
  bool handshake_timed_out = false;
  std::vector<curl_socket_t> sockets;  // opened for this exchange
  std::optional<Clock::time_point> tcp_connected;
  std::size_t max_body = kMaxResponseBody;
  bool too_large = false;  // the body passed max_body
  std::size_t max_headers = kMaxResponseHeaders;
  std::size_t header_bytes = 0;     // every header line so far, trailers included
  bool headers_too_large = false;   // they passed max_headers
  bool headers_done = false;        // the final answer's headers are all in
  bool switched_protocols = false;  // a 101 answer came, which nothing asks for
  std::string conflicting_lengths;  // the two Content-Length values, when they differ
};

// The value of a Content-Length header, or nothing when it is not a plain
// number that fits. Read in 64 bits: a length past 4 GiB must not wrap
// around into a small one where size_t has 32.
std::optional<std::uint64_t> ContentLength(std::string_view value) {
  if (value.empty() || value.size() > 18) return std::nullopt;
  std::uint64_t length = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    length = length * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return length;
}

// Returning 0 from OnHeader ends the exchange.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const size_t length = size * count;
  // Counted whatever the line: libcurl bounds the headers but not the
  // trailers after a chunked body, which a service could send without end.
  exchange->header_bytes += length;
  if (exchange->header_bytes > exchange->max_headers) {
    exchange->headers_too_large = true;
    return 0;
  }
  std::string_view line = strconv::TrimRight(std::string_view(data, length), "\r\n \t");
  Response& response = exchange->response;
  if (line.rfind("HTTP/", 0) == 0) {
    // A new status line: an interim (1xx) answer came before, start over.
    response.header.clear();
    size_t space = line.find(' ');
    response.proto = std::string(line.substr(0, space));
    if (response.proto == "HTTP/1.1" || response.proto == "HTTP/1.0") {
      // kept as sent
    } else {
      response.proto = "HTTP/1.1";
    }
    std::string_view rest = space == std::string_view::npos ? "" : line.substr(space + 1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    response.status = std::string(rest);
    // The three digits of the code; whatever follows is the reason.
    response.status_code = 0;
    for (std::size_t i = 0; i < 3 && i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i) {
      response.status_code = response.status_code * 10 + (rest[i] - '0');
    }
    exchange->headers_done = false;
    // No request asks to switch protocols; libcurl would wait for the
    // other protocol's bytes until the time-out.
    if (response.status_code == 101) {
      exchange->switched_protocols = true;
      return 0;
    }
    return length;
  }
  if (line.empty()) {
    // The end of an answer's headers: an interim (1xx) answer's are not
    // the final ones.
    if (response.status_code >= 200) exchange->headers_done = true;
    return length;
  }
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return length;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  if (CanonicalHeaderKey(line.substr(0, colon)) == "Content-Length") {
    // Two different lengths leave the body's end in doubt: the answer is
    // refused, as Go's client refuses it.
    const std::string earlier = HeaderGet(response.header, "Content-Length");
    if (HeaderHas(response.header, "Content-Length") && earlier != value) {
      exchange->conflicting_lengths = earlier + " and " + std::string(value);
      return 0;
    }
    // An announced length lets the body be read into one block of its
    // size; one beyond the limit ends the exchange before the body comes.
    if (auto announced = ContentLength(value)) {
      if (*announced > exchange->max_body) {
        exchange->too_large = true;
        return 0;
      }
      response.body.reserve(static_cast<std::size_t>(*announced));
    }
  }
  HeaderAdd(response.header, line.substr(0, colon), std::string(value));
  return length;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const size_t length = size * count;
  if (length > exchange->max_body - exchange->response.body.size()) {
    exchange->too_large = true;
    return 0;  // ends the transfer
  }
  exchange->response.body.append(data, length);
  return length;
}

int OnSocket(void* user, curl_socket_t fd, curlsocktype) {
  static_cast<Exchange*>(user)->sockets.push_back(fd);
  return CURL_SOCKOPT_OK;
}

// Ends the exchange when the TLS handshake runs past its limit: a TCP
// connection of this exchange is open but libcurl does not yet count the
// connection as made (that happens once the secure session is established).
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* exchange = static_cast<Exchange*>(user);
  if (exchange->handshake_limit.count() <= 0 || exchange->sockets.empty()) return 0;
  curl_off_t connected_us = 0;
  exchange->curl->easy_getinfo(exchange->handle, CURLINFO_CONNECT_TIME_T, &connected_us);
  if (connected_us > 0) return 0;
  const Clock::time_point now = Clock::now();
  if (!exchange->tcp_connected) {
    for (curl_socket_t socket : exchange->sockets) {
      if (SocketConnected(socket)) {
        exchange->tcp_connected = now;
        break;
      }
    }
    return 0;
  }
  if (now - *exchange->tcp_connected > exchange->handshake_limit) {
    exchange->handshake_timed_out = true;
    return 1;
  }
  return 0;
}

std::string HeaderLine(const std::string& name, const std::string& value) {
  // "Name;" is how libcurl is told to send a header with an empty value.
  return value.empty() ? name + ";" : name + ": " + value;
}

class HeaderList {
 public:
  explicit HeaderList(const CurlLibrary* curl) : curl_(curl) {}
  ~HeaderList() { curl_->slist_free_all(list_); }
  HeaderList(const HeaderList&) = delete;
  HeaderList& operator=(const HeaderList&) = delete;
  void Append(const std::string& line) { list_ = curl_->slist_append(list_, line.c_str()); }
  curl_slist* get() const { return list_; }

 private:
  const CurlLibrary* curl_;
  curl_slist* list_ = nullptr;
};

// Sets the options of one easy handle.
struct OptionSetter {
  const CurlLibrary* curl;
  CURL* handle;
  template <class Value>
  void operator()(CURLoption option, Value value) const {
    curl->easy_setopt(handle, option, value);
  }
};

// The transport's easy handle, made on first use, with every option back at
// its default; the open connections stay in the handle's cache.
errors::Result<CURL*> ResetHandle(const CurlLibrary& curl, void*& slot) {
  if (slot == nullptr) {
    slot = curl.easy_init();
    if (slot == nullptr) {
      return {nullptr, errors::Make<TransportError>("cannot create an HTTP handle")};
    }
  }
  CURL* handle = static_cast<CURL*>(slot);
  curl.easy_reset(handle);
  return {handle, nullptr};
}

// The request's URL when this transport can send to it.
errors::Result<const URL*> TargetOf(const Request& request) {
  errors::Err err;
  const URL* url = request.Target(&err);
  if (url == nullptr) return {nullptr, err};
  if (url->scheme != "http" && url->scheme != "https") {
    return {nullptr,
            errors::Make<TransportError>("unsupported protocol scheme \"" + url->scheme + "\"")};
  }
  if (url->Hostname().empty()) {
    return {nullptr, errors::Make<TransportError>("no Host in request URL")};
  }
  return {url, nullptr};
}

// The time left before the request's deadline, none without a deadline; a
// deadline that has passed ends the exchange before it starts.
errors::Result<std::optional<std::chrono::milliseconds>> TimeLeft(const Request& request,
                                                                  Clock::time_point now) {
  if (!request.deadline) return {std::nullopt, nullptr};
  auto left = std::chrono::ceil<std::chrono::milliseconds>(*request.deadline - now);
  if (left.count() <= 0) return {std::nullopt, errors::Make<DeadlineExceededError>()};
  return {left, nullptr};
}

// Where to connect, through which proxy, with which time limits and
// certificate checks.
void SetConnection(const OptionSetter& set, const TransportOptions& options, const Request& request,
                   const std::string& proxy, std::optional<std::chrono::milliseconds> remaining,
                   const HeaderList& resolve, const TrustedRoots& roots) {
  set(CURLOPT_URL, request.url.c_str());
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_PROXY, proxy.c_str());  // "" connects directly, whatever the environment
  set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  set(CURLOPT_CONNECTTIMEOUT_MS, CurlLong(options.connect_timeout.count()));
  if (remaining) set(CURLOPT_TIMEOUT_MS, CurlLong(remaining->count()));
  set(CURLOPT_TCP_KEEPALIVE, 1L);
  set(CURLOPT_TCP_KEEPIDLE, CurlLong(options.keep_alive.count()));
  set(CURLOPT_TCP_KEEPINTVL, CurlLong(options.keep_alive.count()));
  const long verify = options.insecure_skip_verify ? 0L : 1L;
  set(CURLOPT_SSL_VERIFYPEER, verify);
  set(CURLOPT_SSL_VERIFYHOST, verify * 2);
  set(CURLOPT_PROXY_SSL_VERIFYPEER, verify);
  set(CURLOPT_PROXY_SSL_VERIFYHOST, verify * 2);
  // No revocation lists are consulted (Schannel would otherwise fetch them;
  // OpenSSL builds never do).
  set(CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NO_REVOKE));
  set(CURLOPT_PROXY_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NO_REVOKE));
  // Always set, so that the places libcurl was built with (the build
  // machine's) are never read; the proxy's certificate is checked against
  // the same roots as the server's.
  const char* file = roots.file.empty() ? nullptr : roots.file.c_str();
  const char* directories = roots.directories.empty() ? nullptr : roots.directories.c_str();
  set(CURLOPT_CAINFO, file);
  set(CURLOPT_CAPATH, directories);
  set(CURLOPT_PROXY_CAINFO, file);
  set(CURLOPT_PROXY_CAPATH, directories);
  if (resolve.get() != nullptr) set(CURLOPT_RESOLVE, resolve.get());
  if (curl_ssl_ctx_callback hook = NameCheckHook()) set(CURLOPT_SSL_CTX_FUNCTION, hook);
}

// The callbacks that fill the exchange.
void SetCallbacks(const OptionSetter& set, Exchange& exchange) {
  set(CURLOPT_HEADERFUNCTION, &OnHeader);
  set(CURLOPT_HEADERDATA, static_cast<void*>(&exchange));
  set(CURLOPT_WRITEFUNCTION, &OnBody);
  set(CURLOPT_WRITEDATA, static_cast<void*>(&exchange));
  set(CURLOPT_SOCKOPTFUNCTION, &OnSocket);
  set(CURLOPT_SOCKOPTDATA, static_cast<void*>(&exchange));
  set(CURLOPT_XFERINFOFUNCTION, &OnProgress);
  set(CURLOPT_XFERINFODATA, static_cast<void*>(&exchange));
  set(CURLOPT_NOPROGRESS, 0L);
}

// The method, the headers exactly as the request has them, and the body.
// headers must outlive the exchange.
void SetMessage(const OptionSetter& set, const Request& request, HeaderList& headers) {
  const std::string method = request.method.empty() ? "GET" : request.method;
  const bool sends_body =
      request.body.has_value() || method == "POST" || method == "PUT" || method == "PATCH";
  for (const auto& [name, values] : request.header) {
    for (const std::string& value : values) headers.Append(HeaderLine(name, value));
  }
  // libcurl's own additions that this transport does not make.
  if (!HeaderHas(request.header, constants::kHeaderAccept)) headers.Append("Accept:");
  if (sends_body && !HeaderHas(request.header, constants::kHeaderContentType)) {
    headers.Append("Content-Type:");
  }
  headers.Append("Expect:");
  set(CURLOPT_HTTPHEADER, headers.get());

  static const std::string kNoBody;
  if (method == "HEAD") {
    set(CURLOPT_NOBODY, 1L);
  } else if (sends_body) {
    const std::string& body = request.body ? *request.body : kNoBody;
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    set(CURLOPT_POSTFIELDS, body.data());
    if (method != "POST") set(CURLOPT_CUSTOMREQUEST, method.c_str());
  } else if (method == "GET") {
    set(CURLOPT_HTTPGET, 1L);
  } else {
    set(CURLOPT_CUSTOMREQUEST, method.c_str());
  }
}

// "host:port" as a dial error names it, with the scheme's port by default.
std::string AddressOf(const URL& url) {
  const std::string host = url.Hostname();
  std::string port = url.Port();
  if (port.empty()) port = url.scheme == "https" ? "443" : "80";
  return (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + port;
}

// What a failed exchange left to explain it.
struct Failure {
  CURLcode code = CURLE_OK;
  std::string detail;  // libcurl's text
  long os_errno = 0;
  long verify_result = 0;  // OpenSSL's certificate verdict (Schannel gives none)
  std::string host;
  std::string address;
  bool via_proxy = false;
  // The TLS that failed was the proxy's (an https:// proxy), not the server's.
  bool at_tls_proxy = false;
  std::string proxy_host;
  bool overall_time_out = false;  // the request's deadline, not the connection limit
  bool handshake_timed_out = false;
  bool headers_done = false;  // the answer's headers were all in
};

// A refused certificate by what the TLS library reported, the server's or
// the proxy's: a proxy's refusal is a failure to reach the proxy, never a
// fault of the server's certificate.
errors::Err CertificateFailure(const Failure& failure) {
  const VerificationFailure kind =
      ClassifyVerificationFailure(failure.verify_result, failure.detail);
  std::shared_ptr<CertificateError> refused;
  switch (kind.kind) {
    case VerificationFailure::kUnknownAuthority:
      refused = std::make_shared<UnknownAuthorityError>();
      break;
    case VerificationFailure::kHostMismatch:
      refused =
          std::make_shared<HostnameError>(failure.at_tls_proxy ? failure.proxy_host : failure.host);
      break;
    case VerificationFailure::kInvalid:
      refused = std::make_shared<CertificateInvalidError>(kind.reason);
      break;
  }
  refused->SetLibraryWords(failure.detail);
  if (failure.at_tls_proxy) return errors::Make<OpError>("proxyconnect", "", std::move(refused));
  return refused;
}

// The failure as the error a caller can tell apart.
errors::Err ErrorOf(const Failure& failure) {
  switch (failure.code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return errors::Make<OpError>("dial", "", "lookup " + failure.host + ": no such host");
    case CURLE_COULDNT_RESOLVE_PROXY:
      return errors::Make<OpError>("proxyconnect", "", failure.detail);
    case CURLE_COULDNT_CONNECT: {
      if (failure.via_proxy) return errors::Make<OpError>("proxyconnect", "", failure.detail);
      std::string why = SocketErrorText(failure.os_errno);
      return errors::Make<OpError>("dial", failure.address,
                                   "connect: " + (why.empty() ? failure.detail : why));
    }
    case CURLE_OPERATION_TIMEDOUT:
      // Past the headers the connection was made and the service answered:
      // the time-out struck while its body came, in the words of Go's client.
      if (failure.overall_time_out && failure.headers_done) {
        return errors::Make<TransportError>(
            std::string(kDeadlineExceededText) +
            " (Client.Timeout or context cancellation while reading body)");
      }
      if (failure.overall_time_out) return errors::Make<DeadlineExceededError>();
      return errors::Make<OpError>(failure.via_proxy ? "proxyconnect" : "dial", failure.address,
                                   "i/o timeout");
    case CURLE_ABORTED_BY_CALLBACK:
      if (failure.handshake_timed_out) {
        return errors::Make<TransportError>("net/http: TLS handshake timeout");
      }
      break;
    case CURLE_PEER_FAILED_VERIFICATION:
      return CertificateFailure(failure);
    case CURLE_PARTIAL_FILE:
      return errors::Make<TransportError>("unexpected EOF");
    case CURLE_GOT_NOTHING:
      return errors::Make<TransportError>("EOF");
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
      if (failure.os_errno != 0) {
        return errors::Make<TransportError>(
            std::string(failure.code == CURLE_RECV_ERROR ? "read tcp " : "write tcp ") +
            failure.address + ": " + SocketErrorText(failure.os_errno));
      }
      break;
    default:
      break;
  }
  return errors::Make<TransportError>(failure.detail);
}

// The error of an answer that the callbacks refused (or that libcurl could
// not take in), or null when they refused none.
errors::Err RefusedAnswer(const Exchange& exchange, CURLcode code) {
  if (exchange.too_large) return errors::Make<ResponseTooLargeError>(exchange.max_body);
  if (exchange.headers_too_large) {
    return errors::Make<HeaderTooLargeError>(false, exchange.max_headers);
  }
  // libcurl's only failure to take in a header line is its length.
  if (code == CURLE_OUT_OF_MEMORY && !exchange.headers_done) {
    return errors::Make<HeaderTooLargeError>(true, kMaxResponseHeaderLine);
  }
  if (exchange.switched_protocols) {
    return errors::Make<TransportError>(
        "refused the answer 101 Switching Protocols: no request asks to switch protocols");
  }
  if (!exchange.conflicting_lengths.empty()) {
    return errors::Make<TransportError>("the answer announces two different lengths: " +
                                        exchange.conflicting_lengths);
  }
  return nullptr;
}

// Before anything is sent over TLS (to the server or to the proxy) with
// certificates checked: a machine with no trusted authority at all fails
// with a text that says how to name one; a file of trusted certificates that
// is there but no regular file (a pipe, which would block the TLS library's
// reading before any time-out applies, a device, a directory) fails as a
// file the TLS library cannot read does.
errors::Err CheckTrustedRoots(const TrustedRoots& roots, const TransportOptions& options,
                              const URL& url, const std::string& proxy) {
  if (url.scheme != "https" && proxy.rfind("https://", 0) != 0) return nullptr;
  if (roots.missing && !options.insecure_skip_verify) {
    return errors::Make<TransportError>(kNoTrustedRoots);
  }
  if (roots.file.empty()) return nullptr;
  std::error_code error;
  const auto status = std::filesystem::status(roots.file, error);
  if (error || status.type() == std::filesystem::file_type::not_found ||
      status.type() == std::filesystem::file_type::regular) {
    return nullptr;  // the TLS library says what is wrong, if anything
  }
  return errors::Make<TransportError>("error setting certificate file: " + roots.file);
}

}  // namespace

CurlTransport::CurlTransport(TransportOptions options) : options_(std::move(options)) {}

CurlTransport::~CurlTransport() {
  if (handle_ != nullptr) {
    auto curl = LoadCurl();
    if (curl.ok()) curl.value->easy_cleanup(static_cast<CURL*>(handle_));
  }
}

errors::Result<Response> CurlTransport::RoundTrip(const Request& request) {
  auto loaded = LoadCurl();
  if (!loaded.ok()) return {{}, loaded.err};
  const CurlLibrary* curl = loaded.value;

  auto target = TargetOf(request);
  if (!target.ok()) return {{}, target.err};
  const URL& url = *target.value;
  // Nothing reaches the wire that would end a header line early.
  if (auto err = CheckHeader(request.header)) return {{}, err};
  const system_services::Getenv& getenv =
      options_.getenv ? options_.getenv : system_services::Getenv(system_services::GetEnv);
  auto proxy = ProxyForURL(url, getenv);
  if (!proxy.ok()) return {{}, errors::Make<TransportError>(proxy.err->Text())};

  std::lock_guard<std::mutex> lock(mutex_);
  auto handle = ResetHandle(*curl, handle_);
  if (!handle.ok()) return {{}, handle.err};

  Exchange exchange;
  exchange.curl = curl;
  exchange.handle = handle.value;
  exchange.start = Clock::now();
  exchange.max_body = options_.max_response_body;
  exchange.max_headers = options_.max_response_headers;
  if (url.scheme == "https") exchange.handshake_limit = options_.tls_handshake_timeout;
  auto remaining = TimeLeft(request, exchange.start);
  if (!remaining.ok()) return {{}, remaining.err};

  const OptionSetter set{curl, handle.value};
  char error_text[CURL_ERROR_SIZE] = {0};
  set(CURLOPT_ERRORBUFFER, error_text);
  HeaderList resolve(curl);
  for (const std::string& entry : options_.resolve) resolve.Append(entry);
  const TrustedRoots roots = TrustedRootsFor(options_.ca_file, getenv);
  if (auto err = CheckTrustedRoots(roots, options_, url, proxy.value)) return {{}, err};
  SetConnection(set, options_, request, proxy.value, remaining.value, resolve, roots);
  SetCallbacks(set, exchange);
  HeaderList headers(curl);
  SetMessage(set, request, headers);

  // Once this exchange is over nothing in the handle may point at its data;
  // the reset keeps the handle's open connections.
  struct ResetWhenDone {
    const CurlLibrary* curl;
    CURL* handle;
    ~ResetWhenDone() { curl->easy_reset(handle); }
  } reset_when_done{curl, handle.value};
  const CURLcode code = curl->easy_perform(handle.value);

  if (code == CURLE_OK) {
    long status = 0;
    curl->easy_getinfo(handle.value, CURLINFO_RESPONSE_CODE, &status);
    exchange.response.status_code = static_cast<int>(status);
    if (exchange.response.status.empty()) exchange.response.status = std::to_string(status);
    return {std::move(exchange.response), nullptr};
  }

  if (auto err = RefusedAnswer(exchange, code)) return {{}, err};
  Failure failure;
  failure.code = code;
  failure.detail = error_text[0] != '\0' ? error_text : curl->easy_strerror(code);
  curl->easy_getinfo(handle.value, CURLINFO_OS_ERRNO, &failure.os_errno);
  failure.host = url.Hostname();
  failure.address = AddressOf(url);
  failure.via_proxy = !proxy.value.empty();
  if (code == CURLE_PEER_FAILED_VERIFICATION) {
    // Over an https:// proxy the proxy's TLS comes first: the server's has
    // not begun while the proxy has not answered the tunnel's CONNECT (an
    // http:// request through it has no TLS of the server's at all).
    long connect_code = 0;
    curl->easy_getinfo(handle.value, CURLINFO_HTTP_CONNECTCODE, &connect_code);
    failure.at_tls_proxy =
        proxy.value.rfind("https://", 0) == 0 && (url.scheme != "https" || connect_code == 0);
    if (failure.at_tls_proxy) {
      auto proxy_url = ParseURL(proxy.value);
      if (proxy_url.ok()) failure.proxy_host = proxy_url.value.Hostname();
    }
    curl->easy_getinfo(
        handle.value,
        failure.at_tls_proxy ? CURLINFO_PROXY_SSL_VERIFYRESULT : CURLINFO_SSL_VERIFYRESULT,
        &failure.verify_result);
  }
  failure.overall_time_out = remaining.value && (*remaining.value <= options_.connect_timeout ||
                                                 Clock::now() >= *request.deadline);
  failure.handshake_timed_out = exchange.handshake_timed_out;
  failure.headers_done = exchange.headers_done;
  return {{}, ErrorOf(failure)};
}

}  // namespace sdk::http
