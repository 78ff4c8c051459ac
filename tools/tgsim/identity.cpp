/*
 * Turns a client's refresh token or API key into a new pair of signed tokens, and decides whether
 * a later API request may pass. Token checks the client first, then the grant, and hands accepted
 * requests to Issue, which signs both tokens. CheckAccess reads such an access token back through
 * Verify. No issued token is stored: signature and claims carry what is needed, and the lock
 * guards just the serial counter and the use counts.
 */
#include "tools/tgsim/identity.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>

#include "sdk/common/base64/base64.h"
#include "sdk/common/strconv/strconv.h"
#include "tools/tgsim/service_error.h"

namespace tgsim {
namespace {

using Json = nlohmann::json;

// Returns the 32 raw bytes of the digest, not hex text; callers encode them before they go into a
// token.
std::string HMAC256(const std::string& key, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(data.data()), data.size(), out, &len);
  return std::string(reinterpret_cast<char*>(out), len);
}

// Unpadded, so that no "=" gets into a token and Verify can compare signatures as text.
std::string Base64URL(std::string_view bytes) {
  return sdk::base64::Encode(bytes, sdk::base64::Alphabet::URL, false);
}

// Expects text without padding; a decoding error becomes nullopt, so callers handle one kind of
// failure.
std::optional<std::string> FromBase64(std::string_view text, sdk::base64::Alphabet alphabet) {
  auto decoded = sdk::base64::Decode(text, alphabet, false);
  if (!decoded.ok()) return std::nullopt;
  return decoded.value;
}

// The errorDetails member is left out when details is empty, while the context is the same in each
// error.
TokenAnswer IAMError(int status, const std::string& code, const std::string& message,
                     const std::string& details = "") {
  Json body = {{"errorCode", code}, {"errorMessage", message}};
  if (!details.empty()) body["errorDetails"] = details;
  body["context"] = {{"requestId", "tgsim"}};
  return {status, body};
}

// Null means the field is absent, which callers tell apart from a present but empty one. The
// pointer refers into form and must not outlive it.
const std::string* Field(const std::multimap<std::string, std::string>& form,
                         const std::string& key) {
  auto it = form.find(key);
  return it == form.end() ? nullptr : &it->second;
}

sdk::errors::Err Unauthorized(const std::string& message) {
  return sdk::errors::Make<ServiceError>(401, "not_authorized", message);
}

}  // namespace

