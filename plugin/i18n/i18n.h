// The plugin's translation function. Message ids are the English texts; a
// {{.Name}} in a text is filled from the template data, and an id that the
// catalogue lacks comes back unchanged.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tgi18n {

// Template data: a JSON object whose members fill {{.Member}} actions.
using TemplateData = nlohmann::json;

// Chooses the catalogue and sets T. Runs once, first thing in the process.
void Init();

std::string T(std::string_view id, const TemplateData& data = nullptr);

}  // namespace tgi18n
