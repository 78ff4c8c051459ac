/*
 * Finds an embedded file by name in the resource table.
 */
#include "plugin/resources/resources.h"

namespace tgresources {

errors::Result<std::string> Asset(std::string_view name) {
  return embed::Asset(kEmbeddedFiles, kEmbeddedFileCount, name);
}

}  // namespace tgresources
