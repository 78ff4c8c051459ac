/*
 * Trades token requests for tokens at the identity service, looks up its endpoints and starts the
 * IMS phone factor. Each IAMClient request is built from config_ and handed to doRequest with a
 * decoder that fills a local variable; ErrorOfAnswer goes along to turn an error body into a typed
 * error. The local is handed out only when doRequest reports no error, so callers never get a
 * half-filled result. config_ and client_ are set by the constructor and only read by the const
 * methods after that.
 */
#include "sdk/halvex/authentication/iam/iam.h"

#include <algorithm>
#include <cstdlib>

#include "sdk/common/json/fields.h"
#include "sdk/halvex/env.h"

namespace sdk::iam {

using authentication::ReadInt;
using authentication::ReadString;

namespace {

errors::Err DecodeToken(const nlohmann::json& j, Token& t) {
  if (errors::Err err = authentication::ExpectObject(j, "Token")) return err;
  // The braced list runs all the reads, left to right, before the loop looks at the first error. A
  // failed refresh_token therefore does not stop ims_token from being read, and the error returned
  // is the first in list order.
  for (errors::Err err :
       {ReadString(j, "access_token", t.AccessToken),
        ReadString(j, "refresh_token", t.RefreshToken), ReadString(j, "token_type", t.TokenType),
        ReadString(j, "scope", t.Scope), ReadInt(j, "expiration", t.Expiry),
        ReadString(j, "uaa_token", t.UAAToken),
        ReadString(j, "uaa_refresh_token", t.UAARefreshToken),
        ReadInt(j, "ims_user_id", t.IMSUserID), ReadString(j, "ims_token", t.IMSToken)}) {
    if (err) return err;
  }
  return nullptr;
}

errors::Err DecodeEndpoint(const nlohmann::json& j, Endpoint& e) {
  if (errors::Err err = authentication::ExpectObject(j, "Endpoint")) return err;
  // Same scheme as DecodeToken: all three reads run, then the first error in list order wins.
  for (errors::Err err : {ReadString(j, "authorization_endpoint", e.AuthURL),
                          ReadString(j, "token_endpoint", e.TokenURL),
                          ReadString(j, "passcode_endpoint", e.PasscodeURL)}) {
    if (err) return err;
  }
  return nullptr;
}

// The error body, or false when it is not one.
bool DecodeAPIError(const std::string& body, APIError& e) {
  nlohmann::json j;
  if (!authentication::ParseObject(body, j)) return false;
  // One failed read disqualifies the whole body. Fields of e may be filled by then; ErrorOfAnswer
  // drops them on false.
  for (errors::Err err :
       {ReadString(j, "errorCode", e.ErrorCode), ReadString(j, "errorMessage", e.ErrorMessage),
        ReadString(j, "errorDetails", e.ErrorDetails)}) {
    if (err) return false;
  }
  // An absent or null "requirements" leaves the nested record empty and the body still counts; a
  // value of another kind that is not an object rejects the body.
  if (const nlohmann::json* r = json::Member(j, "requirements"); r && !r->is_null()) {
    if (!r->is_object()) return false;
    if (ReadString(*r, "code", e.Requirements.ErrorCode) ||
        ReadString(*r, "error", e.Requirements.ErrorMessage)) {
      return false;
    }
  }
  return true;
}

// The identity service's error record as the error callers tell apart.
errors::Err ErrorOfAnswer(int status, const std::string& body) {
  APIError api;
  // Null here means that no error record was recognised, not that the request succeeded. An object
  // without an errorCode ends up here too.
  if (!DecodeAPIError(body, api) || api.ErrorCode.empty()) return nullptr;
  // The details win over the message: "Bad input" with details "Passcode expired" is described as
  // "Passcode expired". The reference points into the local api, which outlives its use.
  const std::string& description = api.ErrorDetails.empty() ? api.ErrorMessage : api.ErrorDetails;
  // This case takes its code and message from the nested requirements, not from the top-level
  // fields, so both are empty when the body has no requirements.
  if (api.ErrorCode == "HXNIM0400E") {
    return errors::Make<authentication::ExternalAuthenticationError>(api.Requirements.ErrorCode,
                                                                     api.Requirements.ErrorMessage);
  }
  if (api.ErrorCode == "HXNIM0407E") return authentication::NewInvalidTokenError(description);
  // Codes not singled out above keep the HTTP status and the service's own code.
  return authentication::NewServerError(status, api.ErrorCode, description);
}

}  // namespace

std::string DefaultClientSecret() {
  std::string value = halvex::EnvIAMClientSecret.Get();
  return value.empty() ? kDefaultClientSecret : value;
}

std::string Config::tokenEndpoint() const {
  return TokenEndpoint.empty() ? IAMEndpoint + "/identity/token" : TokenEndpoint;
}

Config DefaultConfig(const std::string& iam_endpoint) {
  Config config;
  config.IAMEndpoint = iam_endpoint;
  // Since the token URL is filled in here, changing IAMEndpoint on the returned record does not
  // move it: tokenEndpoint() derives the URL only while TokenEndpoint is empty.
  config.TokenEndpoint = iam_endpoint + "/identity/token";
  config.ClientID = "hx";
  config.ClientSecret = DefaultClientSecret();
  config.UAAClientID = "cf";
  config.UAAClientSecret = "";
  return config;
}

IAMClient::IAMClient(Config config, std::shared_ptr<const rest::Client> rest_client)
    : config_(std::move(config)), client_(std::move(rest_client)) {
  // The member is tested, not the parameter, which has been moved from. A null client is replaced
  // by a default one, so doRequest can dereference client_ without a check.
  if (!client_) client_ = std::make_shared<rest::Client>();
}

errors::Result<Token> IAMClient::GetToken(const authentication::TokenRequest& token_req) const {
  http::Values v;
  token_req.SetValue(v);
  const auto& types = token_req.ResponseTypes();
  // The UAA client's credentials are sent only when a UAA token is among the requested types. They
  // are assigned after SetValue and so replace values of the same keys.
  if (std::find(types.begin(), types.end(), authentication::ResponseTypeUAA) != types.end()) {
    v["uaa_client_id"] = {config_.UAAClientID};
    v["uaa_client_secret"] = {config_.UAAClientSecret};
  }
  // The default applies only when the request names no type: an empty list asks for IAM, while a
  // list holding just UAA is left as SetValue wrote it.
  if (types.empty()) v["response_type"] = {authentication::ResponseTypeIAM.String()};

  rest::Request request =
      authentication::ClientPost(config_.tokenEndpoint(), config_.ClientID, config_.ClientSecret);
  authentication::AddForm(request, v);
  Token token;
  if (errors::Err err =
          doRequest(request, [&token](const nlohmann::json& j) { return DecodeToken(j, token); })) {
    return {{}, err};
  }
  return {token, nullptr};
}

errors::Result<Endpoint> IAMClient::GetEndpoint() const {
  // Discovery is built on IAMEndpoint, so a separate TokenEndpoint in the configuration has no
  // effect on it.
  rest::Request request =
      rest::GetRequest(config_.IAMEndpoint + "/identity/.well-known/openid-configuration");
  Endpoint endpoint;
  if (errors::Err err = doRequest(
          request, [&endpoint](const nlohmann::json& j) { return DecodeEndpoint(j, endpoint); })) {
    return {{}, err};
  }
  return {endpoint, nullptr};
}

errors::Result<std::string> IAMClient::InitiateIMSPhoneFactor(
    const authentication::TokenRequest& token_req) const {
  http::Values v;
  token_req.SetValue(v);
  rest::Request request = authentication::ClientPost(
      config_.IAMEndpoint + "/identity/initiate_ims_2fa", config_.ClientID, config_.ClientSecret);
  authentication::AddForm(request, v);
  std::string token;
  // The lambda needs its explicit return type because its two returns may differ in type; the
  // token is read only once the answer is known to be an object.
  if (errors::Err err = doRequest(request, [&token](const nlohmann::json& j) -> errors::Err {
        if (errors::Err e = authentication::ExpectObject(j, "the answer")) return e;
        return ReadString(j, "authenticationToken", token);
      })) {
    return {{}, err};
  }
  return {token, nullptr};
}

errors::Err IAMClient::doRequest(rest::Request& request, const rest::JSONDecoder& result) const {
  return authentication::SendTokenRequest(*client_, request, result, ErrorOfAnswer);
}

std::unique_ptr<IAMAuthenticator> NewClient(Config config,
                                            std::shared_ptr<const rest::Client> rest_client) {
  return std::make_unique<IAMClient>(std::move(config), std::move(rest_client));
}

}  // namespace sdk::iam
