// The client of the identity service (IAM): tokens, endpoint discovery and
// the IMS phone factor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sdk/common/errors/error.h"
#include "sdk/common/rest/client.h"
#include "sdk/halvex/authentication/authentication.h"

namespace sdk::iam {

// The environment variable that overrides the client secret the identity
// service knows this CLI by.
inline constexpr const char* kDefaultClientSecret = "hx";

// The client secret: the variable above when it is set and not empty, else "hx".
std::string DefaultClientSecret();

struct Config {
  std::string IAMEndpoint;
  std::string TokenEndpoint;  // may be empty: IAMEndpoint + "/identity/token"
  std::string ClientID;
  std::string ClientSecret;
  std::string UAAClientID;
  std::string UAAClientSecret;

  std::string tokenEndpoint() const;
};

Config DefaultConfig(const std::string& iam_endpoint);

struct Token {
  std::string AccessToken;      // access_token
  std::string RefreshToken;     // refresh_token
  std::string TokenType;        // token_type
  std::string Scope;            // scope
  std::int64_t Expiry = 0;      // expiration: seconds since the Unix epoch
  std::string UAAToken;         // uaa_token
  std::string UAARefreshToken;  // uaa_refresh_token
  std::int64_t IMSUserID = 0;   // ims_user_id
  std::string IMSToken;         // ims_token
};

struct Endpoint {
  std::string AuthURL;      // authorization_endpoint
  std::string TokenURL;     // token_endpoint
  std::string PasscodeURL;  // passcode_endpoint
};

struct Requirement {
  std::string ErrorCode;     // code
  std::string ErrorMessage;  // error
};

// The identity service's error body.
struct APIError {
  std::string ErrorCode;     // errorCode
  std::string ErrorMessage;  // errorMessage
  std::string ErrorDetails;  // errorDetails
  Requirement Requirements;  // requirements
};

class IAMAuthenticator {
 public:
  virtual ~IAMAuthenticator() = default;
  virtual errors::Result<Endpoint> GetEndpoint() const = 0;
  virtual errors::Result<Token> GetToken(const authentication::TokenRequest& token_req) const = 0;
  virtual errors::Result<std::string> InitiateIMSPhoneFactor(
      const authentication::TokenRequest& token_req) const = 0;
};

class IAMClient : public IAMAuthenticator {
 public:
  IAMClient(Config config, std::shared_ptr<const rest::Client> rest_client);

  errors::Result<Endpoint> GetEndpoint() const override;
  errors::Result<Token> GetToken(const authentication::TokenRequest& token_req) const override;
  errors::Result<std::string> InitiateIMSPhoneFactor(
      const authentication::TokenRequest& token_req) const override;

 private:
  errors::Err doRequest(rest::Request& request, const rest::JSONDecoder& result) const;

  Config config_;
  std::shared_ptr<const rest::Client> client_;
};

std::unique_ptr<IAMAuthenticator> NewClient(Config config,
                                            std::shared_ptr<const rest::Client> rest_client);

}  // namespace sdk::iam
