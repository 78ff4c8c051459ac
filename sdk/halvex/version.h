// The runtime library's own version, reported to the host and stamped into
// the host's core configuration file on every record write.
#pragma once

#include <string>

#include "sdk/common/constants/constants.h"

namespace sdk::halvex {

struct VersionType {
  int Major = 0;
  int Minor = 0;
  int Build = 0;

  // "%d.%d.%d", except that 0.0.0 reads as the empty text.
  std::string String() const;
};

inline constexpr VersionType Version{constants::kRuntimeVersionNumbers.Major,
                                     constants::kRuntimeVersionNumbers.Minor,
                                     constants::kRuntimeVersionNumbers.Build};

}  // namespace sdk::halvex
