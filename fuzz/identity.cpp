#include "fuzz/canned.h"
#include "fuzz/targets.h"
#include "sdk/halvex/authentication/authentication.h"
#include "sdk/halvex/authentication/iam/iam.h"
#include "sdk/halvex/authentication/uaa/uaa.h"

namespace fuzz {

// An identity service's answer (a token, the discovery document, an error
// record) to each request of the IAM and UAA clients, with the statuses of
// success and of failure.
int Identity(std::string_view data) {
  for (int status : {200, 400, 401, 500}) {
    auto rest = std::make_shared<sdk::rest::Client>();
    rest->HTTPClient = CannedTransport::Client(status, data);
    const auto refresh = sdk::authentication::RefreshTokenRequest("r");
    sdk::iam::IAMClient iam(sdk::iam::DefaultConfig("https://iam.invalid"), rest);
    auto token = iam.GetToken(refresh);
    if (status != 200 && token.ok()) std::abort();  // a failure is never a token
    (void)sdk::errors::TextOf(token.err);
    (void)sdk::errors::TextOf(iam.GetEndpoint().err);
    (void)sdk::errors::TextOf(iam.InitiateIMSPhoneFactor(refresh).err);
    sdk::uaa::UAAClient uaa(sdk::uaa::DefaultConfig("https://uaa.invalid"), rest);
    (void)sdk::errors::TextOf(uaa.GetToken(refresh).err);
    (void)sdk::errors::TextOf(uaa.ConnectToIAM("Bearer a").err);
  }
  return 0;
}

}  // namespace fuzz
