// The plugin's translation function. Message ids are the English texts; a
// {{.Name}} in a text is filled from the template data, and an id that the
// catalogue lacks comes back unchanged.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/common/errors/error.h"

namespace plugin::tgi18n {

// Template data: a JSON object whose members fill {{.Member}} actions.
using TemplateData = nlohmann::json;

// The locales that have a catalogue.
extern const std::vector<std::string> SUPPORTED_LOCALES;

// The locale of the plugin's texts: configured_locale returns the Locale of
// the host's configuration ("" when none is set or it cannot be read); then
// the system's locale; then en_US.
std::string ChooseLocale(const std::function<std::string()>& configured_locale);

// Loads the catalogue of a locale that ChooseLocale gave and sets T. Runs
// once, early in the process, before the command table is built.
void Load(const std::string& locale);

// Load(ChooseLocale(configured_locale)).
void Init(const std::function<std::string()>& configured_locale);

std::string T(std::string_view id, const TemplateData& data = nullptr);

// The inflated catalogue of that name (a backslash counts as "/").
sdk::errors::Result<std::string> Asset(std::string_view name);

}  // namespace plugin::tgi18n
