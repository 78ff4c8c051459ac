// The claims of the stored login tokens. The tokens are JSON Web Tokens; only
// the middle segment is read and the signature is not checked. A token that
// cannot be read gives a record whose fields are all empty.
#pragma once

#include <string>
#include <string_view>

#include "sdk/common/errors/error.h"
#include "sdk/common/types/unix_time.h"

namespace sdk::core_config {

struct AccountsInfo {
  std::string AccountID;     // bss
  std::string IMSAccountID;  // ims
  bool Valid = false;        // valid
  friend bool operator==(const AccountsInfo&, const AccountsInfo&) = default;
};

struct IAMTokenInfo {
  std::string IAMID;        // iam_id
  std::string ID;           // id
  std::string RealmID;      // realmid
  std::string Identifier;   // identifier
  std::string Firstname;    // given_name
  std::string Lastname;     // family_name
  std::string Fullname;     // name
  std::string UserEmail;    // email
  AccountsInfo Accounts;    // account
  std::string Subject;      // sub
  std::string SubjectType;  // sub_type: "ServiceId" for a service identity
  std::string Issuer;       // iss
  std::string GrantType;    // grant_type
  std::string Scope;        // scope
  types::UnixTime Expiry;   // exp
  friend bool operator==(const IAMTokenInfo&, const IAMTokenInfo&) = default;
};

struct UAATokenInfo {
  std::string Username;    // user_name
  std::string Email;       // email
  std::string UserGUID;    // user_id
  types::UnixTime Expiry;  // exp
  friend bool operator==(const UAATokenInfo&, const UAATokenInfo&) = default;
};

// token may carry its type and a blank in front ("Bearer eyJ...").
IAMTokenInfo NewIAMTokenInfo(std::string_view token);
UAATokenInfo NewUAATokenInfo(std::string_view token);

// The decoded claims segment; no bytes and no error for a text with fewer
// than three dot-separated parts.
errors::Result<std::string> decodeAccessToken(std::string_view token);
// base64url with its padding restored.
errors::Result<std::string> base64Decode(std::string_view segment);
std::string restorePadding(std::string_view segment);

}  // namespace sdk::core_config
