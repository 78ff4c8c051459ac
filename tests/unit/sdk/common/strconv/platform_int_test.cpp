/*
 * Checks how JSON values become platform integers when an int has 32 or 64 bits. The width is an
 * argument of the conversion, so one host can test both, and the call without a width must agree
 * with the one for the build's own size.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sdk/common/strconv/strconv.h"
#include "sdk/plugin_runtime/plugin_config.h"

namespace {

TEST(PlatformInt, WidthFollowsTheBuild) {
  EXPECT_EQ(sdk::strconv::kIntSize, static_cast<int>(sizeof(void*) * 8));
}

// The conversions to integer, as a 32-bit build (the x86 Windows target) and
// a 64-bit build see them; both widths run on every host.
TEST(PlatformInt, ToIntKeepsToTheIntegersRange) {
  struct Case {
    sdk::json::Value value;
    std::optional<std::int64_t> want32;
    std::optional<std::int64_t> want64;
  };
  // A fraction is cut off before the range is checked: 2147483647.9 fits in 32 bits as 2147483647,
  // and -2147483648.5 fits as the lowest value, while 2147483648.0 does not. Strings may carry a
  // base prefix, so -0b1 followed by 31 zeros is -2147483648. A boolean is not converted at all.
  const Case cases[] = {
      {sdk::json::Value(2147483647), 2147483647, 2147483647},
      {sdk::json::Value(2147483648LL), std::nullopt, 2147483648LL},
      {sdk::json::Value(-2147483648LL), -2147483648LL, -2147483648LL},
      {sdk::json::Value(-2147483649LL), std::nullopt, -2147483649LL},
      {sdk::json::Value(std::uint64_t{9223372036854775807ULL}), std::nullopt, INT64_MAX},
      {sdk::json::Value(std::uint64_t{9223372036854775808ULL}), std::nullopt, std::nullopt},
      {sdk::json::Value(2147483647.9), 2147483647, 2147483647},
      {sdk::json::Value(2147483648.0), std::nullopt, 2147483648LL},
      {sdk::json::Value(-2147483648.5), -2147483648LL, -2147483648LL},
      {sdk::json::Value(9223372036854775808.0), std::nullopt, std::nullopt},
      {sdk::json::Value("0x7fffffff"), 2147483647, 2147483647},
      {sdk::json::Value("0x80000000"), std::nullopt, 2147483648LL},
      {sdk::json::Value("-0b1" + std::string(31, '0')), -2147483648LL, -2147483648LL},
      {sdk::json::Value("9223372036854775807"), std::nullopt, INT64_MAX},
      {sdk::json::Value(true), std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sdk::plugin_runtime::convert::ToInt(c.value, 32), c.want32) << c.value.dump();
    EXPECT_EQ(sdk::plugin_runtime::convert::ToInt(c.value, 64), c.want64) << c.value.dump();
    EXPECT_EQ(sdk::plugin_runtime::convert::ToInt(c.value),
              sdk::strconv::kIntSize == 32 ? c.want32 : c.want64)
        << c.value.dump();
  }
}

}  // namespace
