/*
 * Runs the base64 codec over two tables. The first is read in both directions: bytes must encode
 * to the text, and that text must decode back to the bytes under the same alphabet and padding
 * choice. The second holds malformed texts and compares the whole error message, so the reported
 * position is checked along with the refusal.
 */
#include "sdk/common/base64/base64.h"

#include <gtest/gtest.h>

namespace {

using sdk::base64::Alphabet;
using sdk::base64::Decode;
using sdk::base64::Encode;

TEST(Base64, EncodesAndDecodesBothAlphabetsWithAndWithoutPadding) {
  struct Case {
    std::string bytes;
    Alphabet alphabet;
    bool pad;
    std::string text;
  };
  // The bytes fb ff split into the six-bit values 62, 63 and 60. The first two are the ones the
  // alphabets spell differently, "+/" against "-_", while 60 is "8" in both.
  const std::vector<Case> cases = {
      {"", Alphabet::Standard, true, ""},
      {"f", Alphabet::Standard, true, "Zg=="},
      {"fo", Alphabet::Standard, true, "Zm8="},
      {"foo", Alphabet::Standard, true, "Zm9v"},
      {"foob", Alphabet::Standard, true, "Zm9vYg=="},
      {"foobar", Alphabet::Standard, true, "Zm9vYmFy"},
      {"f", Alphabet::URL, false, "Zg"},
      {"fo", Alphabet::URL, false, "Zm8"},
      {"\xfb\xff", Alphabet::Standard, true, "+/8="},
      {"\xfb\xff", Alphabet::URL, true, "-_8="},
      {"\xfb\xff", Alphabet::URL, false, "-_8"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Encode(c.bytes, c.alphabet, c.pad), c.text) << c.text;
    auto decoded = Decode(c.text, c.alphabet, c.pad);
    ASSERT_EQ(decoded.err, nullptr) << c.text;
    EXPECT_EQ(decoded.value, c.bytes) << c.text;
  }
}

TEST(Base64, NamesTheFirstByteAtFault) {
  struct Case {
    std::string text;
    Alphabet alphabet;
    bool padded;
    std::string error;
  };
  // Positions count from zero. In "Zg==Zm9v" the first "=" at 2 is blamed, not the Z after the
  // padding; in "Zm=v" the v at 3 is, because it stands where a second "=" is due.
  const std::vector<Case> cases = {
      {"Zm9", Alphabet::Standard, true, "illegal base64 data at input byte 0"},  // not whole groups
      {"Zg==Zm9v", Alphabet::Standard, true, "illegal base64 data at input byte 2"},
      {"Z===", Alphabet::Standard, true, "illegal base64 data at input byte 1"},
      {"Zm=v", Alphabet::Standard, true, "illegal base64 data at input byte 3"},
      {"-_8=", Alphabet::Standard, true, "illegal base64 data at input byte 0"},  // URL letters
      {"+/8", Alphabet::URL, false, "illegal base64 data at input byte 0"},       // standard ones
      {"Zm9vY", Alphabet::URL, false, "illegal base64 data at input byte 4"},     // a lone last one
      {"Zg==", Alphabet::URL, false, "illegal base64 data at input byte 2"},      // no padding here
  };
  for (const auto& c : cases) {
    auto decoded = Decode(c.text, c.alphabet, c.padded);
    // Stops the test here on an unexpected success, since the next line dereferences the error.
    ASSERT_NE(decoded.err, nullptr) << c.text;
    EXPECT_EQ(decoded.err->Text(), c.error) << c.text;
  }
}

}  // namespace
