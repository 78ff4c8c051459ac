#include <gtest/gtest.h>

#include <string>

#include "plugin/metadata/metadata.h"
#include "plugin/metadata/rendered.h"
#include "plugin/tgi18n/i18n.h"
#include "plugin/transit_cli_plugin.h"
#include "sdk/plugin_runtime/plugin.h"

namespace {

// The entry answers SendMetadata with the text the build rendered: it must be
// what the run-time rendering gives, in every locale the catalogue chooses.
TEST(RenderedMetadata, IsTheRunTimeRenderingOfEveryLocale) {
  ASSERT_FALSE(plugin::tgi18n::SUPPORTED_LOCALES.empty());
  for (const auto& locale : plugin::tgi18n::SUPPORTED_LOCALES) {
    SCOPED_TRACE(locale);
    plugin::tgi18n::Load(locale);
    plugin::metadata::Init();
    plugin::TransitCliPlugin plugin;
    EXPECT_EQ(plugin::metadata::RenderedMetadata(locale),
              sdk::plugin_runtime::EncodeMetadata(plugin.GetMetadata()));
  }
}

TEST(RenderedMetadata, NoneForALocaleWithoutCatalogue) {
  for (const std::string locale : {"", "fr_FR", "en_us", "en_US ", "en"}) {
    EXPECT_TRUE(plugin::metadata::RenderedMetadata(locale).empty()) << locale;
  }
}

}  // namespace
