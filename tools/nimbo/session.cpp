/*
 * Trades an API key for tokens at the identity service, stores them with the account and endpoints
 * in the host's core configuration, and keeps the last endpoint in a small JSON file beside it.
 * Login normalizes the endpoint, requests the token, reads its claims and only then writes, so a
 * refused login stores nothing. Errors of configuration writes arrive through a handler, which is
 * why Login and Logout ask for the failure once, after their last write. RememberedEndpoint reads
 * back the key that Remember wrote.
 */
#include "tools/nimbo/session.h"

#include <chrono>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/common/file_helpers/file_helpers.h"
#include "sdk/common/json/writer.h"
#include "sdk/common/rest/client.h"
#include "sdk/halvex/authentication/authentication.h"
#include "sdk/halvex/authentication/iam/iam.h"
#include "sdk/halvex/configuration/config_helpers/config_helpers.h"
#include "sdk/halvex/configuration/core_config/repository.h"
#include "sdk/halvex/configuration/core_config/token_info.h"
#include "sdk/halvex/http/curl_transport.h"
#include "sdk/halvex/http/http.h"

namespace nimbo {
namespace {

// The stand-in's own file beside the host's configuration; orbiq never reads it.
constexpr const char* kStateFile = "nimbo-standin.json";

// The whole token exchange may take this long.
constexpr std::chrono::seconds kLoginTimeout{60};

std::string StatePath() {
  return sdk::config_helpers::Join({sdk::config_helpers::ConfigDir(), kStateFile});
}

// The core configuration with a handler that keeps the first failure of a
// load or save, so that a configuration that cannot be written fails the
// command instead of passing unnoticed.
struct Configuration {
  // The slot is shared with the handler, so it lives as long as either side needs it. A null error
  // inside means that nothing has failed so far.
  std::shared_ptr<sdk::errors::Err> failure = std::make_shared<sdk::errors::Err>();
  std::shared_ptr<sdk::core_config::ReadWriter> repo;

  Configuration() {
    // The handler captures this pointer, not the object, so a copied or moved Configuration still
    // reads the slot its handler fills.
    auto kept = failure;
    repo = sdk::core_config::NewCoreConfig([kept](const sdk::errors::Err& err) {
      if (!*kept) *kept = err;
    });
  }

