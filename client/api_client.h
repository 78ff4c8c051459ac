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
#include "sdk/plugin_runtime/plugin_context.h"

namespace client {

// Fills a request: the placeholders of the path template, then the query
// parameters and the body.
class RequestBuilder {
 public:
  virtual ~RequestBuilder() = default;
  virtual std::string PopulatePath(const std::string& path) const = 0;
  virtual sdk::errors::Err PopulateRequest(sdk::rest::Request& request) const = 0;
};

// Decodes an answer by its status code into a result or a typed error.
class ResponseReader {
 public:
  virtual ~ResponseReader() = default;
  virtual sdk::errors::Err Read(const sdk::http::Response& response) = 0;
};

using URLGetter = std::function<std::string()>;
using BeforeHandler = std::function<sdk::errors::Err(sdk::rest::Request&)>;

// The server presented a certificate that is not trusted.
// Text: Received invalid SSL certificate from <URL>[ - <Reason>]
class InvalidSSLCert : public sdk::errors::Error {
 public:
  InvalidSSLCert(std::string url, std::string reason)
      : URL(std::move(url)), Reason(std::move(reason)) {}
  std::string Text() const override;

  std::string URL;
  std::string Reason;
};

sdk::errors::Err NewInvalidSSLCert(std::string url, std::string reason);

// An answer that is neither a success nor the service's error record.
// Text: Error response from server. Status code: <code>; description: <body>.
class ServerError : public sdk::errors::Error {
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
  APIClient(sdk::plugin_runtime::PluginContext& context,
            std::shared_ptr<sdk::http::HTTPClient> http_client);

  // The client to send with. When null, the client makes one from the
  // context's settings on its first exchange and keeps it for the later
  // ones, so that the pages of a list reuse their connection.
  std::shared_ptr<sdk::http::HTTPClient> HTTPClient;
  // Added to every request that lacks the header.
  sdk::http::Header DefaultHeader;
  // The base URL that relative paths are appended to; may be empty.
  URLGetter BaseURL;
  // Run once per SendRequest before the first send; may be empty.
  BeforeHandler Before;

  // The five request forms: FullURL, the builder's path and request, then
  // SendRequest. The reader may be null.
  sdk::errors::Result<sdk::http::Response> Get(const std::string& pathOrURL,
                                               const RequestBuilder& builder,
                                               ResponseReader* reader);
  sdk::errors::Result<sdk::http::Response> Post(const std::string& pathOrURL,
                                                const RequestBuilder& builder,
                                                ResponseReader* reader);
  sdk::errors::Result<sdk::http::Response> Patch(const std::string& pathOrURL,
                                                 const RequestBuilder& builder,
                                                 ResponseReader* reader);
  sdk::errors::Result<sdk::http::Response> Delete(const std::string& pathOrURL,
                                                  const RequestBuilder& builder,
                                                  ResponseReader* reader);

  // Sends r with the stored token; on a 401 refreshes the token once and
  // sends r once more. The reader, when given, decides the result.
  sdk::errors::Result<sdk::http::Response> SendRequest(sdk::rest::Request& r,
                                                       ResponseReader* reader);

  // One exchange, without token handling.
  sdk::errors::Result<sdk::http::Response> Do(sdk::rest::Request& r);

  // pathOrURL itself when it is a URL or there is no base URL; otherwise the
  // base URL followed by the cleaned path, with https:// in front when the
  // base URL has no scheme.
  std::string FullURL(const std::string& pathOrURL) const;

 private:
  sdk::errors::Result<sdk::http::Response> form(const char* method, const std::string& pathOrURL,
                                                const RequestBuilder& builder,
                                                ResponseReader* reader);
  sdk::errors::Result<sdk::http::Request> makeRequest(sdk::rest::Request& r) const;
  void applyDefaultHeader(sdk::http::Request& req) const;
  sdk::errors::Err setToken(const std::string& iamToken, sdk::rest::Request& r) const;
  sdk::errors::Err expiredLogin() const;

  sdk::plugin_runtime::PluginContext* context_;
  std::shared_ptr<sdk::http::HTTPClient> own_client_;
};

APIClient NewAPIClient(sdk::plugin_runtime::PluginContext& context,
                       std::shared_ptr<sdk::http::HTTPClient> http_client);

// Explains network and certificate failures of an exchange with host; any
// other error is returned unchanged.
sdk::errors::Err WrapNetworkErrors(const std::string& host, const sdk::errors::Err& err);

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
// The overall time-out: NIMBO_HTTP_TIMEOUT when it is a whole decimal
// number, else the host configuration's; 0 or less means none.
std::chrono::seconds getTimeout(sdk::plugin_runtime::PluginContext& context);
// The libcurl transport with the connection settings and the TLS switch of
// the context, wrapped in the trace transport.
std::shared_ptr<sdk::http::RoundTripper> makeTransport(sdk::plugin_runtime::PluginContext& context);
std::shared_ptr<sdk::http::HTTPClient> newHTTPClient(sdk::plugin_runtime::PluginContext& context);

}  // namespace client
