/*
 * Picks the supported locale for the plugin's texts. ChooseLocale compares whole locales first,
 * through Match, and tries the two-letter language of the system's locale only when nothing was
 * configured. SystemDetector keeps no result: each call asks for the locale again through the
 * getenv it was given.
 */
#include "plugin/tgi18n/detection/detection.h"

#include <utility>

#include "sdk/common/strconv/strconv.h"

namespace plugin::tgi18n::detection {

namespace {

// en-US, en_us and EN-us all match en_US.
bool Matches(std::string candidate, const std::string& supported) {
  if (auto dash = candidate.find('-'); dash != std::string::npos) candidate[dash] = '_';
  return sdk::strconv::EqualFoldASCII(candidate, supported);
}

// The result points into supported, so it holds only while that vector lives unchanged.
const std::string* Match(const std::string& candidate, const std::vector<std::string>& supported) {
  for (const auto& locale : supported) {
    if (Matches(candidate, locale)) return &locale;
  }
  return nullptr;
}

// The system's locale, through the operating-system services.
class SystemDetector : public Detector {
 public:
  explicit SystemDetector(sdk::system_services::Getenv getenv) : getenv_(std::move(getenv)) {}

  std::string DetectLanguage() override {
    std::string locale = DetectLocale();
    // Without a dash, find gives npos and the whole text is kept, so an empty locale stays empty.
    return locale.substr(0, locale.find('-'));
  }

  std::string DetectLocale() override { return sdk::system_services::UserLocale(getenv_); }

 private:
  sdk::system_services::Getenv getenv_;
};

}  // namespace

std::unique_ptr<Detector> NewSystemDetector(sdk::system_services::Getenv getenv) {
  if (!getenv) getenv = sdk::system_services::GetEnv;
  return std::make_unique<SystemDetector>(std::move(getenv));
}

std::string ChooseLocale(const std::string& configured, Detector& detector,
                         const std::vector<std::string>& supported) {
  if (!configured.empty()) {
    const std::string* match = Match(configured, supported);
    return match != nullptr ? *match : "en_US";
  }
  if (const std::string* match = Match(detector.DetectLocale(), supported)) return *match;
  std::string language = sdk::strconv::LowerASCII(detector.DetectLanguage());
  if (language.size() == 2) {
    // The order of supported decides: for a system locale of fr-CA, with fr_FR and then fr_BE
    // supported, fr gives fr_FR.
    for (const auto& locale : supported) {
      if (locale.compare(0, 2, language) == 0) return locale;
    }
  }
  return "en_US";
}

}  // namespace plugin::tgi18n::detection
