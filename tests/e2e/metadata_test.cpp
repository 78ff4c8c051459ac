// The metadata answer, as the host reads it from a child process.
#include <gtest/gtest.h>

#include "tests/e2e/expected_metadata.h"
#include "tests/support/process.h"
#include "tests/support/sandbox.h"

namespace {

using testing_support::ProcessOptions;
using testing_support::RunOrbiq;

// A home and configuration folder of the test's own, removed at the end.
ProcessOptions IsolatedConfig() {
  static const testing_support::Sandbox home;
  return {.env = {{"NIMBO_CONFIG_HOME", home.Path()}, {"HOME", home.Path()}}};
}

TEST(Metadata, SendMetadataWritesTheWholeDocumentExactly) {
  auto result = RunOrbiq({"SendMetadata"}, IsolatedConfig());
  EXPECT_EQ(result.out, e2e_expected::MetadataAnswer());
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
