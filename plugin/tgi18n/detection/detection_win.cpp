#include <windows.h>

#include "plugin/tgi18n/detection/detection.h"
#include "sdk/common/windows/system.h"

namespace plugin::tgi18n::detection {

namespace {

// The Windows user locale ("en-US", "zh-Hant-TW"): the language and the
// region, a script between them left out.
class UserLocaleDetector : public Detector {
 public:
  std::string DetectLanguage() override {
    std::string locale = DetectLocale();
    return locale.substr(0, locale.find('-'));
  }

  std::string DetectLocale() override {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) <= 0) return "";
    std::string locale = sdk::windows::Narrow(name);
    auto first = locale.find('-');
    auto last = locale.rfind('-');
    if (first != last) locale.erase(first, last - first);
    return locale;
  }
};

}  // namespace

std::unique_ptr<Detector> NewSystemDetector(sdk::system_services::Getenv) {
  return std::make_unique<UserLocaleDetector>();
}

}  // namespace plugin::tgi18n::detection
