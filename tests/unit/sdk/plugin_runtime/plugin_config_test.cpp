/*
 * Checks a plugin's JSON configuration: creating it, reading it through converting getters, and
 * saving it after changes. Each test works on a file in its own sandbox and opens it through the
 * fixture, whose handler collects the reported errors. Opening alone does not read the file; the
 * first access loads it, and later reads are served from memory. Set and Erase change that memory
 * and then write the whole file. Conversion problems travel in the getter's result, not through
 * the handler.
 */
#include "sdk/plugin_runtime/plugin_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <limits>

#include "sdk/common/file_helpers/file_helpers.h"
#include "sdk/common/strconv/strconv.h"
#include "tests/support/process.h"
#include "tests/support/sandbox.h"

namespace {

using sdk::plugin_runtime::PluginConfigInvalidTypeError;
using testing_support::ModeOf;
using testing_support::ReadFile;
using testing_support::Sandbox;

// The handler made in Open keeps a pointer to the fixture, so a config must not be used after its
// test has ended. The tests hold theirs in local variables.
class PluginConfigTest : public ::testing::Test {
 protected:
  std::string Path() const { return box_.At("plugins/orbiq/config.json"); }
  std::shared_ptr<sdk::plugin_runtime::PluginConfig> Open() {
    return sdk::plugin_runtime::NewPluginConfig(Path(), [this](const sdk::errors::Err& err) {
      errors_.push_back(sdk::errors::TextOf(err));
    });
  }
  std::shared_ptr<sdk::plugin_runtime::PluginConfig> OpenWith(const std::string& content) {
    // The content has to be in place before the first access, or the load would create an empty
    // object instead.
    box_.Write("plugins/orbiq/config.json", content);
    return Open();
  }

