// The transport that really sends: libcurl behind RoundTrip. One easy handle
// per transport object, kept for all its exchanges, so that the requests of
// one command (the pages of a list) reuse their connection.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/halvex/http/http.h"
#include "sdk/halvex/http/proxy.h"
#include "sdk/halvex/http/trust_store.h"

namespace sdk::http {

// The largest answer body that a transport takes in: far above any page of
// the services (a few hundred records), far below what would strain memory.
inline constexpr std::size_t kMaxResponseBody = std::size_t{32} << 20;

// The most bytes of header lines (status lines, headers and the trailers
// after a chunked body) that a transport takes in for one answer: a little
// under libcurl's own bound for the headers, which leaves trailers uncounted.
inline constexpr std::size_t kMaxResponseHeaders = std::size_t{256} << 10;

// The longest header line libcurl takes in.
inline constexpr std::size_t kMaxResponseHeaderLine = std::size_t{100} << 10;

// A count (milliseconds, seconds) as libcurl takes it, in a long: the
// largest long for a longer one, since a long has 32 bits on Windows and on
// 32-bit systems and a cut value would end a request at once.
long CurlLong(std::int64_t value);

struct TransportOptions {
  // Certificates are not verified at all when set.
  bool insecure_skip_verify = false;
  // Opening the TCP connection.
  std::chrono::milliseconds connect_timeout{30000};
  // The TLS handshake, from the open connection to the established session.
  std::chrono::milliseconds tls_handshake_timeout{10000};
  // Idle time before the first keep-alive probe and between probes.
  std::chrono::seconds keep_alive{30};
  // A file of trusted certificates used in place of the system's and of the
  // environment's (trust_store.h), for the server and the proxy alike; ""
  // keeps them. A file that is there but no regular file (a pipe, a device)
  // is a bad file: "error setting certificate file: PATH", as the TLS
  // library says of a file it cannot read.
  std::string ca_file;
  // Name resolution overrides, "host:port:address" each.
  std::vector<std::string> resolve;
  // Where the proxy settings are read; the process environment when empty.
  system_services::Getenv getenv;
  // A longer answer body ends the exchange with a ResponseTooLargeError.
  std::size_t max_response_body = kMaxResponseBody;
  // More bytes of header lines end it with a HeaderTooLargeError.
  std::size_t max_response_headers = kMaxResponseHeaders;
};

// The connection could not be opened (name resolution included), or the
// connection to the proxy failed: op is "dial" or "proxyconnect".
// Text: op tcp [address]: detail, e.g. dial tcp 127.0.0.1:9: connect: connection refused
class OpError : public errors::Error {
 public:
  OpError(std::string op, std::string address, std::string detail)
      : op_(std::move(op)), address_(std::move(address)), detail_(std::move(detail)) {}
  // The detail is an error of its own (the proxy's certificate refused).
  OpError(std::string op, std::string address, errors::Err cause)
      : op_(std::move(op)),
        address_(std::move(address)),
        detail_(errors::TextOf(cause)),
        cause_(std::move(cause)) {}
  std::string Text() const override {
    return op_ + " tcp" + (address_.empty() ? "" : " " + address_) + ": " + detail_;
  }
  errors::Err Unwrap() const override { return cause_; }
  const std::string& Op() const { return op_; }

 private:
  std::string op_;
  std::string address_;
  std::string detail_;
  errors::Err cause_;
};

// A certificate refused, named in this program's terms; what the TLS
// library said of it (through libcurl) stays with it for the trace, so that
// a failure can be diagnosed.
class CertificateError : public errors::Error {
 public:
  const std::string& LibraryWords() const { return library_words_; }
  void SetLibraryWords(std::string words) { library_words_ = std::move(words); }

 private:
  std::string library_words_;
};

// The certificate was signed by an authority that is not trusted.
class UnknownAuthorityError : public CertificateError {
 public:
  std::string Text() const override { return "x509: certificate signed by unknown authority"; }
};

// The certificate is not valid for the host that was asked for (a
// certificate that names it only in its Common Name included).
class HostnameError : public CertificateError {
 public:
  explicit HostnameError(std::string host) : host_(std::move(host)) {}
  std::string Text() const override { return "x509: certificate is not valid for " + host_; }

 private:
  std::string host_;
};

// The certificate is invalid in another way (expired, not yet valid, not
// for this use, ...).
class CertificateInvalidError : public CertificateError {
 public:
  explicit CertificateInvalidError(std::string reason) : reason_(std::move(reason)) {}
  std::string Text() const override { return "x509: " + reason_; }

 private:
  std::string reason_;
};

// Any other failure of the exchange, with the text that describes it.
class TransportError : public errors::Error {
 public:
  explicit TransportError(std::string text) : text_(std::move(text)) {}
  std::string Text() const override { return text_; }

 private:
  std::string text_;
};

// The answer's body is longer than the transport takes in.
class ResponseTooLargeError : public errors::Error {
 public:
  explicit ResponseTooLargeError(std::size_t limit) : limit_(limit) {}
  std::string Text() const override {
    return "the answer is larger than " + std::to_string(limit_) + " bytes";
  }

 private:
  std::size_t limit_;
};

// The answer's header lines are more than the transport takes in: all of
// them together ("the answer's header lines are larger than N bytes") or one
// of them ("a header line of the answer is larger than N bytes").
class HeaderTooLargeError : public errors::Error {
 public:
  HeaderTooLargeError(bool one_line, std::size_t limit) : one_line_(one_line), limit_(limit) {}
  std::string Text() const override {
    return std::string(one_line_ ? "a header line of the answer is"
                                 : "the answer's header lines are") +
           " larger than " + std::to_string(limit_) + " bytes";
  }

 private:
  bool one_line_;
  std::size_t limit_;
};

class CurlTransport : public RoundTripper {
 public:
  explicit CurlTransport(TransportOptions options);
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  errors::Result<Response> RoundTrip(const Request& request) override;

 private:
  TransportOptions options_;
  std::mutex mutex_;  // one exchange at a time on the handle
  void* handle_ = nullptr;
};

}  // namespace sdk::http
