// The block scans stop at the first byte of their kinds, wherever it stands
// in the block and whatever follows it: held to the byte rule for every
// byte value at every place, with fills that provoke the carries of the
// word tests.
#include <gtest/gtest.h>

#include <string>

#include "sdk/common/words/words.h"

namespace {

struct Rule {
  unsigned char below;
  bool high;
  std::string bytes;
  bool Stops(unsigned char c) const {
    return c < below || (high && c >= 0x80) ||
           bytes.find(static_cast<char>(c)) != std::string::npos;
  }
};

template <unsigned char kBelow, bool kHigh, unsigned char... kBytes>
void HoldToTheRule(const Rule& rule) {
  for (const unsigned char fill : {'a', ' ', '!', '\x7f', '\x80', '\xff', '\x01', '\0'}) {
    for (std::size_t place = 0; place < sdk::words::kBlock; ++place) {
      for (unsigned value = 0; value < 256; ++value) {
        std::string block(sdk::words::kBlock, static_cast<char>(fill));
        block[place] = static_cast<char>(value);
        std::size_t expected = sdk::words::kBlock;
        for (std::size_t i = 0; i < block.size(); ++i) {
          if (rule.Stops(static_cast<unsigned char>(block[i]))) {
            expected = i;
            break;
          }
        }
        ASSERT_EQ((sdk::words::FirstStop<kBelow, kHigh, kBytes...>(block.data())), expected)
            << "fill " << int{fill} << ", byte " << value << " at " << place;
      }
    }
  }
}

TEST(FirstStop, AgreesWithTheByteRuleForEveryByteAtEveryPlace) {
  HoldToTheRule<0x20, false, '"', '\\'>({0x20, false, "\"\\"});
  HoldToTheRule<0, true, '"', '\\'>({0, true, "\"\\"});
  HoldToTheRule<0x20, true, '"', '\\', '<', '>', '&'>({0x20, true, "\"\\<>&"});
  HoldToTheRule<' ', false, 0x7f>({' ', false, "\x7f"});
}

// StringStop stops as FirstStop<kBelow, kHigh, '"', '\\'> does and notes
// <, > or & before the stop (and only there), wherever both stand.
template <unsigned char kBelow, bool kHigh>
void HoldStringStopToTheRule() {
  const Rule rule{kBelow, kHigh, "\"\\"};
  const auto check = [&](const std::string& block, const std::string& what) {
    std::size_t expected = sdk::words::kBlock;
    bool html = false;
    for (std::size_t i = 0; i < block.size() && expected == sdk::words::kBlock; ++i) {
      if (rule.Stops(static_cast<unsigned char>(block[i]))) {
        expected = i;
      } else {
        html |= block[i] == '<' || block[i] == '>' || block[i] == '&';
      }
    }
    bool noted = false;
    ASSERT_EQ((sdk::words::StringStop<kBelow, kHigh>(block.data(), noted)), expected) << what;
    ASSERT_EQ(noted, html) << what;
  };
  for (const unsigned char fill : {'a', ' ', '=', '?', '\x7f', '\x80', '\xff', '\x01', '\0'}) {
    for (std::size_t place = 0; place < sdk::words::kBlock; ++place) {
      for (unsigned value = 0; value < 256; ++value) {
        std::string block(sdk::words::kBlock, static_cast<char>(fill));
        block[place] = static_cast<char>(value);
        check(block, "fill " + std::to_string(fill) + ", byte " + std::to_string(value) + " at " +
                         std::to_string(place));
      }
      // One of the three and a stop in every order.
      for (const char html : {'<', '>', '&'}) {
        for (std::size_t stop = 0; stop < sdk::words::kBlock; ++stop) {
          if (stop == place) continue;
          std::string block(sdk::words::kBlock, static_cast<char>(fill));
          block[place] = html;
          block[stop] = '"';
          check(block, "fill " + std::to_string(fill) + ", " + html + " at " +
                           std::to_string(place) + ", quote at " + std::to_string(stop));
        }
      }
    }
  }
}

TEST(StringStop, StopsAsFirstStopAndNotesWhatHTMLEscapesBeforeTheStop) {
  HoldStringStopToTheRule<0x20, true>();
  HoldStringStopToTheRule<0x20, false>();
  HoldStringStopToTheRule<0, true>();
  HoldStringStopToTheRule<0, false>();
}

}  // namespace
