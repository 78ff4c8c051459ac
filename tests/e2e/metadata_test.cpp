// The metadata answer, as the host reads it from a child process.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/process.h"

namespace {

using testing_support::ProcessOptions;
using testing_support::ReadFile;
using testing_support::RunOrbiq;

ProcessOptions IsolatedConfig() {
  static const std::string home =
      (std::filesystem::temp_directory_path() / "orbiq-metadata-test").string();
  std::filesystem::create_directories(home);
  return {.env = {{"NIMBO_CONFIG_HOME", home}, {"HOME", home}}};
}

TEST(Metadata, SendMetadataWritesTheWholeDocumentExactly) {
  auto result = RunOrbiq({"SendMetadata"}, IsolatedConfig());
  EXPECT_EQ(result.out, ReadFile(ORBIQ_TEST_DATA_DIR "/metadata.json"));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

TEST(Metadata, EveryOtherArgumentListIsACommandRequest) {
  const std::vector<std::vector<std::string>> requests = {
      {}, {"sendmetadata"}, {"SENDMETADATA"}, {"SendMetadata", "extra"}, {"gateways"}};
  for (const auto& args : requests) {
    auto result = RunOrbiq(args, IsolatedConfig());
    EXPECT_EQ(result.out.find("\"SDKVersion\""), std::string::npos)
        << ::testing::PrintToString(args);
    EXPECT_EQ(result.err.find("\"SDKVersion\""), std::string::npos)
        << ::testing::PrintToString(args);
  }
}

}  // namespace
