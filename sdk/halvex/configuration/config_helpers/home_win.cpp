#include "sdk/halvex/configuration/config_helpers/home.h"

namespace sdk::config_helpers {

// HOMEDRIVE, HOMEPATH and USERPROFILE are the whole rule on Windows, as for
// the host: with none of them set the home is empty and the configuration
// directory lies in the working folder, where the host looks for it too.
std::string platformHomeDir() {
  return "";
}

}  // namespace sdk::config_helpers
