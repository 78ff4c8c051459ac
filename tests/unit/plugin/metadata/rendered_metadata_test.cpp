#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "plugin/cli/app.h"
#include "plugin/commands/commands.h"
#include "plugin/metadata/metadata.h"
#include "plugin/metadata/rendered.h"
#include "plugin/tgi18n/i18n.h"
#include "plugin/transit_cli_plugin.h"
#include "sdk/halvex/configuration/core_config/repository.h"
#include "sdk/halvex/terminal/streams.h"
#include "sdk/halvex/terminal/ui.h"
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
    EXPECT_TRUE(plugin::metadata::RenderedHelp(locale, "").empty()) << locale;
  }
}

// Help is printed from the texts the build rendered: each must be what the
// command application renders at run time, for itself and every command, in
// every locale; a topic that is no command's name has none.
TEST(RenderedHelp, IsTheRunTimeRenderingOfEveryTopicInEveryLocale) {
  auto context = sdk::plugin_runtime::NewPluginContext(
      sdk::core_config::NewCoreConfigFromPath("", "", [](const sdk::errors::Err&) {}), "");
  std::ostringstream out, err;
  sdk::terminal::FdReader in(-1);
  auto ui = sdk::terminal::NewUI(in, out, err);
  for (const auto& locale : plugin::tgi18n::SUPPORTED_LOCALES) {
    SCOPED_TRACE(locale);
    plugin::tgi18n::Load(locale);
    plugin::metadata::Init();
    plugin::commands::initHelpTemplates();
    const plugin::cli::App app = plugin::commands::GetCliApp(*context, *ui);
    ASSERT_FALSE(app.Commands.empty());
    EXPECT_EQ(plugin::metadata::RenderedHelp(locale, ""), app.RenderHelp(nullptr));
    for (const auto& command : app.Commands) {
      EXPECT_EQ(plugin::metadata::RenderedHelp(locale, command.Name), app.RenderHelp(&command))
          << command.Name;
    }
    for (const std::string topic : {"gw", "help ", "nope", "Gateways"}) {
      EXPECT_TRUE(plugin::metadata::RenderedHelp(locale, topic).empty()) << topic;
    }
  }
}

}  // namespace
