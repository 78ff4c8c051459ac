/*
 * Carries an API call from path template to decoded answer. The verb methods funnel into form,
 * which resolves the URL, lets the builder fill in the path and request, and passes the result to
 * SendRequest. That sets the token, runs the Before hook and exchanges through Do; after a 401 it
 * refreshes the token and sends again before the reader sees an answer. Do turns the request into
 * its wire form with the standard headers and picks the HTTP client. Token and locale are read
 * from the shared context at send time, so changes there reach an existing APIClient.
 */
#include "client/api_client.h"

#include <cctype>
#include <limits>
#include <vector>

#include "sdk/common/constants/constants.h"
#include "sdk/common/system_services/system_services.h"
#include "sdk/halvex/authentication/authentication.h"
#include "sdk/halvex/env.h"
#include "sdk/halvex/http/curl_transport.h"
#include "sdk/halvex/http/url.h"
#include "sdk/halvex/trace/trace_transport.h"
#include "sdk/i18n/i18n.h"

namespace client {

namespace {

// The host (with its port, when one is written) of a URL, or "" when it
// does not parse.
std::string HostOf(const std::string& url) {
  auto parsed = sdk::http::ParseURL(url);
  return parsed.ok() ? parsed.value.host : std::string();
}

}  // namespace

std::string InvalidSSLCert::Text() const {
  std::string text = "Received invalid SSL certificate from " + URL;
  // With an empty Reason the separator is left off too, so the text ends at the URL.
  if (!Reason.empty()) text += " - " + Reason;
  return text;
}

sdk::errors::Err NewInvalidSSLCert(std::string url, std::string reason) {
  return sdk::errors::Make<InvalidSSLCert>(std::move(url), std::move(reason));
}

std::string ServerError::Text() const {
  return "Error response from server. Status code: " + std::to_string(StatusCode) +
         "; description: " + Message + ".";
}

bool isURL(std::string_view pathOrURL) {
  return pathOrURL.rfind("http://", 0) == 0 || pathOrURL.rfind("https://", 0) == 0;
}

// Keeps the elements as a stack: "a//b/../c/" pushes a and b, pops b at "..", pushes c and gives
// "/a/c". The views point into p, whose text must live until out is built.
std::string cleanPath(std::string_view p) {
  std::vector<std::string_view> elements;
  std::size_t start = 0;
  // The bound is <= so that the element after the last slash gets its pass, even when it is empty.
  // For "" the single pass sees an empty element, sets start to 1 and ends the loop.
  while (start <= p.size()) {
    std::size_t slash = p.find('/', start);
    if (slash == std::string_view::npos) slash = p.size();
    std::string_view element = p.substr(start, slash - start);
    if (element == "..") {
      // At the root ".." has nothing to pop and is dropped, so "../../a" gives "/a".
      if (!elements.empty()) elements.pop_back();
    } else if (!element.empty() && element != ".") {
      elements.push_back(element);
    }
    start = slash + 1;
  }
  std::string out;
  for (std::string_view element : elements) {
    out += '/';
    out += element;
  }
  // Inputs such as "", "." and "a/.." leave no elements and become the root.
  return out.empty() ? "/" : out;
}

std::string UserAgent() {
  return std::string(sdk::constants::kPluginName) + " " + sdk::constants::kPluginVersion + " / " +
         sdk::system_services::SystemName() + " ";
}

// Gives a locale such as en_US the hyphenated en-US form that language tags in Accept-Language
// use.
std::string normalize(std::string s) {
  for (char& c : s) {
    if (c == '_') c = '-';
  }
  return s;
}

std::chrono::seconds getTimeout(sdk::plugin_runtime::PluginContext& context) {
  return std::chrono::seconds(sdk::halvex::HTTPTimeoutSeconds(context.HTTPTimeout()));
}

std::shared_ptr<sdk::http::RoundTripper> makeTransport(
    sdk::plugin_runtime::PluginContext& context) {
  sdk::http::TransportOptions options;
  // These limits cover phases of a connection; the overall time-out is given to the HTTPClient in
  // newHTTPClient.
  options.connect_timeout = std::chrono::seconds(30);
  options.keep_alive = std::chrono::seconds(30);
  options.tls_handshake_timeout = std::chrono::seconds(10);
  options.insecure_skip_verify = context.IsSSLDisabled();
  // Tracing is the outer layer, so exchanges of a client made here pass through it. A client
  // supplied by the caller keeps its own transport.
  return sdk::trace::NewTraceLoggingTransport(std::make_shared<sdk::http::CurlTransport>(options));
}

std::shared_ptr<sdk::http::HTTPClient> newHTTPClient(sdk::plugin_runtime::PluginContext& context) {
  return std::make_shared<sdk::http::HTTPClient>(
      makeTransport(context), sdk::http::TimeoutOfSeconds(getTimeout(context).count()));
}

// Looks exactly one level below a URLError and chooses the text by the type found there. A null
// err fails the first cast and comes back as it is.
sdk::errors::Err WrapNetworkErrors(const std::string& host, const sdk::errors::Err& err) {
  const auto* url_error = dynamic_cast<const sdk::http::URLError*>(err.get());
  if (url_error == nullptr) return err;
  const sdk::errors::Err inner = url_error->Unwrap();
  if (!inner) return err;
  const sdk::errors::Error* kind = inner.get();
  if (dynamic_cast<const sdk::http::UnknownAuthorityError*>(kind) != nullptr) {
    return NewInvalidSSLCert(host, "unknown authority");
  }
  if (dynamic_cast<const sdk::http::HostnameError*>(kind) != nullptr) {
    return NewInvalidSSLCert(host, "not valid for the requested host");
  }
  if (dynamic_cast<const sdk::http::CertificateInvalidError*>(kind) != nullptr) {
    return NewInvalidSSLCert(host, "");
  }
  // The proxy tip is kept for failures while dialling; an OpError from a later stage, such as a
  // read, falls through unchanged. err is handed to Wrap here, whereas the certificate branches
  // replace it with host and reason.
  if (const auto* op = dynamic_cast<const sdk::http::OpError*>(kind);
      op != nullptr && op->Op() == "dial") {
    return sdk::errors::Wrap(
        "TIP: If you are behind a firewall and require an HTTP proxy, verify the https_proxy "
        "environment variable is correctly set. Else, check your network connection.\n",
        err);
  }
  return err;
}

APIClient::APIClient(sdk::plugin_runtime::PluginContext& context,
                     std::shared_ptr<sdk::http::HTTPClient> http_client)
    : HTTPClient(std::move(http_client)), context_(&context) {}

APIClient NewAPIClient(sdk::plugin_runtime::PluginContext& context,
                       std::shared_ptr<sdk::http::HTTPClient> http_client) {
  return APIClient(context, std::move(http_client));
}

sdk::errors::Result<sdk::http::Response> APIClient::Get(const std::string& pathOrURL,
                                                        const RequestBuilder& builder,
                                                        ResponseReader* reader) {
  return form("GET", pathOrURL, builder, reader);
}

sdk::errors::Result<sdk::http::Response> APIClient::Post(const std::string& pathOrURL,
                                                         const RequestBuilder& builder,
                                                         ResponseReader* reader) {
  return form("POST", pathOrURL, builder, reader);
}

sdk::errors::Result<sdk::http::Response> APIClient::Patch(const std::string& pathOrURL,
                                                          const RequestBuilder& builder,
                                                          ResponseReader* reader) {
  return form("PATCH", pathOrURL, builder, reader);
}

sdk::errors::Result<sdk::http::Response> APIClient::Delete(const std::string& pathOrURL,
                                                           const RequestBuilder& builder,
                                                           ResponseReader* reader) {
  return form("DELETE", pathOrURL, builder, reader);
}

sdk::errors::Result<sdk::http::Response> APIClient::form(const char* method,
                                                         const std::string& pathOrURL,
                                                         const RequestBuilder& builder,
                                                         ResponseReader* reader) {
  // The template is made absolute and cleaned first, so that the values put
  // into its placeholders are never subject to path cleaning.
  const std::string path = builder.PopulatePath(FullURL(pathOrURL));
  sdk::rest::Request request = sdk::rest::NewRequest(path).Method(method);
  // An error from the builder ends the call before the token is read or anything is sent.
  if (sdk::errors::Err err = builder.PopulateRequest(request)) return {{}, err};
  return SendRequest(request, reader);
}

std::string APIClient::FullURL(const std::string& pathOrURL) const {
  // Calling an unset std::function would throw, hence the test of BaseURL before its use.
  if (isURL(pathOrURL) || !BaseURL) return pathOrURL;
  std::string url = BaseURL() + cleanPath(pathOrURL);
  return isURL(url) ? url : "https://" + url;
}

sdk::errors::Err APIClient::expiredLogin() const {
  return sdk::errors::New("\nYour login state has expired. Use '" + context_->CLIName() +
                          "' to relogin and try again.\n");
}

// Also used for the retry, on a request that already carries the old token, so the header is set
// rather than added.
sdk::errors::Err APIClient::setToken(const std::string& iamToken, sdk::rest::Request& r) const {
  if (iamToken.empty()) return expiredLogin();
  r.Set(sdk::constants::kHeaderAuthorization, iamToken);
  return nullptr;
}

// Changes r in place and sends it at most twice. Before runs after the token is set, so it sees
// the Authorization header; it is not run again for the retry, which sets that header anew.
sdk::errors::Result<sdk::http::Response> APIClient::SendRequest(sdk::rest::Request& r,
                                                                ResponseReader* reader) {
  if (sdk::errors::Err err = setToken(context_->IAMToken(), r)) return {{}, err};
  if (Before) {
    if (sdk::errors::Err err = Before(r)) return {{}, err};
  }
  auto sent = Do(r);
  // The host is named only when the request fails to reach it.
  if (!sent.ok()) return {{}, WrapNetworkErrors(HostOf(r.raw_url()), sent.err)};

  if (sent.value.status_code == 401) {
    auto token = context_->RefreshIAMToken();
    if (!token.ok()) {
      if (sdk::errors::Is<sdk::authentication::InvalidTokenError>(token.err)) {
        // The 401 answer travels with the error here, so a caller can still inspect it; failed
        // exchanges return an empty Response instead.
        return {std::move(sent.value), expiredLogin()};
      }
      return {std::move(sent.value),
              sdk::errors::New("\nAuthentication failed. Unable to refresh auth token: " +
                               sdk::errors::TextOf(token.err) + ". Try again later.\n")};
    }
    // A refresh that succeeds with an empty token is reported as an expired login.
    if (sdk::errors::Err err = setToken(token.value, r)) return {{}, err};
    // Sent once more; a second 401 goes to the reader like any other answer.
    sent = Do(r);
    if (!sent.ok()) return {{}, WrapNetworkErrors(HostOf(r.raw_url()), sent.err)};
  }

  // Without a reader no status is judged: a 404 or a second 401 is returned with no error.
  if (reader == nullptr) return sent;
  sdk::errors::Err err = reader->Read(sent.value);
  // The answer is moved out after Read has used it, and it is returned even when the reader
  // reports an error.
  return {std::move(sent.value), std::move(err)};
}

// Builds the wire request from r on each call, which is how the retry picks up the refreshed
// token.
sdk::errors::Result<sdk::http::Response> APIClient::Do(sdk::rest::Request& r) {
  auto req = makeRequest(r);
  if (!req.ok()) return {{}, req.err};
  std::shared_ptr<sdk::http::HTTPClient> client = HTTPClient;
  if (!client) {
    // Time-out and TLS settings are taken from the context at this moment and stay with
    // own_client_. A client set in HTTPClient still takes precedence later.
    if (!own_client_) own_client_ = newHTTPClient(*context_);
    client = own_client_;
  }
  return client->Do(std::move(req.value));
}

void APIClient::applyDefaultHeader(sdk::http::Request& req) const {
  for (const auto& [name, values] : DefaultHeader) {
    // The test covers the name once, before its values are added; testing per value would drop the
    // second value of a default header.
    if (sdk::http::HeaderHas(req.header, name)) continue;
    for (const std::string& value : values) sdk::http::HeaderAdd(req.header, name, value);
  }
}

// Headers are settled by precedence: those of the request first, then DefaultHeader, then the
// built-in values. Each step fills only what is still absent, so the order must stay.
sdk::errors::Result<sdk::http::Request> APIClient::makeRequest(sdk::rest::Request& r) const {
  auto built = r.Build();
  if (!built.ok()) return built;
  // A reference into built, so the headers added below are part of what is returned.
  sdk::http::Request& req = built.value;
  applyDefaultHeader(req);
  auto set_missing = [&req](const char* name, std::string value) {
    if (!sdk::http::HeaderHas(req.header, name))
      sdk::http::HeaderSet(req.header, name, std::move(value));
  };
  set_missing(sdk::constants::kHeaderAccept, "application/json");
  set_missing(sdk::constants::kHeaderUserAgent, UserAgent());
  set_missing(sdk::constants::kHeaderContentType, "application/json");
  // Two values go in, the full locale and then its language. set_missing would not do, as the
  // first value would make it skip the second.
  if (!sdk::http::HeaderHas(req.header, sdk::constants::kHeaderAcceptLanguage)) {
    const std::string locale = context_->Locale();
    sdk::http::HeaderAdd(req.header, sdk::constants::kHeaderAcceptLanguage, normalize(locale));
    sdk::http::HeaderAdd(req.header, sdk::constants::kHeaderAcceptLanguage,
                         normalize(sdk::i18n::LangOfLocale(locale)));
  }
  return built;
}

}  // namespace client
