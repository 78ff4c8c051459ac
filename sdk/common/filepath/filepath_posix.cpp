#include "sdk/common/filepath/filepath.h"

namespace sdk::filepath {

// POSIX systems separate elements with "/" alone and have no volume names.
const Style kNative = Style::kPosix;

}  // namespace sdk::filepath
