// The platform's source of the user's home directory, used when the Windows
// variables give nothing; on Windows itself they are the whole rule.
#pragma once

#include <string>

namespace sdk::config_helpers {

std::string platformHomeDir();

}  // namespace sdk::config_helpers
