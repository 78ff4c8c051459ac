/*
 * Translates the plugin's texts through one function held for the whole process. Init chooses a
 * locale, and Load registers its messages and then replaces that function with the locale's own; T
 * calls whichever is held at the time. A text translated before Load therefore stays as its id and
 * does not change afterwards.
 */
#include "plugin/tgi18n/i18n.h"

#include <cstdio>
#include <cstdlib>

#include "plugin/tgi18n/detection/detection.h"
#include "plugin/tgresources/resources.h"
#include "sdk/common/text_template/template.h"
#include "sdk/i18n/i18n.h"

namespace plugin::tgi18n {

// A locale added here needs a catalogue, compiled or embedded, since Load ends the process when it
// finds neither.
const std::vector<std::string> SUPPORTED_LOCALES = {"en_US"};

namespace {

// Where the catalogues lie among the embedded files.
const std::string kResourcePath = "plugin/i18n/resources";

[[noreturn]] void Stop(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(1);
}

// Until Init runs every id stands for itself, its placeholders filled.
sdk::i18n::TranslateFunc& Translate() {
  // Being a static inside the function, it is set up on the first call, so T works before Load has
  // run.
  static sdk::i18n::TranslateFunc translate = [](std::string_view id, const TemplateData& data) {
    if (data.is_null()) return std::string(id);
    auto filled = sdk::text_template::Render(id, data);
    return filled.ok() ? filled.value : std::string(id);
  };
  return translate;
}

}  // namespace

std::string ChooseLocale(const std::function<std::string()>& configured_locale) {
  auto detector = detection::NewSystemDetector();
  return detection::ChooseLocale(configured_locale ? configured_locale() : "", *detector,
                                 SUPPORTED_LOCALES);
}

void Load(const std::string& locale) {
  // The compiled table spares inflating and parsing the JSON file, which is read only when the
  // locale has no table.
  if (const auto* compiled = tgresources::CompiledCatalogue(locale)) {
    sdk::i18n::AddMessages(locale, compiled->messages);
  } else {
    auto content = Asset(kResourcePath + "/" + locale + ".all.json");
    if (!content.ok()) Stop(content.err->Text());
    if (auto err = sdk::i18n::AddTranslations(locale, content.value)) Stop(err->Text());
  }
  // Set last, so that T changes over only once the messages are registered.
  Translate() = sdk::i18n::BundleFunc(locale);
}

void Init(const std::function<std::string()>& configured_locale) {
  Load(ChooseLocale(configured_locale));
}

std::string T(std::string_view id, const TemplateData& data) {
  return Translate()(id, data);
}

sdk::errors::Result<std::string> Asset(std::string_view name) {
  return tgresources::Asset(name);
}

}  // namespace plugin::tgi18n
