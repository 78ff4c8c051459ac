/*
 * Builds unsigned token text from three dot-separated parts; the first two are encoded here, the
 * last is a constant already in place.
 */
#include "tests/support/token.h"

#include "sdk/common/base64/base64.h"

namespace testing_support {

std::string TokenWithClaims(const std::string& claims) {
  auto part = [](const std::string& bytes) {
    return sdk::base64::Encode(bytes, sdk::base64::Alphabet::URL, false);
  };
  return part(R"({"alg":"none"})") + "." + part(claims) + ".c2ln";
}

std::string BearerTokenWithClaims(const std::string& claims) {
  return "Bearer " + TokenWithClaims(claims);
}

}  // namespace testing_support
