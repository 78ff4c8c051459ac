// The JSON of the host's files, token claims and the services' answers is
// measured before it is parsed: a document that nests deeper than the bound
// is refused as an error, never walked.
#include "sdk/common/json/depth.h"

#include <gtest/gtest.h>

#include <string>

#include "sdk/common/json/fields.h"
#include "sdk/plugin_runtime/plugin_config.h"
#include "tests/support/process.h"
#include "tests/support/sandbox.h"

namespace {

// Alternates arrays and objects so that both kinds of bracket count. Nested(3) gives [{"k":[1]}];
// the closing loop runs backwards so that each closer matches its opener.
std::string Nested(int depth, const std::string& inner = "1") {
  std::string text;
  for (int i = 0; i < depth; ++i) text += (i % 2 == 0) ? "[" : "{\"k\":";
  text += inner;
  for (int i = depth - 1; i >= 0; --i) text += (i % 2 == 0) ? "]" : "}";
  return text;
}

TEST(JSONDepth, CountsOnlyTheBracketsOutsideStrings) {
  struct Case {
    std::string name;
    std::string text;
    bool refused;
  };
  // The check looks at brackets alone, so several texts here are not valid JSON. In the escaped
  // quote case the string never ends before the braces, which therefore count for nothing; in the
  // escaped backslash case it ends first, and the 2000 brackets are real levels. Closers with
  // nothing open must not count as levels either.
  const Case cases[] = {
      {"at the bound", Nested(sdk::json::kMaxDepth), false},
      {"one past it", Nested(sdk::json::kMaxDepth + 1), true},
      {"far past it", std::string(100000, '['), true},
      {"brackets inside a string", "[\"" + std::string(2000, '[') + "\"]", false},
      {"escaped quote keeps the string open", "[\"\\\"" + std::string(2000, '{') + "\"]", false},
      {"escaped backslash ends it", "[\"\\\\\"" + std::string(2000, '[') + "]", true},
      {"siblings do not add up",
       [] {
         // Opens 3001 arrays in all but is never more than two deep.
         std::string s = "[";
         for (int i = 0; i < 3000; ++i) s += "[],";
         return s + "1]";
       }(),
       false},
      {"closers before openers", std::string(1000, ']') + Nested(sdk::json::kMaxDepth), false},
  };
  for (const auto& c : cases) {
    sdk::errors::Err err = sdk::json::CheckDepth(c.text);
    EXPECT_EQ(err != nullptr, c.refused) << c.name;
    if (err) {
      EXPECT_EQ(err->Text(), "invalid JSON: nested deeper than 512 levels");
    }
  }
}

// 20000 levels overflowed the stack of the recursive copy and sort of the
// configuration files.
TEST(JSONDepth, EveryReaderRefusesADeepDocument) {
  // Well-formed JSON, so depth is the only ground for refusing it.
  const std::string deep = "{\"Mine\": " + Nested(20000) + "}";

  EXPECT_TRUE(sdk::errors::Is<sdk::json::DepthError>(sdk::json::Parse(deep).err));
  // The outer object is a level itself, so this document sits exactly at the bound.
  EXPECT_TRUE(sdk::json::Parse("{\"Mine\": " + Nested(sdk::json::kMaxDepth - 1) + "}").ok());

  testing_support::Sandbox box;
  const std::string path = box.Write("config.json", deep);
  std::vector<std::string> errors;
  auto config = sdk::plugin_runtime::NewPluginConfig(
      path, [&](const sdk::errors::Err& e) { errors.push_back(sdk::errors::TextOf(e)); });
  EXPECT_FALSE(config->Exists("Mine"));
  // Exactly one report is expected, and the index below needs it to be there.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], path + ": invalid JSON: nested deeper than 512 levels");
  EXPECT_EQ(testing_support::ReadFile(path), deep) << "the file is left as it is";
}

}  // namespace
