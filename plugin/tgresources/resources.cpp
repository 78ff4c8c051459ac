/*
 * Looks up catalogues by file name among the embedded files, or by locale among the compiled
 * tables.
 */
#include "plugin/tgresources/resources.h"

namespace plugin::tgresources {

sdk::errors::Result<std::string> Asset(std::string_view name) {
  return sdk::embed::Asset(kEmbeddedFiles, kEmbeddedFileCount, name);
}

const sdk::i18n::CompiledCatalogue* CompiledCatalogue(std::string_view locale) {
  return sdk::i18n::FindCompiledCatalogue({kCompiledCatalogues, kCompiledCatalogueCount}, locale);
}

}  // namespace plugin::tgresources
