// The simulated identity service: POST /identity/token for the refresh_token
// grant and the API-key grant, and the check of the access tokens that the
// transit gateway API receives. Tokens are JWT-shaped (header, claims,
// HMAC-SHA256 signature, each base64url) and signed with a secret of the
// simulator's, so they stay valid across restarts with the same secret.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "nlohmann/json.hpp"
#include "sdk/common/errors/error.h"

namespace tgsim {

// The grant type of the API-key login.
inline constexpr const char* kAPIKeyGrant = "urn:quarrix:params:oauth:grant-type:apikey";

struct IdentityOptions {
  std::string secret = "tgsim-signing-secret";
  std::string client_id = "hx";
  std::string client_secret;  // empty: any secret is accepted for client_id
  std::string api_key = "tgsim-api-key";
  std::string email = "sim.user@example.com";
  std::string account = "4f9c2d7e1a6b4c3d8e5f0a1b2c3d4e5f";
  std::int64_t access_ttl = 3600;         // seconds
  std::int64_t refresh_ttl = 30 * 86400;  // seconds
  // API requests one access token may make before it is answered 401 as
  // expired; 0 for no limit.
  std::int64_t token_uses = 0;
  std::function<std::int64_t()> now;  // seconds since the epoch; tests replace it
};

struct TokenAnswer {
  int status = 200;
  nlohmann::json body;
};

class Identity {
 public:
  explicit Identity(IdentityOptions options = {});

  // One token request: the Authorization header and the form fields.
  TokenAnswer Token(const std::string& authorization,
                    const std::multimap<std::string, std::string>& form);

  // Checks the Authorization header of an API request; a refusal is a 401
  // ServiceError.
  sdk::errors::Err CheckAccess(const std::string& authorization);

  // A new signed token with these claims (exp and the rest included).
  std::string Sign(const nlohmann::json& claims) const;
  // The claims of a token signed here, or nothing.
  std::optional<nlohmann::json> Verify(const std::string& token) const;

 private:
  TokenAnswer Issue(const std::string& grant_type);
  std::int64_t Now() const { return options_.now(); }

  IdentityOptions options_;
  std::mutex mu_;
  std::int64_t next_serial_;
  std::map<std::string, std::int64_t> uses_;  // by token serial
};

}  // namespace tgsim
