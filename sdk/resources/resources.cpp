#include "sdk/resources/resources.h"

namespace sdk::resources {

errors::Result<std::string> Asset(std::string_view name) {
  return embed::Asset(kEmbeddedFiles, kEmbeddedFileCount, name);
}

std::vector<std::string> AssetNames() {
  return embed::Names(kEmbeddedFiles, kEmbeddedFileCount);
}

const i18n::CompiledCatalogue* CompiledCatalogue(std::string_view locale) {
  return i18n::FindCompiledCatalogue({kCompiledCatalogues, kCompiledCatalogueCount}, locale);
}

}  // namespace sdk::resources
