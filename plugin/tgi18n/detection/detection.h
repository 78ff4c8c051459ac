// Where the plugin's locale comes from: the locale configured in the host's
// configuration, else the system's locale, else en_US.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/common/system_services/system_services.h"

namespace plugin::tgi18n::detection {

// The system's default locale.
class Detector {
 public:
  virtual ~Detector() = default;
  // The language part of the system locale (en); empty when unknown.
  virtual std::string DetectLanguage() = 0;
  // The system locale as language and region (en-US); empty when unknown.
  virtual std::string DetectLocale() = 0;
};

// The operating system's detector (sdk::system_services::UserLocale: on POSIX
// systems the first non-empty of LC_ALL, LC_MESSAGES and LANG, without its
// codeset and modifier, C and POSIX meaning unknown; on Windows the user's
// locale). getenv defaults to the process environment.
std::unique_ptr<Detector> NewSystemDetector(sdk::system_services::Getenv getenv = nullptr);

// The locale to use among supported: the configured one when given (en_US
// when it is not supported), else the detected locale, else the detected
// language, else en_US.
std::string ChooseLocale(const std::string& configured, Detector& detector,
                         const std::vector<std::string>& supported);

}  // namespace plugin::tgi18n::detection
