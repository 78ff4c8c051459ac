// A plugin context over a host configuration file written by the test, in a
// temporary directory of its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/plugin_runtime/plugin_context.h"
#include "tests/support/sandbox.h"

namespace testing_support {

class TestContext {
 public:
  // core holds the members of the core configuration file (IAMToken,
  // IAMRefreshToken, IAMEndpoint, Locale, SSLDisabled, HTTPTimeout, ...).
  explicit TestContext(const nlohmann::json& core);

  sdk::plugin_runtime::PluginContext& context() { return *context_; }
  // The core configuration file as it is on disk now.
  nlohmann::json ReadCore() const;
  // The texts of the errors the configuration store reported.
  const std::vector<std::string>& config_errors() const { return *errors_; }

 private:
  Sandbox box_;
  std::string core_path_;
  std::shared_ptr<std::vector<std::string>> errors_;
  std::shared_ptr<sdk::plugin_runtime::PluginContext> context_;
};

}  // namespace testing_support
