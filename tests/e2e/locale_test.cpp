#include <gtest/gtest.h>

#include "tests/e2e/expected_metadata.h"
#include "tests/support/process.h"

namespace {

// The metadata answer carries the plugin's texts in the language chosen at
// start; whatever the system's locale, only English has a catalogue.
TEST(MetadataLocale, IsEnglishWhateverTheSystemLocale) {
  const std::string expected = e2e_expected::MetadataAnswer();
  for (const char* lang : {"de_DE.UTF-8", "zh_TW", "C", ""}) {
    testing_support::ProcessOptions options;
    options.env["LANG"] = lang;
    options.env["LC_ALL"] = std::nullopt;
    options.env["LC_MESSAGES"] = std::nullopt;
    auto result = testing_support::RunOrbiq({"SendMetadata"}, options);
    EXPECT_EQ(result.status, 0) << lang;
    EXPECT_EQ(result.err, "") << lang;
    EXPECT_EQ(result.out, expected) << lang;
  }
}

}  // namespace
