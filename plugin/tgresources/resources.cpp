#include "plugin/tgresources/resources.h"

namespace plugin::tgresources {

sdk::errors::Result<std::string> Asset(std::string_view name) {
  return sdk::embed::Asset(kEmbeddedFiles, kEmbeddedFileCount, name);
}

const sdk::i18n::CompiledCatalogue* CompiledCatalogue(std::string_view locale) {
  for (std::size_t i = 0; i < kCompiledCatalogueCount; ++i) {
    if (kCompiledCatalogues[i].locale == locale) return &kCompiledCatalogues[i];
  }
  return nullptr;
}

}  // namespace plugin::tgresources
