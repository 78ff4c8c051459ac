// The runtime library's translation function, for its own texts ("OK",
// "FAILED", ...), and the message bundle that holds every catalogue loaded so
// far, the runtime's and the plugin's alike. T is English at start; the entry
// sets it for the user's locale with Tfunc.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/common/errors/error.h"

namespace sdk::i18n {

// Template data: a JSON object whose members fill {{.Member}} actions.
using TemplateData = nlohmann::json;

using TranslateFunc = std::function<std::string(std::string_view, const TemplateData&)>;

std::string T(std::string_view id, const TemplateData& data = nullptr);

// Sets T to English. Runs first thing in the process; the English catalogue
// itself is inflated when T is first used.
void Init();

// Replaces T; the entry calls it once with Tfunc of the user's locale.
void SetT(TranslateFunc translate);

// The translation function for the first usable locale among sources
// (de_DE, zh_TW, "fr-CA,en;q=0.8", ...); English when none has a catalogue.
TranslateFunc Tfunc(const std::vector<std::string>& sources);

// supportedLocales: normalised locale name (zh-hans) -> asset path.
std::vector<std::pair<std::string, std::string>> SupportedLocales();

// zh_Hans -> zh-hans.
std::string NormalizeLocale(std::string_view locale);

// ---- the message bundle ----------------------------------------------------

// Adds the messages of a catalogue file (a JSON array of {"id", "translation"})
// under the language tag; a non-empty translation replaces an earlier one.
errors::Err AddTranslations(std::string_view language, std::string_view catalogue);

// A message of a catalogue compiled into the program at build time
// (cmake/CatalogueGenerate.cmake), so that a start needs neither to inflate
// nor to parse the catalogue file.
struct Message {
  std::string_view id;
  std::string_view translation;
};

// The messages of <locale>.all.json, in file order.
struct CompiledCatalogue {
  std::string_view locale;
  std::span<const Message> messages;
};

// Adds compiled messages under the language tag, as AddTranslations adds
// those of a catalogue file.
void AddMessages(std::string_view language, std::span<const Message> messages);

// The catalogue of locale (the name of its file without ".all.json") among
// catalogues; nullptr when there is none.
const CompiledCatalogue* FindCompiledCatalogue(std::span<const CompiledCatalogue> catalogues,
                                               std::string_view locale);

// The runtime's catalogues (sdk/resources/*.all.json) compiled into message
// tables at build time, which the runtime's T reads without inflating or
// parsing anything.
extern const CompiledCatalogue kCompiledCatalogues[];
extern const std::size_t kCompiledCatalogueCount;

// The runtime's compiled catalogue of locale; nullptr when there is none.
const CompiledCatalogue* RuntimeCatalogue(std::string_view locale);

// The messages of a catalogue file, in file order.
errors::Result<std::vector<std::pair<std::string, std::string>>> ParseCatalogue(
    std::string_view catalogue);

// The bundle's function for a language: a known id's translation with its
// placeholders filled ("<no value>" for a missing one), an unknown id as it
// is.
TranslateFunc BundleFunc(std::string_view language);

// The language tags that the bundle library makes of a locale text: cut at
// "," ";" and ".", trimmed, lower-cased, "_" as "-", only languages with
// known plural rules, no duplicates.
std::vector<std::string> ParseLanguageTags(std::string_view source);

// The language of a locale: its first two characters, or "" when it is
// shorter.
std::string LangOfLocale(std::string_view locale);

}  // namespace sdk::i18n
