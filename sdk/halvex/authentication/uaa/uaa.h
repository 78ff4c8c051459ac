// The client of a Cloud Foundry UAA server.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sdk/common/errors/error.h"
#include "sdk/common/rest/client.h"
#include "sdk/halvex/authentication/authentication.h"

namespace sdk::uaa {

// UAAEndpoint is a base to which paths such as "/oauth/token" are appended as they stand, so a
// trailing slash would be doubled. DefaultConfig fills the fields by position.
struct Config {
  std::string UAAEndpoint;
  std::string ClientID;
  std::string ClientSecret;
};

// ClientID "cf", no secret.
Config DefaultConfig(const std::string& uaa_endpoint);

struct Token {
  std::string AccessToken;   // access_token
  std::string RefreshToken;  // refresh_token
  std::string TokenType;     // token_type
  // A lifetime in seconds, as OAuth defines expires_in, not a point in time like the Expiry of the
  // IAM token.
  std::int64_t Expiry = 0;   // expires_in
  std::string Scope;         // scope
};

// An empty ErrorCode means the body names no error, and no typed error is made from it.
struct APIError {
  std::string ErrorCode;    // error
  std::string Description;  // error_description
};

class UAAAuthenticator {
 public:
  virtual ~UAAAuthenticator() = default;
  virtual errors::Result<Token> ConnectToIAM(const std::string& iam_access_token) const = 0;
  virtual errors::Err DisconnectIAM(const std::string& uaa_token) const = 0;
  virtual errors::Result<Token> GetToken(const authentication::TokenRequest& token_req) const = 0;
};

class UAAClient : public UAAAuthenticator {
 public:
  UAAClient(Config config, std::shared_ptr<const rest::Client> rest_client);

  errors::Result<Token> ConnectToIAM(const std::string& iam_access_token) const override;
  errors::Err DisconnectIAM(const std::string& uaa_token) const override;
  errors::Result<Token> GetToken(const authentication::TokenRequest& token_req) const override;

 private:
  // The single way out to the server for token and disconnect requests, so both get the same error
  // mapping.
  errors::Err doRequest(rest::Request& request, const rest::ResponseTarget& result) const;

  Config config_;
  // Not null once the constructor has run; may be shared with other clients.
  std::shared_ptr<const rest::Client> client_;
};

// The caller owns the result; a null rest_client is allowed and gives a default client.
std::unique_ptr<UAAAuthenticator> NewClient(Config config,
                                            std::shared_ptr<const rest::Client> rest_client);

}  // namespace sdk::uaa
