// The platform's source of the user's home directory, used when the Windows
// variables give nothing.
#pragma once

#include <string>

namespace config_helpers {

std::string platformHomeDir();

}  // namespace config_helpers
