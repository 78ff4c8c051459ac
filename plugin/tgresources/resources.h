// The plugin's message catalogues, from the *.all.json files beside this
// header: embedded gzip-compressed as files, and compiled into message tables
// that a start reads without inflating or parsing anything.
#pragma once

#include <string>
#include <string_view>

#include "sdk/common/embed/embed.h"
#include "sdk/common/errors/error.h"
#include "sdk/i18n/i18n.h"

namespace plugin::tgresources {

extern const sdk::embed::File kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;
extern const sdk::i18n::CompiledCatalogue kCompiledCatalogues[];
extern const std::size_t kCompiledCatalogueCount;

// The inflated content of plugin/i18n/resources/<locale>.all.json.
sdk::errors::Result<std::string> Asset(std::string_view name);

// The compiled messages of <locale>.all.json; nullptr when there is no such
// catalogue.
const sdk::i18n::CompiledCatalogue* CompiledCatalogue(std::string_view locale);

}  // namespace plugin::tgresources
