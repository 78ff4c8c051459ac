/*
 * Writes the given JSON into a sandbox and builds the plugin context over it, so a test can
 * compare the file afterwards.
 */
#include "tests/support/test_context.h"

#include <fstream>
#include <sstream>

#include "sdk/halvex/configuration/core_config/repository.h"

namespace testing_support {

TestContext::TestContext(const nlohmann::json& core)
    : errors_(std::make_shared<std::vector<std::string>>()) {
  core_path_ = box_.Write("home/.halvex/config.json", core.dump(2));
  // The callback shares ownership of the list, so it holds no pointer to this object.
  auto errors = errors_;
  auto store = sdk::core_config::NewCoreConfigFromPath(
      box_.At("home/.halvex/.cf/config.json"), core_path_,
      [errors](const sdk::errors::Err& err) { errors->push_back(sdk::errors::TextOf(err)); });
  context_ = sdk::plugin_runtime::NewPluginContext(store, box_.At("home/.halvex/plugins/orbiq"));
}

nlohmann::json TestContext::ReadCore() const {
  std::ifstream in(core_path_);
  std::stringstream text;
  text << in.rdbuf();
  // Malformed text yields a discarded value, not an exception.
  return nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
}

}  // namespace testing_support