// The clock must be in place before Now() is called for the first serial. A start at second
// 1700000000 gives serials from 1700000000000, so a restart one second later begins 1000 higher.
Identity::Identity(IdentityOptions options) : options_(std::move(options)) {
  if (!options_.now) {
    options_.now = [] {
      return std::chrono::duration_cast<std::chrono::seconds>(
                 std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
  }
  // Serials differ from those of an earlier run of the simulator.
  next_serial_ = Now() * 1000;
}

// The signature covers the encoded header and claims with the dot between them, exactly the text
// that Verify cuts off before the last dot.
std::string Identity::Sign(const Json& claims) const {
  const std::string head =
      Base64URL(R"({"alg":"HS256","typ":"JWT"})") + "." + Base64URL(claims.dump());
  return head + "." + Base64URL(HMAC256(options_.secret, head));
}

// Checks form and signature only; expiry and the kind of token are left to the callers. In
// "aa.bb.cc" the dots are at 2 and 5: "aa.bb" is signed again and compared with "cc", and then
// "bb" is decoded.
std::optional<Json> Identity::Verify(const std::string& token) const {
  const auto first = token.find('.');
  const auto last = token.rfind('.');
  if (first == std::string::npos || first == last) return std::nullopt;
  const std::string head = token.substr(0, last);
  if (Base64URL(HMAC256(options_.secret, head)) != token.substr(last + 1)) return std::nullopt;
  auto claims = FromBase64(std::string_view(token).substr(first + 1, last - first - 1),
                           sdk::base64::Alphabet::URL);
  if (!claims) return std::nullopt;
  // With exceptions off, bad JSON gives a discarded value, which the object test below turns away
  // too.
  Json parsed = Json::parse(*claims, nullptr, false);
  if (!parsed.is_object()) return std::nullopt;
  return parsed;
}

TokenAnswer Identity::Issue(const std::string& grant_type) {
  std::int64_t serial;
  {
    // Held just for the increment, so parallel requests get different serials without waiting for
    // each other's signing.
    std::lock_guard<std::mutex> lock(mu_);
    serial = next_serial_++;
  }
  const std::int64_t now = Now();
  // The default account gives "QXid-4f9c2d7e".
  const std::string iam_id = "QXid-" + options_.account.substr(0, 8);
  Json access = {{"iam_id", iam_id},
                 {"id", iam_id},
                 {"realmid", "QXid"},
                 {"jti", std::to_string(serial)},
                 {"identifier", options_.email},
                 {"given_name", "Sim"},
                 {"family_name", "User"},
                 {"name", "Sim User"},
                 {"email", options_.email},
                 {"sub", options_.email},
                 {"sub_type", "user"},
                 {"account", {{"valid", true}, {"bss", options_.account}, {"ims", "2091736"}}},
                 {"iat", now},
                 {"exp", now + options_.access_ttl},
                 {"iss", "https://iam.quarrix.example/identity"},
                 {"grant_type", grant_type},
                 {"scope", "quarrix openid"},
                 {"client_id", options_.client_id}};
  // The "typ" claim is what separates the two kinds: Token demands "refresh" here, and CheckAccess
  // refuses a token that has the claim at all. Both tokens of a pair share one serial.
  Json refresh = {{"typ", "refresh"},
                  {"jti", std::to_string(serial)},
                  {"sub", options_.email},
                  {"iat", now},
                  {"exp", now + options_.refresh_ttl}};
  // expires_in is a duration in seconds, expiration the absolute second at which the access token
  // ends.
  Json body = {{"access_token", Sign(access)},
               {"refresh_token", Sign(refresh)},
               {"ims_user_id", 7340012},
               {"token_type", "Bearer"},
               {"expires_in", options_.access_ttl},
               {"expiration", now + options_.access_ttl},
               {"scope", "quarrix openid"}};
  return {200, body};
}

TokenAnswer Identity::Token(const std::string& authorization,
                            const std::multimap<std::string, std::string>& form) {
  // Basic authorization of the client.
  bool client_ok = false;
  if (authorization.size() > 6 &&
      sdk::strconv::EqualFoldASCII(authorization.substr(0, 6), "basic ")) {
    // Padding is stripped because FromBase64 takes unpadded text, so clients may send either form.
    std::string encoded = authorization.substr(6);
    while (!encoded.empty() && encoded.back() == '=') encoded.pop_back();
    if (auto decoded = FromBase64(encoded, sdk::base64::Alphabet::Standard)) {
      // Split at the first colon, so a secret may itself contain colons. With the default options
      // "Basic aHg6" decodes to "hx:" and is accepted.
      const auto colon = decoded->find(':');
      client_ok =
          colon != std::string::npos && decoded->substr(0, colon) == options_.client_id &&
          (options_.client_secret.empty() || decoded->substr(colon + 1) == options_.client_secret);
    }
  }
  if (!client_ok) {
    return IAMError(401, "HXNIM0101E", "Client authorization is missing or not valid.");
  }
  const std::string* grant = Field(form, "grant_type");
  if (grant == nullptr) return IAMError(400, "HXNIM0103E", "Form field grant_type is missing.");
  if (*grant == "refresh_token") {
    const std::string* token = Field(form, "refresh_token");
    if (token == nullptr || token->empty()) {
      return IAMError(400, "HXNIM0103E", "Form field refresh_token is missing.");
    }
    auto claims = Verify(*token);
    if (!claims || claims->value("typ", "") != "refresh") {
      return IAMError(400, "HXNIM0407E", "Provided refresh token is invalid.",
                      "The refresh token was not issued by this service.");
    }
    // A token without exp reads as 0 and counts as expired. The second named by exp is already too
    // late: issued at 1000 with a lifetime of 3600, a token works through 4599.
    const auto exp = claims->value("exp", std::int64_t{0});
    if (exp <= Now()) {
      return IAMError(400, "HXNIM0407E", "Provided refresh token is expired.");
    }
    return Issue(*grant);
  }
  if (*grant == kAPIKeyGrant) {
    const std::string* key = Field(form, "apikey");
    if (key == nullptr || key->empty()) {
      return IAMError(400, "HXNIM0103E", "Form field apikey is missing.");
    }
    if (*key != options_.api_key) {
      return IAMError(400, "HXNIM0415E", "Provided API key could not be found.");
    }
    return Issue(*grant);
  }
  return IAMError(400, "HXNIM0102E", "Grant type '" + *grant + "' is not supported.");
}

sdk::errors::Err Identity::CheckAccess(const std::string& authorization) {
  if (authorization.empty()) return Unauthorized("The request carries no access token.");
  // "bearer " is 7 characters, so 8 is the shortest header that holds any token.
  if (authorization.size() < 8 ||
      !sdk::strconv::EqualFoldASCII(authorization.substr(0, 7), "bearer ")) {
    return Unauthorized("The Authorization header is not a bearer token.");
  }
  auto claims = Verify(authorization.substr(7));
  if (!claims || claims->contains("typ")) return Unauthorized("The access token is not valid.");
  if (claims->value("exp", std::int64_t{0}) <= Now()) {
    return Unauthorized("The access token has expired.");
  }
  // Counted after the other checks, so only otherwise valid requests use up the allowance. With a
  // limit of 2, the third request raises the count to 3 and gets the same answer as real expiry; a
  // refreshed token has a new serial and starts from zero.
  if (options_.token_uses > 0) {
    const std::string serial = claims->value("jti", "");
    std::lock_guard<std::mutex> lock(mu_);
    if (++uses_[serial] > options_.token_uses) return Unauthorized("The access token has expired.");
  }
  return nullptr;
}

}  // namespace tgsim
