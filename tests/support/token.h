// Access tokens for tests: a header, the given claims and a signature nobody
// reads, each part base64url without padding.
#pragma once

#include <string>

namespace testing_support {

// The claims are a JSON object's text, e.g. {"email":"kim@example.com"}.
std::string TokenWithClaims(const std::string& claims);

// The same with "Bearer " in front, as the configuration stores it.
std::string BearerTokenWithClaims(const std::string& claims);

}  // namespace testing_support
