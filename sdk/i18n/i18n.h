// The runtime library's translation function, for its own texts ("OK",
// "FAILED", ...). English at start; the entry sets it for the user's locale.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace i18n {

// Template data: a JSON object whose members fill {{.Member}} actions.
using TemplateData = nlohmann::json;

std::string T(std::string_view id, const TemplateData& data = nullptr);

}  // namespace i18n
