// The plugin object that the entry serves requests with.
#pragma once

#include <memory>

#include "sdk/halvex/terminal/ui.h"
#include "sdk/plugin_runtime/plugin.h"

namespace plugin {

class TransitCliPlugin : public sdk::plugin_runtime::Plugin {
 public:
  sdk::plugin_runtime::PluginMetadata GetMetadata() override;
  std::string Name() override;
  int Run(sdk::plugin_runtime::PluginContext& context,
          const std::vector<std::string>& args) override;

 private:
  std::unique_ptr<sdk::terminal::UI> ui_;  // created by the first Run
};

}  // namespace plugin
