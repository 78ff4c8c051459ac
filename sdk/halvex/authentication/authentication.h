// Token requests to the identity service and the errors into which the
// token clients turn its failure answers.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/common/errors/error.h"
#include "sdk/common/rest/client.h"
#include "sdk/common/rest/request.h"
#include "sdk/halvex/http/url.h"

namespace sdk::authentication {

class GrantType {
 public:
  explicit GrantType(std::string value) : value_(std::move(value)) {}
  const std::string& String() const { return value_; }
  bool operator==(const GrantType& other) const = default;

 private:
  std::string value_;
};

class ResponseType {
 public:
  explicit ResponseType(std::string value) : value_(std::move(value)) {}
  const std::string& String() const { return value_; }
  bool operator==(const ResponseType& other) const = default;

 private:
  std::string value_;
};

inline const GrantType GrantTypeRefreshToken{"refresh_token"};
inline const GrantType GrantTypeIAMToken{"iam_token"};
inline const ResponseType ResponseTypeIAM{"cloud_iam"};
inline const ResponseType ResponseTypeUAA{"uaa"};

class TokenRequest;

// Adjusts a token request.
using TokenOption = std::function<void(TokenRequest&)>;

class TokenRequest {
 public:
  explicit TokenRequest(authentication::GrantType grant_type);

  // params[key] becomes the single value value.
  void SetTokenParam(const std::string& key, const std::string& value);
  void SetResponseType(std::vector<ResponseType> response_types);
  const std::vector<ResponseType>& ResponseTypes() const { return response_types_; }
  const authentication::GrantType& GrantType() const { return grant_type_; }
  TokenRequest& WithOption(const TokenOption& option);

  // Writes grant_type, response_type (the types joined by ",") and every
  // parameter (its last value) into v, one value each.
  void SetValue(http::Values& v) const;

 private:
  authentication::GrantType grant_type_;
  std::map<std::string, std::vector<std::string>> params_;
  std::vector<ResponseType> response_types_;
};

TokenRequest NewTokenRequest(GrantType grant_type);

// A refresh-token request carrying refresh_token, adjusted by the options;
// the identity service and the second token service take the same one.
TokenRequest RefreshTokenRequest(const std::string& refresh_token,
                                 const std::vector<TokenOption>& opts = {});

// An invalid or expired token. Text: T("Invalid token: ") + Description.
class InvalidTokenError : public errors::Error {
 public:
  explicit InvalidTokenError(std::string description) : Description(std::move(description)) {}
  std::string Text() const override;
  std::string Description;
};

class InvalidGrantTypeError : public errors::Error {
 public:
  explicit InvalidGrantTypeError(std::string description) : Description(std::move(description)) {}
  std::string Text() const override;
  std::string Description;
};

class ServerError : public errors::Error {
 public:
  ServerError(int status_code, std::string error_code, std::string description)
      : StatusCode(status_code),
        ErrorCode(std::move(error_code)),
        Description(std::move(description)) {}
  std::string Text() const override;
  int StatusCode;
  std::string ErrorCode;
  std::string Description;
};

class ExternalAuthenticationError : public errors::Error {
 public:
  ExternalAuthenticationError(std::string error_code, std::string error_message)
      : ErrorCode(std::move(error_code)), ErrorMessage(std::move(error_message)) {}
  std::string Text() const override;
  std::string ErrorCode;
  std::string ErrorMessage;
};

errors::Err NewInvalidTokenError(std::string description);
errors::Err NewInvalidGrantTypeError(std::string description);
errors::Err NewServerError(int status_code, std::string error_code, std::string description);

// "Basic " and the padded standard base64 of id:secret.
std::string BasicAuthorization(const std::string& id, const std::string& secret);

// A POST to a token service on behalf of the client id (Basic authorization).
rest::Request ClientPost(const std::string& url, const std::string& client_id,
                         const std::string& client_secret);
// Adds every value of every field as a form field.
void AddForm(rest::Request& request, const http::Values& fields);

// A token service's failure answer (status, body) as the error callers tell
// apart, or null when the body is not one of the service's error records.
using ErrorMapping = std::function<errors::Err(int status, const std::string& body)>;

// Sends the request, whose body never follows a redirect to another origin
// (http::RedirectPolicy); a failure answer goes through the mapping, and
// keeps the REST layer's error when the mapping has none.
errors::Err SendTokenRequest(const rest::Client& client, rest::Request& request,
                             const rest::ResponseTarget& result, const ErrorMapping& mapping);

// Reading the token services' JSON records (members found by
// sdk::json::Member): typed values whose wrong type is a decoding error. A
// missing member or null leaves the field as it is.
errors::Err ReadString(const nlohmann::json& object, const std::string& name, std::string& out);
errors::Err ReadInt(const nlohmann::json& object, const std::string& name, std::int64_t& out);
errors::Err ExpectObject(const nlohmann::json& document, const std::string& record);
// The body as a JSON object (an error body, for one); false when it is none
// or nests deeper than sdk::json::CheckDepth allows.
bool ParseObject(const std::string& body, nlohmann::json& out);

}  // namespace sdk::authentication
