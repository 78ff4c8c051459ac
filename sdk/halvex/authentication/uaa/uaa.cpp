/*
 * Gets tokens from a UAA server and ends the link between a UAA token and IAM. ConnectToIAM wraps
 * an IAM access token in a token request and goes through GetToken, while DisconnectIAM builds its
 * own request. Both ways end in doRequest, which passes ErrorOfAnswer along to turn the server's
 * error body into a typed error. The configuration and the client are fixed at construction.
 */
#include "sdk/halvex/authentication/uaa/uaa.h"

#include "sdk/common/constants/constants.h"

namespace sdk::uaa {

using authentication::ReadInt;
using authentication::ReadString;

namespace {

errors::Err DecodeToken(const nlohmann::json& j, Token& t) {
  if (errors::Err err = authentication::ExpectObject(j, "Token")) return err;
  // All the reads run before the first error is looked at, so t may be partly filled on failure;
  // GetToken then returns an empty Token instead.
  for (errors::Err err :
       {ReadString(j, "access_token", t.AccessToken),
        ReadString(j, "refresh_token", t.RefreshToken), ReadString(j, "token_type", t.TokenType),
        ReadInt(j, "expires_in", t.Expiry), ReadString(j, "scope", t.Scope)}) {
    if (err) return err;
  }
  return nullptr;
}

bool DecodeAPIError(const std::string& body, APIError& e) {
  nlohmann::json j;
  if (!authentication::ParseObject(body, j)) return false;
  // The description is read only if reading the code succeeded; either failure rejects the body.
  return !ReadString(j, "error", e.ErrorCode) && !ReadString(j, "error_description", e.Description);
}

// The second token service's error record as the error callers tell apart.
errors::Err ErrorOfAnswer(int status, const std::string& body) {
  APIError api;
  // Null stands for "no recognised error record", as it does at the end for an object whose error
  // code is empty.
  if (!DecodeAPIError(body, api)) return nullptr;
  if (api.ErrorCode == "invalid-token")
    return authentication::NewInvalidTokenError(api.Description);
  if (api.ErrorCode == "invalid_grant") {
    return authentication::NewInvalidGrantTypeError(api.Description);
  }
  if (!api.ErrorCode.empty()) {
    return authentication::NewServerError(status, api.ErrorCode, api.Description);
  }
  return nullptr;
}

}  // namespace

Config DefaultConfig(const std::string& uaa_endpoint) {
  // The values are positional: endpoint, client ID, secret. Reordering the fields of Config would
  // silently swap them, as all three are strings.
  return Config{uaa_endpoint, "cf", ""};
}

UAAClient::UAAClient(Config config, std::shared_ptr<const rest::Client> rest_client)
    : config_(std::move(config)), client_(std::move(rest_client)) {
  // Replaces a null client with a default one, because doRequest dereferences client_ unchecked.
  if (!client_) client_ = std::make_shared<rest::Client>();
}

errors::Result<Token> UAAClient::GetToken(const authentication::TokenRequest& token_req) const {
  http::Values v;
  token_req.SetValue(v);
  // Asks for a UAA token only when the request names no response type; types named by the caller
  // stay as SetValue wrote them.
  if (token_req.ResponseTypes().empty()) {
    v["response_type"] = {authentication::ResponseTypeUAA.String()};
  }
  rest::Request request = authentication::ClientPost(config_.UAAEndpoint + "/oauth/token",
                                                     config_.ClientID, config_.ClientSecret);
  request.Field("scope", "");
  authentication::AddForm(request, v);
  Token token;
  // The lambda is wrapped as a JSONDecoder because doRequest takes the wider ResponseTarget, which
  // also lets DisconnectIAM pass one without a decoder.
  if (errors::Err err = doRequest(request, rest::JSONDecoder([&token](const nlohmann::json& j) {
                                    return DecodeToken(j, token);
                                  }))) {
    return {{}, err};
  }
  return {token, nullptr};
}

errors::Result<Token> UAAClient::ConnectToIAM(const std::string& iam_access_token) const {
  authentication::TokenRequest request =
      authentication::NewTokenRequest(authentication::GrantTypeIAMToken);
  request.SetTokenParam("iam_token", iam_access_token);
  return GetToken(request);
}

errors::Err UAAClient::DisconnectIAM(const std::string& uaa_token) const {
  rest::Request request = rest::PostRequest(config_.UAAEndpoint + "/oauth/token/disconnect");
  // The token becomes the header value unchanged; no scheme such as "Bearer" is put in front of it
  // here. Unlike GetToken, this request carries no client ID or secret from config_.
  request.Set(constants::kHeaderAuthorization, uaa_token);
  return doRequest(request, rest::ResponseTarget());
}

errors::Err UAAClient::doRequest(rest::Request& request, const rest::ResponseTarget& result) const {
  return authentication::SendTokenRequest(*client_, request, result, ErrorOfAnswer);
}

std::unique_ptr<UAAAuthenticator> NewClient(Config config,
                                            std::shared_ptr<const rest::Client> rest_client) {
  return std::make_unique<UAAClient>(std::move(config), std::move(rest_client));
}

}  // namespace sdk::uaa
