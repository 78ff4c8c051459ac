// JSON from outside is parsed as the host's Go tools read it: what their
// decoder takes, nlohmann's parser takes too once the text is prepared, with
// every error in nlohmann's words at the place where it is.
#include "sdk/common/json/go_text.h"

#include <gtest/gtest.h>

#include <string>

#include "sdk/common/json/fields.h"
#include "sdk/common/json/writer.h"

namespace {

TEST(GoText, NumbersPastADouble) {
  const std::pair<std::string, bool> cases[] = {
      {"1e308", false},
      {"1.7976931348623157e308", false},
      {"1e309", true},
      {"-1e400", true},
      {"1E+400", true},
      {"1e-400", false},
      {"0.0000e999", false},  // zero
      {"0.001e312", true},
      {"0.001e311", false},
      {"123", false},
      {std::string(309, '9'), true},
      {std::string(308, '9'), false},
      {"1e99999999999999999999999999", true},
      {"1e-99999999999999999999999999", false},
  };
  for (const auto& [number, past] : cases) {
    EXPECT_EQ(sdk::json::NumberOverflows(number), past) << number;
  }
}

TEST(GoText, ReadsWhatGoReadsAndWritesItBack) {
  sdk::json::Value value;
  sdk::json::ParseLikeGo(
      "{\"big\":1e400,\"list\":[-2E+999,1],\"s\":\"a\\ud800b\",\"bad\":\"x\xffy\",\"n\":7}", value);
  EXPECT_EQ(sdk::json::KeptNumber(value["big"]), "1e400");
  EXPECT_EQ(sdk::json::KindAndNumber(value["list"][0]), "number -2E+999");
  EXPECT_EQ(sdk::json::KindOf(value["big"]), "number");
  EXPECT_EQ(value["s"],
            "a\xef\xbf\xbd"
            "b");
  EXPECT_EQ(value["bad"], "x\xef\xbf\xbdy");
  EXPECT_EQ(value["n"], 7);
  EXPECT_EQ(sdk::json::Encode(value),
            "{\"big\":1e400,\"list\":[-2E+999,1],\"s\":\"a\xef\xbf\xbd"
            "b\",\"bad\":\"x\xef\xbf\xbdy\","
            "\"n\":7}");
  auto typed = sdk::json::Parse(R"({"HTTPTimeout":1e400})");
  ASSERT_TRUE(typed.ok());
  std::int64_t timeout = 0;
  EXPECT_EQ(sdk::errors::TextOf(
                sdk::json::ReadInt(typed.value["HTTPTimeout"], "HTTPTimeout", 64, &timeout)),
            "json: cannot unmarshal number 1e400 into field HTTPTimeout of type int64");

  // Only the first value, when asked so: what follows is not read.
  nlohmann::json first;
  sdk::json::ParseLikeGo(R"({"a":1e400} trailing [)", first, /*strict=*/false);
  EXPECT_EQ(sdk::json::KeptNumber(first["a"]), "1e400");
}

// Go's decoder refuses any text after the value, a NUL byte included, which
// nlohmann's parser takes for the end of the text; only the first value is
// read when asked so, and then what follows does not matter.
TEST(GoText, ANulByteAfterTheValueIsTextAfterIt) {
  using namespace std::string_literals;
  const std::string texts[] = {"{}\0"s, "{\"a\":1}\0more"s, "[1e400] \0"s, "\"s\"\n\0{"s};
  for (const std::string& text : texts) {
    auto parsed = sdk::json::Parse(text);
    EXPECT_FALSE(parsed.ok()) << text;
    EXPECT_NE(sdk::errors::TextOf(parsed.err).find("a NUL byte after the value"), std::string::npos)
        << sdk::errors::TextOf(parsed.err);
    nlohmann::json first;
    EXPECT_NO_THROW(sdk::json::ParseLikeGo(text, first, /*strict=*/false)) << text;
  }
  EXPECT_FALSE(sdk::json::Parse("{} more").ok());
  EXPECT_TRUE(sdk::json::Parse("{\"a\":\"\\u0000\"} \n").ok());
}

// Where a text is no JSON, the error is nlohmann's for the same text with
// each change made in place: the same words, the same line and column.
TEST(GoText, ErrorsAreNlohmannsAtTheirPlace) {
  const std::pair<std::string, std::string> cases[] = {
      // the text, and the text nlohmann reads alike
      {R"({"a":1e400 "b":1})", R"({"a":0.0   "b":1})"},
      {R"(["\ud800", tru])", R"(["\ufffd", tru])"},
      {"{\"a\":\"\\udc00\",\n \"b\":1e999,}", "{\"a\":\"\\ufffd\",\n \"b\":0.0  ,}"},
      {R"([1e400)", R"([0.0  )"},
  };
  for (const auto& [text, alike] : cases) {
    std::string ours;
    std::string theirs;
    try {
      nlohmann::json value;
      sdk::json::ParseLikeGo(text, value);
    } catch (const nlohmann::json::exception& e) {
      ours = e.what();
    }
    try {
      nlohmann::json value = nlohmann::json::parse(alike);
      ADD_FAILURE() << "no error: " << value.dump();
    } catch (const nlohmann::json::exception& e) {
      theirs = e.what();
    }
    EXPECT_FALSE(ours.empty()) << text;
    EXPECT_EQ(ours, theirs) << text;
  }
}

}  // namespace
