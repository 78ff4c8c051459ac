#include "sdk/halvex/configuration/core_config/token_info.h"

#include <vector>

#include "sdk/common/json/fields.h"

namespace sdk::core_config {

std::string restorePadding(std::string_view segment) {
  std::string padded(segment);
  switch (segment.size() % 4) {
    case 2:
      padded += "==";
      break;
    case 3:
      padded += "=";
      break;
    default:
      break;
  }
  return padded;
}

namespace {

int SextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

errors::Err CorruptAt(std::size_t offset) {
  return errors::New("illegal base64 data at input byte " + std::to_string(offset));
}

}  // namespace

errors::Result<std::string> base64Decode(std::string_view segment) {
  std::string text = restorePadding(segment);
  std::string out;
  if (text.size() % 4 != 0) return {"", CorruptAt(text.size() / 4 * 4)};
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int sextets[4];
    int count = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      char c = text[i + j];
      if (c == '=') {
        // Padding only at the very end, and at most two of it.
        if (!last || j < 2) return {"", CorruptAt(i + j)};
        if (j == 2 && text[i + 3] != '=') return {"", CorruptAt(i + 3)};
        break;
      }
      int value = SextetOf(c);
      if (value < 0) return {"", CorruptAt(i + j)};
      sextets[count++] = value;
    }
    unsigned bits = 0;
    for (int k = 0; k < 4; ++k)
      bits = (bits << 6) | static_cast<unsigned>(k < count ? sextets[k] : 0);
    out.push_back(static_cast<char>((bits >> 16) & 0xff));
    if (count >= 3) out.push_back(static_cast<char>((bits >> 8) & 0xff));
    if (count == 4) out.push_back(static_cast<char>(bits & 0xff));
  }
  return {std::move(out), nullptr};
}

errors::Result<std::string> decodeAccessToken(std::string_view token) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t dot = token.find('.', start);
    if (dot == std::string_view::npos) {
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
