// The answer to SendMetadata rendered at build time for each of the plugin's
// locales, by the code that renders it at run time (tools/render_metadata),
// so that the entry answers before any other set-up. Linked into the entry
// alone (orbiq_rendered_metadata), as the renderer itself links the plugin.
#pragma once

#include <string_view>

namespace plugin::metadata {

// The whole document, as sdk::plugin_runtime::EncodeMetadata gives it, for a
// locale that the plugin's catalogue chose; empty when the build holds none
// (a cross build cannot run its renderer, so it holds none).
std::string_view RenderedMetadata(std::string_view locale);

}  // namespace plugin::metadata
