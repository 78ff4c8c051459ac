#include "fuzz/targets.h"
#include "sdk/halvex/configuration/core_config/token_info.h"

namespace fuzz {

// An access token as the host's files hold it.
int Token(std::string_view data) {
  const std::string token(data);
  (void)sdk::core_config::NewIAMTokenInfo(token);
  (void)sdk::core_config::NewUAATokenInfo(token);
  return 0;
}

}  // namespace fuzz
