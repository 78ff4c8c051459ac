/*
 * Joins the version numbers with dots; a single non-zero part is enough for text, so 0.1.0 prints
 * in full.
 */
#include "sdk/halvex/version.h"

namespace sdk::halvex {

std::string VersionType::String() const {
  if (Major == 0 && Minor == 0 && Build == 0) return "";
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Build);
}

}  // namespace sdk::halvex
