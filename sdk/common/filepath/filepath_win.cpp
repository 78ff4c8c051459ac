#include "sdk/common/filepath/filepath.h"

namespace sdk::filepath {

// Windows separates elements with "\" or "/" and has drive letters and UNC
// shares.
const Style kNative = Style::kWindows;

}  // namespace sdk::filepath
