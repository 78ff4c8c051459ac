// The one HTTP client through which every call of the transit gateway API
// passes: it makes the URL absolute, adds the access token and the standard
// headers, sends through the tracing transport with the host's time-out and
// TLS settings, refreshes the token once on a 401 and hands the answer to the
// operation's reader.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/common/errors/error.h"
#include "sdk/common/rest/request.h"
#include "sdk/halvex/http/http.h"
#include "sdk/plugin/plugin_context.h"

namespace client {

// Fills a request: the placeholders of the path template, then the query
// parameters and the body.
class RequestBuilder {
 public:
  virtual ~RequestBuilder() = default;
  virtual std::string PopulatePath(const std::string& path) const = 0;
  virtual errors::Err PopulateRequest(rest::Request& request) const = 0;
};

// Decodes an answer by its status code into a result or a typed error.
class ResponseReader {
 public:
  virtual ~ResponseReader() = default;
  virtual errors::Err Read(const http::Response& response) = 0;
};

using URLGetter = std::function<std::string()>;
using BeforeHandler = std::function<errors::Err(rest::Request&)>;

// The server presented a certificate that is not trusted.
// Text: Received invalid SSL certificate from <URL>[ - <Reason>]
class InvalidSSLCert : public errors::Error {
 public:
  InvalidSSLCert(std::string url, std::string reason)
      : URL(std::move(url)), Reason(std::move(reason)) {}
  std::string Text() const override;

  std::string URL;
  std::string Reason;
};

errors::Err NewInvalidSSLCert(std::string url, std::string reason);

// An answer that is neither a success nor the service's error record.
// Text: Error response from server. Status code: <code>; description: <body>.
class ServerError : public errors::Error {
 public:
  ServerError(int status_code, std::string message)
      : StatusCode(status_code), Message(std::move(message)) {}
  std::string Text() const override;

  int StatusCode;
  std::string Message;
};

class APIClient {
 public:
  // context must outlive the client; http_client may be null.
  APIClient(plugin::PluginContext& context, std::shared_ptr<http::Client> http_client);

  // The client to send with. When null, the client makes one from the
  // context's settings on its first exchange and keeps it for the later
  // ones, so that the pages of a list reuse their connection.
  std::shared_ptr<http::Client> HTTPClient;
  // Added to every request that lacks the header.
  http::Header DefaultHeader;
  // The base URL that relative paths are appended to; may be empty.
  URLGetter BaseURL;
  // Run once per SendRequest before the first send; may be empty.
  BeforeHandler Before;

  // The five request forms: FullURL, the builder's path and request, then
  // SendRequest. The reader may be null.
  errors::Result<http::Response> Get(const std::string& pathOrURL, const RequestBuilder& builder,
                                     ResponseReader* reader);
  errors::Result<http::Response> Post(const std::string& pathOrURL, const RequestBuilder& builder,
                                      ResponseReader* reader);
  errors::Result<http::Response> Put(const std::string& pathOrURL, const RequestBuilder& builder,
                                     ResponseReader* reader);
  errors::Result<http::Response> Patch(const std::string& pathOrURL, const RequestBuilder& builder,
                                       ResponseReader* reader);
  errors::Result<http::Response> Delete(const std::string& pathOrURL, const RequestBuilder& builder,
                                        ResponseReader* reader);

  // Sends r with the stored token; on a 401 refreshes the token once and
  // sends r once more. The reader, when given, decides the result.
  errors::Result<http::Response> SendRequest(rest::Request& r, ResponseReader* reader);

  // One exchange, without token handling.
  errors::Result<http::Response> Do(rest::Request& r);

  // pathOrURL itself when it is a URL or there is no base URL; otherwise the
  // base URL followed by the cleaned path, with https:// in front when the
  // base URL has no scheme.
  std::string FullURL(const std::string& pathOrURL) const;

 private:
  errors::Result<http::Response> form(const char* method, const std::string& pathOrURL,
                                      const RequestBuilder& builder, ResponseReader* reader);
  errors::Result<http::Request> makeRequest(rest::Request& r) const;
  void applyDefaultHeader(http::Request& req) const;
  errors::Err setToken(const std::string& iamToken, rest::Request& r) const;
  errors::Err expiredLogin() const;

  plugin::PluginContext* context_;
  std::shared_ptr<http::Client> own_client_;
};

APIClient NewAPIClient(plugin::PluginContext& context, std::shared_ptr<http::Client> http_client);

// Explains network and certificate failures of an exchange with host; any
// other error is returned unchanged.
errors::Err WrapNetworkErrors(const std::string& host, const errors::Err& err);

// The pieces below are the client's own; they are declared here so that
// their rules can be tested one by one.

// True when the text starts with http:// or https://.
bool isURL(std::string_view pathOrURL);
// "/" for "", a leading "/" added, then cleaned lexically: repeated slashes,
// "." and ".." elements and a trailing slash removed.
std::string cleanPath(std::string_view p);
// "orbiq 0.1.2 / <system> " (with a trailing blank).
std::string UserAgent();
// Every "_" replaced by "-".
std::string normalize(std::string s);
// The first two characters of the locale, or "" when it is shorter.
std::string LangOfLocale(const std::string& locale);
// The overall time-out: NIMBO_HTTP_TIMEOUT when it is a whole decimal
// number, else the host configuration's; 0 or less means none.
std::chrono::seconds getTimeout(plugin::PluginContext& context);
// The libcurl transport with the connection settings and the TLS switch of
// the context, wrapped in the trace transport.
std::shared_ptr<http::RoundTripper> makeTransport(plugin::PluginContext& context);
std::shared_ptr<http::Client> newHTTPClient(plugin::PluginContext& context);

inline constexpr const char* kPluginName = "orbiq";
inline constexpr const char* kPluginVersion = "0.1.2";

}  // namespace client
