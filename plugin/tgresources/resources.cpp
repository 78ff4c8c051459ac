#include "plugin/tgresources/resources.h"

namespace plugin::tgresources {

sdk::errors::Result<std::string> Asset(std::string_view name) {
  return sdk::embed::Asset(kEmbeddedFiles, kEmbeddedFileCount, name);
}

}  // namespace plugin::tgresources
