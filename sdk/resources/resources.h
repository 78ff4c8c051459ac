// The runtime's message catalogues, embedded gzip-compressed at build time
// from the *.all.json files beside this header (the runtime's T reads the
// message tables compiled from them, sdk::i18n::RuntimeCatalogue).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sdk/common/embed/embed.h"
#include "sdk/common/errors/error.h"

namespace sdk::resources {

extern const embed::File kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;

// The inflated catalogue i18n/resources/<locale>.all.json.
errors::Result<std::string> Asset(std::string_view name);

// The paths of all embedded catalogues, in no fixed order.
std::vector<std::string> AssetNames();

}  // namespace sdk::resources
