// The plugin's message catalogue, embedded gzip-compressed at build time from
// the *.all.json files beside this header.
#pragma once

#include <string>
#include <string_view>

#include "sdk/common/embed/embed.h"
#include "sdk/common/errors/error.h"

namespace plugin::tgresources {

extern const sdk::embed::File kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;

// The inflated content of plugin/i18n/resources/<locale>.all.json.
sdk::errors::Result<std::string> Asset(std::string_view name);

}  // namespace plugin::tgresources
