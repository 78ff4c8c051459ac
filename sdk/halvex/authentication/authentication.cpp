#include "sdk/halvex/authentication/authentication.h"

#include <algorithm>
#include <cctype>

#include "sdk/common/base64/base64.h"
#include "sdk/common/constants/constants.h"
#include "sdk/i18n/i18n.h"

namespace sdk::authentication {

namespace {

std::string KindOf(const nlohmann::json& value) {
  if (value.is_string()) return "string";
  if (value.is_boolean()) return "bool";
  if (value.is_number()) return "number " + value.dump();
  if (value.is_array()) return "array";
  return "object";
}

bool SameLetters(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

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

std::string InvalidTokenError::Text() const {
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
    for (const std::string& value : values) request.Field(key, value);
  }
}

errors::Err SendTokenRequest(const rest::Client& client, rest::Request& request,
                             const rest::ResponseTarget& result, const ErrorMapping& mapping) {
  auto sent = client.Do(request, result);
  const auto* failure = errors::As<rest::ErrorResponse>(sent.err);
  if (failure == nullptr) return sent.err;
  if (errors::Err mapped = mapping(failure->StatusCode, failure->Message)) return mapped;
  return sent.err;
}

const nlohmann::json* Member(const nlohmann::json& object, const std::string& name) {
  if (!object.is_object()) return nullptr;
  if (auto it = object.find(name); it != object.end()) return &*it;
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (SameLetters(it.key(), name)) return &it.value();
  }
  return nullptr;
}

errors::Err ReadString(const nlohmann::json& object, const std::string& name, std::string& out) {
  const nlohmann::json* value = Member(object, name);
  if (value == nullptr || value->is_null()) return nullptr;
  if (!value->is_string()) {
    return errors::New("json: cannot unmarshal " + KindOf(*value) + " into field " + name +
                       " of type string");
  }
  out = value->get<std::string>();
  return nullptr;
}

errors::Err ReadInt(const nlohmann::json& object, const std::string& name, std::int64_t& out) {
  const nlohmann::json* value = Member(object, name);
  if (value == nullptr || value->is_null()) return nullptr;
  if (value->is_number_unsigned() &&
      value->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
    return errors::New("json: cannot unmarshal number " + value->dump() + " into field " + name +
                       " of type int64");
  }
  if (!value->is_number_integer()) {
    return errors::New("json: cannot unmarshal " + KindOf(*value) + " into field " + name +
                       " of type int64");
  }
  out = value->get<std::int64_t>();
  return nullptr;
}

errors::Err ExpectObject(const nlohmann::json& document, const std::string& record) {
  if (document.is_object() || document.is_null()) return nullptr;
  return errors::New("json: cannot unmarshal " + KindOf(document) + " into " + record);
}

}  // namespace sdk::authentication
