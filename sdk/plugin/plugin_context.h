// The plugin's view of the host's configuration and login state.
#pragma once

namespace plugin {

class PluginContext {
 public:
  virtual ~PluginContext() = default;
};

}  // namespace plugin