  Sandbox box_;
  // Texts passed to the handler, in order. A test that expects no load or save error checks that
  // this stays empty.
  std::vector<std::string> errors_;
};

TEST_F(PluginConfigTest, FirstUseCreatesAnEmptyObject) {
  auto config = Open();
  // This read is what creates the file. The key is simply absent, and a missing file is not
  // reported as an error.
  EXPECT_EQ(config->Get("anything"), std::nullopt);
  EXPECT_EQ(ReadFile(Path()), "{}");
  // Only the owner may read or write the file, and only the owner may enter its directory.
  EXPECT_EQ(ModeOf(Path()), 0600);
  EXPECT_EQ(ModeOf(box_.At("plugins/orbiq")), 0700);
  EXPECT_TRUE(errors_.empty());
}

// What a typed getter gave: the value as text, and the error text.
struct Got {
  std::string value;
  std::string error;
  // Value and error are compared together, so a case also fails when a right value comes with an
  // unexpected error.
  friend bool operator==(const Got&, const Got&) = default;
  // Lets the test framework print both parts when a comparison fails.
  friend std::ostream& operator<<(std::ostream& out, const Got& got) {
    return out << "{" << got.value << " | " << got.error << "}";
  }
};

// Turns a result of any type into texts, so that one table can hold all getters. Callers spell out
// T because a lambda does not let the compiler deduce it from a std::function parameter.
template <class T>
Got Describe(const sdk::plugin_runtime::Typed<T>& typed,
             std::function<std::string(const T&)> show) {
  return {show(typed.value), sdk::errors::TextOf(typed.err)};
}

TEST_F(PluginConfigTest, TypedGetters) {
  auto config = OpenWith(R"({
    "a": 1, "b": "0x1F", "c": "yes", "d": null, "f": 2.50, "neg": -7.9, "big": 1e21,
    "t": "T", "bool": true, "under": "1_000", "oct": "017", "huge": 1e300, "hexf": "0x1p-2",
    "list": [1, true, "x", null], "obj": {"k": "v", "n": 3}
  })");
  // The show functions give each value one fixed text form, which the table can compare with a
  // plain string.
  auto show_int = [](const std::int64_t& v) { return std::to_string(v); };
  auto show_bool = [](const bool& v) { return std::string(v ? "true" : "false"); };
  auto show_text = [](const std::string& v) { return v; };
  auto show_float = [](const double& v) { return sdk::strconv::FormatFloatPlain(v); };
  struct Case {
    const char* name;
    std::function<Got()> get;
    Got want;
  };
  // The kind names the type of the stored value, not the one asked for. A JSON number is float64
  // even when it is whole, as with a, which holds 1.
  auto invalid = [](const char* key, const char* expected, const char* kind) {
    return std::string("plugin config: invalid type of value for key '") + key +
           "', expected type " + expected + ", but got " + kind;
  };
  // Texts are read with their base prefix: 0x1F is 31, 017 is octal and so 8 + 7 = 15, and 0x1p-2
  // is 1 / 4 = 0.25. Fractions are cut toward zero, so -7.9 gives -7. A value that does not
  // convert gives the default together with an error, while an absent or null one gives the
  // default without an error. Getters without a default argument fall back to 0, false or the
  // empty string.
  const std::vector<Case> cases = {
      {"int of a number",
       [&] { return Describe<std::int64_t>(config->GetInt("a"), show_int); },
       {"1", ""}},
      {"int of a hex text",
       [&] { return Describe<std::int64_t>(config->GetInt("b"), show_int); },
       {"31", ""}},
      {"int truncates",
       [&] { return Describe<std::int64_t>(config->GetInt("neg"), show_int); },
       {"-7", ""}},
      {"int of underscores",
       [&] { return Describe<std::int64_t>(config->GetInt("under"), show_int); },
       {"1000", ""}},
      {"int of octal",
       [&] { return Describe<std::int64_t>(config->GetInt("oct"), show_int); },
       {"15", ""}},
      {"int of a boolean",
       [&] { return Describe<std::int64_t>(config->GetIntWithDefault("bool", 9), show_int); },
       {"9", invalid("bool", "int", "bool")}},
      {"int out of range",
       [&] { return Describe<std::int64_t>(config->GetInt("huge"), show_int); },
       {"0", invalid("huge", "int", "float64")}},
      {"int absent",
       [&] { return Describe<std::int64_t>(config->GetIntWithDefault("zz", 4), show_int); },
       {"4", ""}},
      {"bool of yes",
       [&] { return Describe<bool>(config->GetBool("c"), show_bool); },
       {"false", invalid("c", "bool", "string")}},
      {"bool of T", [&] { return Describe<bool>(config->GetBool("t"), show_bool); }, {"true", ""}},
      {"bool of a number keeps the default",
       [&] { return Describe<bool>(config->GetBoolWithDefault("a", true), show_bool); },
       {"true", invalid("a", "bool", "float64")}},
      {"bool of null is absent",
       [&] { return Describe<bool>(config->GetBoolWithDefault("d", true), show_bool); },
       {"true", ""}},
      {"string of null",
       [&] { return Describe<std::string>(config->GetString("d"), show_text); },
       {"", ""}},
      {"string of 2.50",
       [&] { return Describe<std::string>(config->GetString("f"), show_text); },
       {"2.5", ""}},
      {"string of 1e21",
       [&] { return Describe<std::string>(config->GetString("big"), show_text); },
       {"1000000000000000000000", ""}},
      {"string of a boolean",
       [&] { return Describe<std::string>(config->GetString("bool"), show_text); },
       {"true", ""}},
      {"string of a list",
       [&] {
         return Describe<std::string>(config->GetStringWithDefault("list", "dflt"), show_text);
       },
       {"dflt", invalid("list", "string", "[]interface {}")}},
      {"string of an object",
       [&] { return Describe<std::string>(config->GetString("obj"), show_text); },
       {"", invalid("obj", "string", "map[string]interface {}")}},
      {"float of a text",
       [&] { return Describe<double>(config->GetFloat("hexf"), show_float); },
       {"0.25", ""}},
      {"float of yes",
       [&] { return Describe<double>(config->GetFloatWithDefault("c", 1.5), show_float); },
       {"1.5", invalid("c", "float", "string")}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.get(), c.want) << c.name;
  // The failed conversions above reached only their callers, not the handler.
  EXPECT_TRUE(errors_.empty());
}

TEST_F(PluginConfigTest, ListsAndMaps) {
  auto config = OpenWith(R"({"list": [1, true, "x", null], "ints": [1, "0b11", 2.9],
    "floats": [1, "2.5"], "badints": [1, "x"], "obj": {"k": "v", "n": 3, "z": null},
    "mixed": {"k": [1]}, "text": "x"})");

  auto strings = config->GetStringSlice("list");
  // Elements convert by the same rules as single values, and null becomes an empty text.
  EXPECT_EQ(strings.value, (std::vector<std::string>{"1", "true", "x", ""}));
  EXPECT_EQ(strings.err, nullptr);
  // 0b11 is binary for 3, and 2.9 is cut to 2.
  EXPECT_EQ(config->GetIntSlice("ints").value, (std::vector<std::int64_t>{1, 3, 2}));
  EXPECT_EQ(config->GetFloatSlice("floats").value, (std::vector<double>{1, 2.5}));

  struct Case {
    const char* name;
    sdk::errors::Err err;
    std::string expected_type;
  };
  // The expected type names the whole list or map, even when a single element is the one that does
  // not convert.
  const Case failures[] = {
      {"an element that does not convert", config->GetIntSlice("badints").err, "[]int"},
      {"not a list", config->GetStringSlice("text").err, "[]string"},
      {"null elements are no floats", config->GetFloatSlice("list").err, "[]float64"},
      {"not an object", config->GetStringMap("list").err, "map[string]interface{}"},
      {"a member that is no text", config->GetStringMapString("mixed").err, "map[string]string"},
  };
  for (const auto& c : failures) {
    // The assertion below stops the test if the error is of another type, before the pointer is
    // used.
    const auto* typed = sdk::errors::As<PluginConfigInvalidTypeError>(c.err);
    ASSERT_NE(typed, nullptr) << c.name;
    EXPECT_EQ(typed->ExpectedType, c.expected_type) << c.name;
  }
  // One bad element empties the whole result: [1, "x"] does not give a list with just the 1.
  EXPECT_TRUE(config->GetIntSlice("badints").value.empty());
  EXPECT_TRUE(config->GetStringSlice("absent").value.empty());
  // An absent key is not an error, which sets it apart from a value of the wrong type.
  EXPECT_EQ(config->GetStringSlice("absent").err, nullptr);