  // Call it after the last write: it reports what the slot holds at that moment and misses
  // anything that fails later.
  sdk::errors::Err Failure() const {
    return *failure ? sdk::errors::Wrap("configuration error: ", *failure) : nullptr;
  }
};

// A failed login in the stand-in's own words: the identity service's refusal
// with its status and error code, and a hint for the simulator's certificate.
sdk::errors::Err Refusal(const sdk::errors::Err& err) {
  // With status 400, code E1 and description "bad key" the text ends in "(status 400, E1): bad
  // key".
  if (const auto* refused = sdk::errors::As<sdk::authentication::ServerError>(err)) {
    return sdk::errors::New("the identity service refused the login (status " +
                            std::to_string(refused->StatusCode) + ", " + refused->ErrorCode +
                            "): " + refused->Description);
  }
  if (sdk::errors::Is<sdk::http::UnknownAuthorityError>(err)) {
    return sdk::errors::New(err->Text() +
                            "\n(a simulator started with --tls has a certificate of its own: add "
                            "--skip-ssl-validation)");
  }
  return err;
}

// The JSON object is built anew, so the file holds just this key after each login. Modes 0700 and
// 0600 keep the directory and the file to their owner.
sdk::errors::Err Remember(const std::string& endpoint) {
  if (auto err = sdk::file_helpers::MkdirAll(sdk::config_helpers::ConfigDir(), 0700)) return err;
  sdk::json::Value state = sdk::json::Value::object();
  state["TGAPIEndpoint"] = endpoint;
  return sdk::file_helpers::WriteFileAtomic(StatePath(), sdk::json::Encode(state, 2) + "\n", 0600);
}

}  // namespace

sdk::errors::Result<std::string> NormalizeEndpoint(const std::string& endpoint) {
  std::string url = endpoint;
  while (!url.empty() && url.back() == '/') url.pop_back();
  for (const char* scheme : {"http://", "https://"}) {
    const std::string prefix = scheme;
    // The scheme is compared case-sensitively and at least one character must follow it.
    if (url.size() > prefix.size() && url.compare(0, prefix.size(), prefix) == 0) {
      return {url, nullptr};
    }
  }
  return {"",
          sdk::errors::New("the endpoint must be an http:// or https:// URL: '" + endpoint + "'")};
}

sdk::errors::Result<Session> Login(const LoginOptions& options) {
  auto endpoint = NormalizeEndpoint(options.endpoint);
  if (!endpoint.ok()) return {{}, endpoint.err};

  sdk::http::TransportOptions transport;
  transport.insecure_skip_verify = options.skip_ssl_validation;
  auto rest_client = std::make_shared<sdk::rest::Client>();
  rest_client->HTTPClient = std::make_shared<sdk::http::HTTPClient>(
      std::make_shared<sdk::http::CurlTransport>(transport),
      std::chrono::duration_cast<std::chrono::milliseconds>(kLoginTimeout));
  auto identity = sdk::iam::NewClient(sdk::iam::DefaultConfig(endpoint.value), rest_client);

  auto request = sdk::authentication::NewTokenRequest(sdk::authentication::GrantType(kAPIKeyGrant));
  request.SetTokenParam("apikey", options.apikey);
  auto token = identity->GetToken(request);
  if (!token.ok()) return {{}, Refusal(token.err)};
  // A reply can succeed and still lack the token. Checking here keeps the earlier session, which
  // ClearSession below would drop.
  if (token.value.AccessToken.empty()) {
    return {{}, sdk::errors::New("the identity service answered without an access token")};
  }

  const std::string token_type = token.value.TokenType.empty() ? "Bearer" : token.value.TokenType;
  // Type and token are joined into one string, "Bearer <token>", which is both parsed for claims
  // here and stored below.
  const std::string access = token_type + " " + token.value.AccessToken;
  const sdk::core_config::IAMTokenInfo claims = sdk::core_config::NewIAMTokenInfo(access);

  Session session;
  session.endpoint = endpoint.value;
  session.region = options.region;
  // Tokens without an e-mail claim fall back to the subject, so the confirmation can still name a
  // user.
  session.user = claims.UserEmail.empty() ? claims.Subject : claims.UserEmail;
  session.account_guid = claims.Accounts.AccountID;
  // The token names the account but not its name; the host shows the owner's.
  if (!session.account_guid.empty()) {
    session.account_name =
        (claims.Fullname.empty() ? session.user : claims.Fullname) + "'s Account";
  }

  Configuration config;
  auto& repo = *config.repo;
  // Clearing comes before the setters; afterwards it would wipe the tokens just stored.
  repo.ClearSession();
  // One base URL serves both the API and the identity service, so both settings get the same
  // value.
  repo.SetAPIEndpoint(session.endpoint);
  repo.SetIAMEndpoint(session.endpoint);
  repo.SetCloudType("public");
  repo.SetCloudName("quarrix");
  repo.SetRegion({.MCCPID = options.region, .Name = options.region});
  repo.SetSSLDisabled(options.skip_ssl_validation);
  repo.SetIAMToken(access);
  repo.SetIAMRefreshToken(token.value.RefreshToken);
  // A record write last, so the file ends up with every key in its usual order.
  repo.SetAccount(
      {.GUID = session.account_guid, .Name = session.account_name, .Owner = claims.UserEmail});
  // Checked before Remember, so an endpoint is not remembered when the configuration could not be
  // saved.
  if (auto err = config.Failure()) return {{}, err};
  if (auto err = Remember(session.endpoint)) {
    return {{}, sdk::errors::Wrap("cannot remember the endpoint: ", err)};
  }
  return {session, nullptr};
}

sdk::errors::Err Logout() {
  Configuration config;
  // The remembered endpoint stays in its own file, so RememberedEndpoint still returns it after a
  // logout.
  config.repo->ClearSession();
  return config.Failure();
}

std::string RememberedEndpoint() {
  auto bytes = sdk::file_helpers::ReadFile(StatePath());
  if (!bytes.ok()) return "";
  // Without exceptions, broken JSON yields a discarded value, which is not an object and so reads
  // as no endpoint.
  const auto state = nlohmann::json::parse(bytes.value, nullptr, false);
  if (!state.is_object()) return "";
  const auto it = state.find("TGAPIEndpoint");
  // The type test matters because get would throw on a value that is not a string.
  return it != state.end() && it->is_string() ? it->get<std::string>() : "";
}

}  // namespace nimbo
