#include <nlohmann/json.hpp>

#include "fuzz/targets.h"
#include "sdk/common/fmt/fmt.h"
#include "sdk/common/text_template/template.h"

namespace fuzz {

// A message of a catalogue: a text template filled with data, and a printf
// format given values of each kind.
int Templates(std::string_view data) {
  static const nlohmann::json values = {
      {"Name", "gw"}, {"Count", 3}, {"On", true}, {"List", {"a", "b"}}, {"Nested", {{"Name", "n"}}},
  };
  (void)sdk::text_template::Render(data, values);
  (void)sdk::fmt::Sprintf(data, "text", 42, -7.5, true);
  return 0;
}

}  // namespace fuzz