  auto map = config->GetStringMap("obj");
  // The null member z still counts inside an object, although a null at the top level is treated
  // as absent. As text it becomes an empty string.
  EXPECT_EQ(map.value.size(), 3u);
  EXPECT_EQ(map.value["n"], 3);
  auto texts = config->GetStringMapString("obj");
  EXPECT_EQ(texts.value, (std::map<std::string, std::string>{{"k", "v"}, {"n", "3"}, {"z", ""}}));
}

TEST_F(PluginConfigTest, ExistsGetAndDefaults) {
  auto config = OpenWith(R"({"a": 1, "d": null})");
  EXPECT_TRUE(config->Exists("a"));
  EXPECT_FALSE(config->Exists("d")) << "null counts as absent";
  EXPECT_FALSE(config->Exists("zz"));
  EXPECT_EQ(config->GetWithDefault("d", "dflt"), "dflt");
  EXPECT_EQ(config->GetWithDefault("a", "dflt"), 1);
}

TEST_F(PluginConfigTest, SetAndEraseRewriteTheWholeFileSorted) {
  // The keys are out of order on purpose, at both levels. The saved text sorts each object and
  // keeps the null member n, although Exists would call it absent.
  auto config = OpenWith(R"({"z": {"y": 1, "b": [true]}, "a": "x", "n": null})");
  ASSERT_EQ(config->Set("k", 3), nullptr);
  EXPECT_EQ(ReadFile(Path()), R"({
  "a": "x",
  "k": 3,
  "n": null,
  "z": {
    "b": [
      true
    ],
    "y": 1
  }
})");
  ASSERT_EQ(config->Erase("z"), nullptr);
  // Erasing a key that is not there succeeds and leaves the other members alone.
  ASSERT_EQ(config->Erase("absent"), nullptr);
  EXPECT_EQ(ReadFile(Path()), "{\n  \"a\": \"x\",\n  \"k\": 3,\n  \"n\": null\n}");
  // A second object loads from the disk, so this shows that the value was saved and not just kept
  // in memory.
  EXPECT_EQ(Open()->GetInt("k").value, 3);
}

TEST_F(PluginConfigTest, AFailedSaveIsReportedAndTheChangeStaysInMemory) {
  auto config = OpenWith(R"({"a": 1})");
  // The load has to happen before the directory goes. A first access after the removal would
  // create the file anew, and the save could then succeed.
  EXPECT_TRUE(config->Exists("a"));  // loaded
  std::filesystem::remove_all(box_.At("plugins"));
  sdk::errors::Err err = config->Set("b", "x");
  ASSERT_NE(err, nullptr);
  // Searching backwards from position 0 can match only at the start, so this tests for the prefix.
  EXPECT_EQ(err->Text().rfind("Unable to save plugin config: ", 0), 0u) << err->Text();
  // The cause can still be recognised behind the text put in front of it.
  EXPECT_TRUE(sdk::file_helpers::IsNotExist(err));
  EXPECT_EQ(config->GetString("b").value, "x");
  EXPECT_FALSE(std::filesystem::exists(Path()));
}

TEST_F(PluginConfigTest, BrokenFilesStayAndLoadFailuresEndTheProcess) {
  // The object is cut off after its first member. The content is not replaced by an empty object,
  // so a user can still repair it, and no part of it is taken over: a is absent.
  const std::string broken = "{\"a\": 1,";
  auto config = OpenWith(broken);
  EXPECT_FALSE(config->Exists("a"));
  EXPECT_EQ(ReadFile(Path()), broken);
  EXPECT_TRUE(errors_.empty());

  std::filesystem::remove(Path());
  std::filesystem::create_directories(Path());  // a directory in its place
  // The load failure ends the process, so it runs in a child whose exit status can be examined. No
  // handler is passed here, unlike in Open.
  int status = testing_support::RunInChild([&] {
    // Hides the expected message. Status 2 marks a failed setup and differs both from the expected
    // 1 and from the 0 of a load that returned.
    if (std::freopen("/dev/null", "w", stderr) == nullptr) return 2;
    auto doomed = sdk::plugin_runtime::NewPluginConfig(Path());
    doomed->Exists("a");
    return 0;  // not reached: the load ends the process
  });
  EXPECT_EQ(status, 1);
}

}  // namespace
