/*
 * Looks up one embedded catalogue by name, or lists their names, through the shared embed helpers.
 */
#include "sdk/resources/resources.h"

namespace sdk::resources {

errors::Result<std::string> Asset(std::string_view name) {
  return embed::Asset(kEmbeddedFiles, kEmbeddedFileCount, name);
}

std::vector<std::string> AssetNames() {
  return embed::Names(kEmbeddedFiles, kEmbeddedFileCount);
}

}  // namespace sdk::resources
