/*
 * Pins down which locale is picked for the user and how the system's own locale is read. The
 * choice is tested with a fake detector that hands back fixed strings, so the result depends on
 * the table row alone. The system detector is built with a variable lookup passed in, and the
 * _WIN32 switch decides which of its two tests is compiled.
 */
#include <gtest/gtest.h>

#include <map>

#include "plugin/tgi18n/detection/detection.h"
#include "tests/support/sandbox.h"

namespace {

// Locale and language are set independently, so a row can pair an unusable locale such as "x" with
// a good language, "de".
class FakeDetector : public plugin::tgi18n::detection::Detector {
 public:
  FakeDetector(std::string locale, std::string language)
      : locale_(std::move(locale)), language_(std::move(language)) {}
  std::string DetectLanguage() override { return language_; }
  std::string DetectLocale() override { return locale_; }

 private:
  std::string locale_;
  std::string language_;
};

// A configured locale ends the search even when unsupported: "fr_FR" gives en_US although de-DE
// was detected. Matching ignores case and treats '-' and '_' alike. "de-AT" has no match, so its
// language "de" picks de_DE, which is also taken ahead of the later de_CH.
TEST(ChooseLocale, ConfiguredThenSystemLocaleThenLanguageThenEnglish) {
  struct Case {
    std::string configured, detected_locale, detected_language;
    std::vector<std::string> supported;
    std::string want;
  };
  const std::vector<std::string> only_english = {"en_US"};
  // en_US is also the fallback, so only a de_DE result proves that something matched.
  const std::vector<std::string> two = {"en_US", "de_DE"};
  const std::vector<Case> cases = {
      {"", "", "", only_english, "en_US"},
      {"en_US", "de-DE", "de", two, "en_US"},
      {"en_us", "", "", only_english, "en_US"},
      {"EN-us", "", "", only_english, "en_US"},
      {"fr_FR", "de-DE", "de", two, "en_US"},  // a configured locale without catalogue
      {"de-de", "", "", two, "de_DE"},
      {"", "de-DE", "", two, "de_DE"},
      {"", "en-GB", "en", only_english, "en_US"},
      {"", "en-GB", "EN", only_english, "en_US"},
      {"", "fr-FR", "fr", only_english, "en_US"},
      {"", "de-AT", "de", two, "de_DE"},
      {"", "", "eng", only_english, "en_US"},
      {"", "", "d", two, "en_US"},
      {"", "x", "de", {"en_US", "de_DE", "de_CH"}, "de_DE"},
  };
  for (const auto& c : cases) {
    FakeDetector detector(c.detected_locale, c.detected_language);
    EXPECT_EQ(plugin::tgi18n::detection::ChooseLocale(c.configured, detector, c.supported), c.want)
        << "[" << c.configured << "][" << c.detected_locale << "][" << c.detected_language << "]";
  }
}

#if defined(_WIN32)
TEST(SystemDetector, IsTheWindowsUserLocaleWhateverTheVariables) {
  auto detector = plugin::tgi18n::detection::NewSystemDetector(
      [](const std::string&) { return std::string("sv_SE.UTF-8"); });
  const std::string locale = detector->DetectLocale();
  // language-REGION, the script of names like zh-Hant-TW left out
  ASSERT_EQ(locale.size(), 5u) << locale;
  // The size assertion ends the test on failure, so index 2 is in range here.
  EXPECT_EQ(locale[2], '-') << locale;
  EXPECT_EQ(detector->DetectLanguage(), locale.substr(0, 2));
}
#else
// LC_ALL beats LC_MESSAGES, which beats LANG, and an empty LC_ALL counts as unset. "fr_FR@euro"
// loses its suffix and becomes "fr-FR", while C and POSIX yield no locale.
TEST(SystemDetector, ReadsTheLocaleVariablesInOrder) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string locale, language;
  };
  const std::vector<Case> cases = {
      {{}, "", ""},
      {{{"LANG", "de_DE.UTF-8"}}, "de-DE", "de"},
      {{{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR@euro"}}, "fr-FR", "fr"},
      {{{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "ja_JP.eucJP"}}, "ja-JP", "ja"},
      {{{"LANG", "de_DE"}, {"LC_ALL", ""}}, "de-DE", "de"},
      {{{"LANG", "C"}}, "", ""},
      {{{"LANG", "C.UTF-8"}}, "", ""},
      {{{"LANG", "POSIX"}}, "", ""},
      {{{"LANG", "pt"}}, "pt", "pt"},
  };
  for (const auto& c : cases) {
    auto detector =
        plugin::tgi18n::detection::NewSystemDetector(testing_support::FakeEnvironment(c.env));
    EXPECT_EQ(detector->DetectLocale(), c.locale);
    EXPECT_EQ(detector->DetectLanguage(), c.language);
  }
}
#endif

}  // namespace
