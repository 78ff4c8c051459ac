/*
 * Reads the claims out of a login token. The text is split at its dots, the second part is padded,
 * decoded and parsed as JSON, and the claims are then copied into the fields of a record. A
 * failure at any of these steps gives a default record, not an error or a half-filled one, so a
 * caller cannot tell an unreadable token from one without claims.
 */
#include "sdk/halvex/configuration/core_config/token_info.h"

#include <vector>

#include "sdk/common/base64/base64.h"
#include "sdk/common/json/fields.h"

namespace sdk::core_config {

// Base64 text comes in groups of four characters. Seven bytes encode to ten characters without
// padding, and 10 % 4 is 2, so two signs are added; eight bytes give eleven characters and need
// one.
std::string restorePadding(std::string_view segment) {
  std::string padded(segment);
  switch (segment.size() % 4) {
    case 2:
      padded += "==";
      break;
    case 3:
      padded += "=";
      break;
    // A remainder of 0 needs no padding. A remainder of 1 fits no whole number of bytes, so the
    // text is left as it is for the decoder to judge.
    default:
      break;
  }
  return padded;
}

errors::Result<std::string> base64Decode(std::string_view segment) {
  return base64::Decode(restorePadding(segment), base64::Alphabet::URL, true);
}

// A leading "Bearer " does no harm because it stays in the first part, which is not read: "Bearer
// a.b.c" splits into "Bearer a", "b" and "c".
errors::Result<std::string> decodeAccessToken(std::string_view token) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t dot = token.find('.', start);
    if (dot == std::string_view::npos) {
      // The text after the last dot counts as a part even when empty, so "a.b." has three.
      parts.push_back(token.substr(start));
      break;
    }
    parts.push_back(token.substr(start, dot - start));
    start = dot + 1;
  }
  if (parts.size() < 3) return {"", nullptr};
  return base64Decode(parts[1]);
}

namespace {

// The claims as one JSON object; an error when there are none to read.
errors::Result<json::Value> Claims(std::string_view token) {
  auto bytes = decodeAccessToken(token);
  if (!bytes.ok()) return {nullptr, bytes.err};
  return json::Parse(bytes.value);
}

json::Fields::Reader ExpiryReader(types::UnixTime* out) {
  return [out](const json::Value& value, const std::string&) -> errors::Err {
    auto time = types::UnixTime::FromJSON(value);
    // Returns before *out is written, so a bad time leaves the target at its old value.
    if (!time.ok()) return time.err;
    *out = time.value;
    return nullptr;
  };
}

}  // namespace

IAMTokenInfo NewIAMTokenInfo(std::string_view token) {
  auto claims = Claims(token);
  if (!claims.ok()) return {};
  IAMTokenInfo info;
  json::Fields fields("IAMTokenInfo");
  fields.String("iam_id", &info.IAMID)
      .String("id", &info.ID)
      .String("realmid", &info.RealmID)
      .String("identifier", &info.Identifier)
      .String("given_name", &info.Firstname)
      .String("family_name", &info.Lastname)
      .String("name", &info.Fullname)
      .String("email", &info.UserEmail)
      .Custom("account",
              [&info](const json::Value& value, const std::string&) -> errors::Err {
                return json::Fields("AccountsInfo")
                    .String("bss", &info.Accounts.AccountID)
                    .String("ims", &info.Accounts.IMSAccountID)
                    .Bool("valid", &info.Accounts.Valid)
                    .Decode(value);
              })
      .String("sub", &info.Subject)
      .String("sub_type", &info.SubjectType)
      .String("iss", &info.Issuer)
      .String("grant_type", &info.GrantType)
      .String("scope", &info.Scope)
      .Custom("exp", ExpiryReader(&info.Expiry));
  // Both tests are needed: claims that are valid JSON but not an object, such as null, give an
  // empty record whatever Decode reports. On an error the fields already filled are dropped too.
  if (fields.Decode(claims.value) || !claims.value.is_object()) return {};
  return info;
}

UAATokenInfo NewUAATokenInfo(std::string_view token) {
  auto claims = Claims(token);
  if (!claims.ok()) return {};
  UAATokenInfo info;
  json::Fields fields("UAATokenInfo");
  fields.String("user_name", &info.Username)
      .String("email", &info.Email)
      .String("user_id", &info.UserGUID)
      .Custom("exp", ExpiryReader(&info.Expiry));
  if (fields.Decode(claims.value) || !claims.value.is_object()) return {};
  return info;
}

}  // namespace sdk::core_config
