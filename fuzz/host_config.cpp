#include "fuzz/targets.h"
#include "sdk/common/json/fields.h"
#include "sdk/common/json/writer.h"
#include "sdk/halvex/configuration/core_config/config_data.h"
#include "sdk/plugin_runtime/plugin_config.h"

namespace fuzz {

// The host's files as the stores read them, then written back as a record
// write, a token write and the plugin config's write do; every value of the
// plugin config through each conversion of its typed getters, in both
// integer widths.
int HostConfig(std::string_view data) {
  const std::string bytes(data);
  sdk::core_config::HXConfigData hx;
  (void)hx.Unmarshal(bytes);
  (void)hx.Marshal();
  hx.raw.SetField("IAMToken", "Bearer t");
  (void)hx.raw.Marshal();

  sdk::core_config::CFConfigData cf;
  (void)cf.Unmarshal(bytes);
  (void)cf.Marshal();

  auto parsed = sdk::json::Parse(data);
  if (!parsed.ok() || !parsed.value.is_object()) return 0;
  (void)sdk::json::Encode(sdk::json::SortKeys(parsed.value), 2);
  for (const auto& [key, value] : parsed.value.items()) {
    namespace convert = sdk::plugin_runtime::convert;
    (void)convert::ToString(value);
    (void)convert::ToBool(value);
    (void)convert::ToInt(value, 32);
    (void)convert::ToInt(value, 64);
    (void)convert::ToFloat(value);
  }
  return 0;
}

}  // namespace fuzz
