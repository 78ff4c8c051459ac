// The host's login session as the stand-in keeps it: an API-key login at the
// identity service writes the tokens, the account and the targeted endpoints
// into the host's core configuration, the same file every plugin reads.
#pragma once

#include <string>

#include "sdk/common/errors/error.h"

namespace nimbo {

// The simulator's address when nothing else is given.
inline constexpr const char* kDefaultEndpoint = "http://127.0.0.1:8089";
// The API key the simulator accepts unless it was started with another one.
inline constexpr const char* kDefaultAPIKey = "tgsim-api-key";
inline constexpr const char* kDefaultRegion = "qx-central";

// The grant of an API-key login.
inline constexpr const char* kAPIKeyGrant = "urn:quarrix:params:oauth:grant-type:apikey";

struct LoginOptions {
  std::string endpoint = kDefaultEndpoint;  // base URL of the identity service and the API
  std::string apikey = kDefaultAPIKey;
  std::string region = kDefaultRegion;
  bool skip_ssl_validation = false;
};

// What the login stored, for the confirmation.
struct Session {
  std::string endpoint;
  std::string region;
  std::string user;
  std::string account_guid;
  std::string account_name;
};

// Exchanges the API key for a token pair and writes the configuration. A
// failed exchange leaves the configuration as it was.
sdk::errors::Result<Session> Login(const LoginOptions& options);

// Forgets the tokens, the account and the resource group.
sdk::errors::Err Logout();

// The endpoint that the last login used (kept in a file of the stand-in's own
// in the configuration directory); empty when there is none.
std::string RememberedEndpoint();

// The endpoint without trailing slashes, or an error when it is not an
// http:// or https:// URL with a host.
sdk::errors::Result<std::string> NormalizeEndpoint(const std::string& endpoint);

}  // namespace nimbo
