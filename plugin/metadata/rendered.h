// The answer to SendMetadata and the help texts, rendered at build time for
// each of the plugin's locales by the code that renders them at run time
// (tools/render_metadata), so that the entry answers a metadata request
// before any other set-up, and help is printed without rendering templates. Linked into the entry
// alone (orbiq_rendered_metadata), as the renderer itself links the plugin.
#pragma once

#include <string_view>

namespace plugin::metadata {

// The whole document, as sdk::plugin_runtime::EncodeMetadata gives it, for a
// locale that the plugin's catalogue chose; empty when the build holds none
// (a cross build cannot run its renderer, so it holds none).
std::string_view RenderedMetadata(std::string_view locale);

// The help of topic ("" the command application's, else a command's name)
// in the locale, as the application renders it before replacing
// ${COMMAND_NAME} (plugin::cli::App::RenderHelp); empty when the build holds
// none.
std::string_view RenderedHelp(std::string_view locale, std::string_view topic);

}  // namespace plugin::metadata
