/*
 * Checks how token text becomes a claims record: the claims segment gets its base64 padding back,
 * is decoded with the URL alphabet, parsed as JSON and copied into typed fields. TokenWithClaims
 * wraps literal claims into a token, and the results are compared field by field or as whole
 * records. The record functions return no error, so a failure at any of these steps shows as a
 * default-constructed record. The last test covers the time type behind the expiry claim on its
 * own.
 */
#include "sdk/halvex/configuration/core_config/token_info.h"

#include <gtest/gtest.h>

#include <string>

#include "sdk/common/base64/base64.h"
#include "tests/support/token.h"

namespace {

using sdk::core_config::IAMTokenInfo;
using sdk::core_config::NewIAMTokenInfo;
using sdk::core_config::NewUAATokenInfo;
using sdk::core_config::UAATokenInfo;
using testing_support::TokenWithClaims;

// The false argument leaves out the trailing "=", as in a token segment: "a" becomes "YQ", not
// "YQ==".
std::string Base64URL(const std::string& bytes) {
  return sdk::base64::Encode(bytes, sdk::base64::Alphabet::URL, false);
}

TEST(Base64, RestoresPaddingAndUsesTheURLAlphabet) {
  struct Case {
    const char* segment;
    const char* padded;
    std::optional<std::string> decoded;
  };
  // The padding follows from the length modulo 4: "YQ" (2) gains two signs, "YWI" (3) gains one,
  // and lengths with remainder 0 or 1 stay as they are. Rejecting bad text is left to
  // base64Decode. In "-_8" the six-bit values 62, 63 and 60 yield the bytes fb ff.
  const Case cases[] = {
      {"", "", ""},
      {"YQ", "YQ==", "a"},
      {"YWI", "YWI=", "ab"},
      {"YWJj", "YWJj", "abc"},
      {"-_8", "-_8=", "\xfb\xff"},
      {"YWJjZ", "YWJjZ", std::nullopt},  // one too many: no padding helps
      {"YW+j", "YW+j", std::nullopt},    // standard alphabet
      {"Y===", "Y===", std::nullopt},
      {"YQ==YQ==", "YQ==YQ==", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sdk::core_config::restorePadding(c.segment), c.padded) << c.segment;
    auto got = sdk::core_config::base64Decode(c.segment);
    if (c.decoded) {
      EXPECT_TRUE(got.ok()) << c.segment;
      EXPECT_EQ(got.value, *c.decoded) << c.segment;
    } else {
      EXPECT_FALSE(got.ok()) << c.segment;
    }
  }
}

TEST(IAMTokenInfo, DecodesTheClaims) {
  const std::string claims =
      R"({"iam_id":"qxid-1","id":"i","realmid":"r","identifier":"idf","given_name":"Kim",)"
      R"("family_name":"Lee","name":"Kim Lee","email":"kim@example.com",)"
      R"("account":{"bss":"acc1","ims":"77","valid":true},"sub":"kim","sub_type":"user",)"
      R"("iss":"https://iam","grant_type":"password","scope":"openid","exp":90,"other":[1]})";
  // Comparing the whole record also catches a claim that lands in the wrong field, since the
  // values differ. The claim "other" has no field here and must not make decoding fail.
  IAMTokenInfo want;
  want.IAMID = "qxid-1";
  want.ID = "i";
  want.RealmID = "r";
  want.Identifier = "idf";
  want.Firstname = "Kim";
  want.Lastname = "Lee";
  want.Fullname = "Kim Lee";
  want.UserEmail = "kim@example.com";
  want.Accounts = {"acc1", "77", true};
  want.Subject = "kim";
  want.SubjectType = "user";
  want.Issuer = "https://iam";
  want.GrantType = "password";
  want.Scope = "openid";
  want.Expiry = sdk::types::UnixTime::FromSeconds(90);
  EXPECT_EQ(NewIAMTokenInfo(TokenWithClaims(claims)), want);
  EXPECT_EQ(NewIAMTokenInfo("Bearer " + TokenWithClaims(claims)), want) << "type word in front";
}

TEST(IAMTokenInfo, ClaimsNestedTooDeeplyGiveTheEmptyRecord) {
  // A valid email stands before the nested value, so a decoder that kept fields filled before the
  // failure would not return an empty record.
  const std::string deep = std::string(20000, '[') + std::string(20000, ']');
  EXPECT_EQ(NewIAMTokenInfo(TokenWithClaims(R"({"email":"a@b","x":)" + deep + "}")),
            IAMTokenInfo{});
}

TEST(IAMTokenInfo, ReadsClaimsIgnoringCase) {
  auto info = NewIAMTokenInfo(
      TokenWithClaims(R"({"EMAIL":"a@b","Sub_Type":"ServiceId","ACCOUNT":{"BSS":"x"}})"));
  EXPECT_EQ(info.UserEmail, "a@b");
  EXPECT_EQ(info.SubjectType, "ServiceId");
  EXPECT_EQ(info.Accounts.AccountID, "x");
}

TEST(IAMTokenInfo, EveryFailureGivesTheEmptyRecord) {
  const IAMTokenInfo empty;
  // Many cases carry a good email beside the defect, so that a half-filled record would be
  // noticed. In the fourth, 15 bytes of claims encode to 20 characters and the added "x" makes 21,
  // a length no base64 text can have. For exp, even 1e3 is refused, although its value is whole.
  const std::string cases[] = {
      "",
      "no-dots",
      "one.dot",
      "a." + Base64URL(R"({"email":"a@b"})") + "x.c",  // claims segment 1 mod 4 long
      TokenWithClaims("not json"),
      TokenWithClaims(R"(["email"])"),
      TokenWithClaims(R"({"email":5})"),
      TokenWithClaims(R"({"email":"a@b","account":{"valid":"yes"}})"),
      TokenWithClaims(R"({"email":"a@b","exp":1.5})"),
      TokenWithClaims(R"({"email":"a@b","exp":1e3})"),
      TokenWithClaims(R"({"email":"a@b","exp":"90"})"),
      TokenWithClaims(R"({"email":"a@b","exp":null})"),
      TokenWithClaims(R"({"email":"a@b"} trailing)"),
  };
  for (const auto& token : cases) EXPECT_EQ(NewIAMTokenInfo(token), empty) << token;
}

TEST(IAMTokenInfo, EdgeClaims) {
  // a 16-byte claims text is a 22-character segment: two "=" restored
  const std::string claims = R"({"exp":0,"ab":1})";
  ASSERT_EQ(Base64URL(claims).size() % 4, 2u);
  auto info = NewIAMTokenInfo(TokenWithClaims(claims));
  // An exp of 0 is a real time, the epoch, and must stay distinct from a token without exp, whose
  // expiry is the zero value.
  EXPECT_FALSE(info.Expiry.IsZero());
  EXPECT_EQ(info.Expiry.Seconds(), 0);
  EXPECT_TRUE(NewIAMTokenInfo(TokenWithClaims(R"({"email":"x"})")).Expiry.IsZero()) << "no exp";

  // claims whose encoding holds "-" and "_"
  bool dash = false, underscore = false;
  // The text before the name is 9 bytes long, so the name starts on a three-byte group. The low
  // six bits of a group's third byte form its fourth character: "?" (3f) gives 63, which is "_",
  // and ">" (3e) gives 62, which is "-".
  for (const char* name : {"?>?>", "?~?", "k?>", "kk?>", "~~~", "k~~~"}) {
    const std::string odd = std::string(R"({"name":")") + name + "\"}";
    std::string segment = Base64URL(odd);
    dash |= segment.find('-') != std::string::npos;
    underscore |= segment.find('_') != std::string::npos;
    EXPECT_EQ(NewIAMTokenInfo(TokenWithClaims(odd)).Fullname, name);
  }
  // Without this check the loop could pass on samples that never touch the two characters in which
  // the alphabets differ.
  EXPECT_TRUE(dash && underscore);
}

TEST(UAATokenInfo, DecodesTheClaims) {
  auto info = NewUAATokenInfo(
      TokenWithClaims(R"({"user_name":"kim","Email":"k@x","user_id":"g","exp":5})"));
  EXPECT_EQ(info.Username, "kim");
  EXPECT_EQ(info.Email, "k@x");
  EXPECT_EQ(info.UserGUID, "g");
  EXPECT_EQ(info.Expiry, sdk::types::UnixTime::FromSeconds(5));
  EXPECT_EQ(NewUAATokenInfo(TokenWithClaims(R"({"user_name":7})")), UAATokenInfo{});
}

TEST(UnixTime, EncodesWholeSeconds) {
  auto time = sdk::types::UnixTime::FromSeconds(90);
  EXPECT_EQ(sdk::json::Encode(time.ToJSON()), "90");
  auto back = sdk::types::UnixTime::FromJSON(sdk::json::Value::parse("90"));
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.value, time);
  // Fractions round down, not toward zero: -1.5 seconds encodes as -2, while 1.999 encodes as 1.
  sdk::types::UnixTime fraction(sdk::types::UnixTime::TimePoint(std::chrono::milliseconds(-1500)));
  EXPECT_EQ(sdk::json::Encode(fraction.ToJSON()), "-2");
  EXPECT_EQ(sdk::json::Encode(sdk::types::UnixTime(
                                  sdk::types::UnixTime::TimePoint(std::chrono::milliseconds(1999)))
                                  .ToJSON()),
            "1");
  // Decoding refuses exponent notation even for a whole number, and a count of seconds that is too
  // large although it would fit a signed 64-bit integer.
  EXPECT_FALSE(sdk::types::UnixTime::FromJSON(sdk::json::Value::parse("1e2")).ok());
  EXPECT_FALSE(sdk::types::UnixTime::FromJSON(sdk::json::Value::parse("99999999999999999")).ok());
}

}  // namespace
