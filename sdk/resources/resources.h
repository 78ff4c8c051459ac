// The runtime's message catalogues, from the *.all.json files beside this
// header: embedded gzip-compressed as files, and compiled into message tables
// that a run reads without inflating or parsing anything.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sdk/common/embed/embed.h"
#include "sdk/common/errors/error.h"
#include "sdk/i18n/i18n.h"

namespace sdk::resources {

extern const embed::File kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;
extern const i18n::CompiledCatalogue kCompiledCatalogues[];
extern const std::size_t kCompiledCatalogueCount;

// The inflated catalogue i18n/resources/<locale>.all.json.
errors::Result<std::string> Asset(std::string_view name);

// The paths of all embedded catalogues, in no fixed order.
std::vector<std::string> AssetNames();

// The compiled messages of <locale>.all.json; nullptr when there is no such
// catalogue.
const i18n::CompiledCatalogue* CompiledCatalogue(std::string_view locale);

}  // namespace sdk::resources
