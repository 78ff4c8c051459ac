// The runtime library's own version, reported to the host and stamped into
// the host's core configuration file on every record write.
#pragma once

#include <string>

namespace sdk::halvex {

struct VersionType {
  int Major = 0;
  int Minor = 0;
  int Build = 0;

  // "%d.%d.%d", except that 0.0.0 reads as the empty text.
  std::string String() const;
};

inline constexpr VersionType Version{0, 3, 0};

}  // namespace sdk::halvex
