// Every fuzz target's seeds, and every input that once made a target find a
// fault (fuzz/regressions/<target>/), run through the target in the normal
// test builds, sanitizers included.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/targets.h"

namespace {

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

TEST(FuzzReplay, EveryTargetTakesItsSeedsAndPastFindings) {
  const std::filesystem::path root = ORBIQ_FUZZ_DIR;
  for (const fuzz::Target& target : fuzz::kTargets) {
    int seeds = 0;
    for (const char* kind : {"corpus", "regressions"}) {
      const std::filesystem::path dir = root / kind / target.name;
      if (!std::filesystem::is_directory(dir)) continue;
      for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(target.run(Slurp(entry.path())), 0);
        if (std::string(kind) == "corpus") ++seeds;
      }
    }
    EXPECT_GT(seeds, 0) << target.name << " has no seed corpus";
  }
}

}  // namespace
