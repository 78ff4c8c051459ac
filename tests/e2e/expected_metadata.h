// The metadata answer that several end-to-end tests expect:
// tests/data/metadata.json, which writes the plugin's and the runtime's
// versions as @PLUGIN_VERSION@ and @RUNTIME_VERSION@, with those of
// sdk/common/constants/constants.h put in.
#pragma once

#include <string>

#include "sdk/common/constants/constants.h"
#include "sdk/common/strconv/strconv.h"
#include "tests/support/process.h"

namespace e2e_expected {

inline std::string VersionObject(const sdk::constants::VersionNumbers& version) {
  return "{\"Major\":" + std::to_string(version.Major) +
         ",\"Minor\":" + std::to_string(version.Minor) +
         ",\"Build\":" + std::to_string(version.Build) + "}";
}

inline std::string MetadataAnswer() {
  std::string answer = testing_support::ReadFile(ORBIQ_TEST_DATA_DIR "/metadata.json");
  answer = sdk::strconv::ReplaceAll(std::move(answer), "@PLUGIN_VERSION@",
                                    VersionObject(sdk::constants::kPluginVersionNumbers));
  return sdk::strconv::ReplaceAll(std::move(answer), "@RUNTIME_VERSION@",
                                  VersionObject(sdk::constants::kRuntimeVersionNumbers));
}

}  // namespace e2e_expected
