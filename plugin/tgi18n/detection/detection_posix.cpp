/*
 * Reads the system's locale from environment variables and gives it as language and region.
 * DetectLanguage cuts the result of DetectLocale at the dash, so it depends on the underscore
 * having been replaced there.
 */
#include "plugin/tgi18n/detection/detection.h"

namespace plugin::tgi18n::detection {

namespace {

class EnvironmentDetector : public Detector {
 public:
  explicit EnvironmentDetector(sdk::system_services::Getenv getenv) : getenv_(std::move(getenv)) {}

  std::string DetectLanguage() override {
    std::string locale = DetectLocale();
    return locale.substr(0, locale.find('-'));
  }

  std::string DetectLocale() override {
    std::string value;
    // The first variable with a value decides alone: LC_ALL=C gives an unknown locale even when
    // LANG names one.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      value = getenv_(name);
      if (!value.empty()) break;
    }
    // language[_territory][.codeset][@modifier]
    value = value.substr(0, value.find_first_of(".@"));
    // The codeset is gone by now, so C.UTF-8 counts as unknown too; en_US.UTF-8 arrives as en_US
    // and leaves as en-US.
    if (value == "C" || value == "POSIX") return "";
    for (char& c : value) {
      if (c == '_') c = '-';
    }
    return value;
  }

 private:
  sdk::system_services::Getenv getenv_;
};

}  // namespace

std::unique_ptr<Detector> NewSystemDetector(sdk::system_services::Getenv getenv) {
  if (!getenv) getenv = sdk::system_services::GetEnv;
  return std::make_unique<EnvironmentDetector>(std::move(getenv));
}

}  // namespace plugin::tgi18n::detection
