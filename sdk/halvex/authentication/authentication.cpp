/*
 * Builds token requests, sends them and reads the JSON that token services answer with. A
 * TokenRequest gathers its grant type, response types and parameters, and SetValue flattens them
 * into form values that AddForm can put on a request from ClientPost. SendTokenRequest then
 * performs the call and lets the caller's mapping turn a failure answer into one of the error
 * types here. ParseObject and the Read functions are the tools for decoding the records.
 */
#include "sdk/halvex/authentication/authentication.h"

#include "sdk/common/base64/base64.h"
#include "sdk/common/constants/constants.h"
#include "sdk/common/json/depth.h"
#include "sdk/common/json/fields.h"
#include "sdk/common/json/go_text.h"
#include "sdk/i18n/i18n.h"

namespace sdk::authentication {

TokenRequest::TokenRequest(authentication::GrantType grant_type)
    : grant_type_(std::move(grant_type)) {}

void TokenRequest::SetTokenParam(const std::string& key, const std::string& value) {
  params_[key] = {value};
}

void TokenRequest::SetResponseType(std::vector<ResponseType> response_types) {
  response_types_ = std::move(response_types);
}

TokenRequest& TokenRequest::WithOption(const TokenOption& option) {
  if (option) option(*this);
  return *this;
}

// Parameters are written last, so one named grant_type or response_type replaces the value set
// here before it. Other keys already in v stay. With no response types the field is still written,
// as an empty text.
void TokenRequest::SetValue(http::Values& v) const {
  v["grant_type"] = {grant_type_.String()};
  std::string joined;
  for (const ResponseType& type : response_types_) {
    joined += (joined.empty() ? "" : ",") + type.String();
  }
  v["response_type"] = {joined};
  for (const auto& [key, values] : params_) {
    if (!values.empty()) v[key] = {values.back()};
  }
}

TokenRequest NewTokenRequest(GrantType grant_type) {
  return TokenRequest(std::move(grant_type));
}

TokenRequest RefreshTokenRequest(const std::string& refresh_token,
                                 const std::vector<TokenOption>& opts) {
  TokenRequest request = NewTokenRequest(GrantTypeRefreshToken);
  request.SetTokenParam("refresh_token", refresh_token);
  // The options run after the token is stored, so an option may replace refresh_token as well as
  // add to the request.
  for (const auto& opt : opts) request.WithOption(opt);
  return request;
}

std::string InvalidTokenError::Text() const {
  // Description is joined on after the call, so it is no part of the message handed to T.
  return i18n::T("Invalid token: ") + Description;
}

std::string InvalidGrantTypeError::Text() const {
  return i18n::T("Invalid grant type: ") + Description;
}

std::string ServerError::Text() const {
  return i18n::T(
      "Remote server error. Status code: {{.StatusCode}}, error code: {{.ErrorCode}}, message: "
      "{{.Message}}",
      {{"StatusCode", StatusCode}, {"ErrorCode", ErrorCode}, {"Message", Description}});
}

std::string ExternalAuthenticationError::Text() const {
  return i18n::T(
      "External authentication failed. Error code: {{.ErrorCode}}, message: {{.Message}}",
      {{"ErrorCode", ErrorCode}, {"Message", ErrorMessage}});
}

errors::Err NewInvalidTokenError(std::string description) {
  return errors::Make<InvalidTokenError>(std::move(description));
}

errors::Err NewInvalidGrantTypeError(std::string description) {
  return errors::Make<InvalidGrantTypeError>(std::move(description));
}

errors::Err NewServerError(int status_code, std::string error_code, std::string description) {
  return errors::Make<ServerError>(status_code, std::move(error_code), std::move(description));
}

// The colon stays even when the secret is empty: id "cf" alone encodes "cf:" and gives "Basic
// Y2Y6". An id must not hold a colon itself, because the receiver splits at the first one.
std::string BasicAuthorization(const std::string& id, const std::string& secret) {
  return "Basic " + base64::Encode(id + ":" + secret, base64::Alphabet::Standard, true);
}

rest::Request ClientPost(const std::string& url, const std::string& client_id,
                         const std::string& client_secret) {
  rest::Request request = rest::PostRequest(url);
  request.Set(constants::kHeaderAuthorization, BasicAuthorization(client_id, client_secret));
  return request;
}

void AddForm(rest::Request& request, const http::Values& fields) {
  for (const auto& [key, values] : fields) {
    // A field with several values is added once for each, and one with an empty list is not added
    // at all.
    for (const std::string& value : values) request.Field(key, value);
  }
}

// The mapping must hold a function, since calling an empty std::function throws; it is called only
// when the service gave a failure answer.
errors::Err SendTokenRequest(const rest::Client& client, rest::Request& request,
                             const rest::ResponseTarget& result, const ErrorMapping& mapping) {
  // The body of a token request holds credentials (a refresh token, a
  // passcode): it is never sent on to another origin by a redirect.
  rest::Client guarded = client;
  // The guarded client keeps the transport and timeout the caller would have had, from its own
  // HTTP client or else the default one.
  const std::shared_ptr<http::HTTPClient>& sender =
      client.HTTPClient ? client.HTTPClient : http::DefaultClient();
  // Set on the copy, so the caller's client keeps its own redirect behaviour for other requests.
  guarded.HTTPClient = std::make_shared<http::HTTPClient>(
      sender->Transport(), sender->Timeout(), http::RedirectPolicy{.body_stays_with_origin = true});
  auto sent = guarded.Do(request, result);
  const auto* failure = errors::As<rest::ErrorResponse>(sent.err);
  // Covers success, where the error is null, and failures that are no REST error answer; these
  // have no status or body to map.
  if (failure == nullptr) return sent.err;
  if (errors::Err mapped = mapping(failure->StatusCode, failure->Message)) return mapped;
  return sent.err;
}

errors::Err ReadString(const nlohmann::json& object, const std::string& name, std::string& out) {
  const nlohmann::json* value = json::Member(object, name);
  if (value == nullptr || value->is_null()) return nullptr;
  // On this error out keeps its former value, as the assignment comes last.
  if (!value->is_string()) {
    return errors::New("json: cannot unmarshal " + json::KindAndNumber(*value) + " into field " +
                       name + " of type string");
  }
  out = value->get<std::string>();
  return nullptr;
}

errors::Err ReadInt(const nlohmann::json& object, const std::string& name, std::int64_t& out) {
  const nlohmann::json* value = json::Member(object, name);
  if (value == nullptr || value->is_null()) return nullptr;
  // Has to come before the integer test, which unsigned numbers pass too: 9223372036854775808
  // would otherwise be converted to a negative number.
  if (value->is_number_unsigned() &&
      value->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
    return errors::New("json: cannot unmarshal number " + value->dump() + " into field " + name +
                       " of type int64");
  }
  // A number written with a fraction is stored as floating point, so even 1.0 is refused.
  if (!value->is_number_integer()) {
    return errors::New("json: cannot unmarshal " + json::KindAndNumber(*value) + " into field " +
                       name + " of type int64");
  }
  out = value->get<std::int64_t>();
  return nullptr;
}

errors::Err ExpectObject(const nlohmann::json& document, const std::string& record) {
  // null passes like an object, so success does not prove that the document is an object.
  if (document.is_object() || document.is_null()) return nullptr;
  return errors::New("json: cannot unmarshal " + json::KindAndNumber(document) + " into " + record);
}

bool ParseObject(const std::string& body, nlohmann::json& out) {
  // The depth is checked on the raw text, before the parser builds any nested values from it.
  if (json::CheckDepth(body)) return false;
  try {
    json::ParseLikeGo(body, out);
  } catch (const nlohmann::json::exception&) {
    return false;
  }
  // A body such as [1] parses but is still refused, so use out only when the result is true.
  return out.is_object();
}

}  // namespace sdk::authentication
