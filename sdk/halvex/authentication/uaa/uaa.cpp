#include "sdk/halvex/authentication/uaa/uaa.h"

#include "sdk/common/constants/constants.h"

namespace sdk::uaa {

using authentication::ReadInt;
using authentication::ReadString;

namespace {

errors::Err DecodeToken(const nlohmann::json& j, Token& t) {
  if (errors::Err err = authentication::ExpectObject(j, "Token")) return err;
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
  try {
    j = nlohmann::json::parse(body);
  } catch (const nlohmann::json::exception&) {
    return false;
  }
  if (!j.is_object()) return false;
  return !ReadString(j, "error", e.ErrorCode) && !ReadString(j, "error_description", e.Description);
}

}  // namespace

Config DefaultConfig(const std::string& uaa_endpoint) {
  return Config{uaa_endpoint, "cf", ""};
}

UAAClient::UAAClient(Config config, std::shared_ptr<const rest::Client> rest_client)
    : config_(std::move(config)), client_(std::move(rest_client)) {
  if (!client_) client_ = std::make_shared<rest::Client>();
}

errors::Result<Token> UAAClient::GetToken(const authentication::TokenRequest& token_req) const {
  http::Values v;
  token_req.SetValue(v);
  if (token_req.ResponseTypes().empty()) {
    v["response_type"] = {authentication::ResponseTypeUAA.String()};
  }
  rest::Request request = rest::PostRequest(config_.UAAEndpoint + "/oauth/token");
  request.Set(constants::kHeaderAuthorization,
              authentication::BasicAuthorization(config_.ClientID, config_.ClientSecret));
  request.Field("scope", "");
  for (const auto& [key, values] : v) {
    for (const std::string& value : values) request.Field(key, value);
  }
  Token token;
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
  request.Set(constants::kHeaderAuthorization, uaa_token);
  return doRequest(request, rest::ResponseTarget());
}

errors::Err UAAClient::doRequest(rest::Request& request, const rest::ResponseTarget& result) const {
  auto sent = client_->Do(request, result);
  const auto* failure = errors::As<rest::ErrorResponse>(sent.err);
  if (failure == nullptr) return sent.err;
  APIError api;
  if (!DecodeAPIError(failure->Message, api)) return sent.err;
  if (api.ErrorCode == "invalid-token")
    return authentication::NewInvalidTokenError(api.Description);
  if (api.ErrorCode == "invalid_grant") {
    return authentication::NewInvalidGrantTypeError(api.Description);
  }
  if (!api.ErrorCode.empty()) {
    return authentication::NewServerError(failure->StatusCode, api.ErrorCode, api.Description);
  }
  return sent.err;
}

std::unique_ptr<UAAAuthenticator> NewClient(Config config,
                                            std::shared_ptr<const rest::Client> rest_client) {
  return std::make_unique<UAAClient>(std::move(config), std::move(rest_client));
}

authentication::TokenRequest RefreshTokenRequest(
    const std::string& refresh_token, const std::vector<authentication::TokenOption>& opts) {
  authentication::TokenRequest request =
      authentication::NewTokenRequest(authentication::GrantTypeRefreshToken);
  request.SetTokenParam("refresh_token", refresh_token);
  for (const auto& opt : opts) request.WithOption(opt);
  return request;
}

}  // namespace sdk::uaa
