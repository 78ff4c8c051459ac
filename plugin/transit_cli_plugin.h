// The plugin object that the entry serves requests with.
#pragma once

#include <memory>

#include "sdk/halvex/terminal/ui.h"
#include "sdk/plugin/plugin.h"

namespace tgplugin {

class TransitCliPlugin : public plugin::Plugin {
 public:
  plugin::PluginMetadata GetMetadata() override;
  int Run(plugin::PluginContext& context, const std::vector<std::string>& args) override;

 private:
  std::unique_ptr<terminal::UI> ui_;  // created by the first Run
};

}  // namespace tgplugin
