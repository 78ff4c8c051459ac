// Text looked at eight bytes at a time: the tests below tell whether a word
// may hold a byte of some kind. They never miss one (a false answer is
// sure); a true answer sends the caller to look at the bytes one by one.
#pragma once

#include <cstdint>
#include <cstring>

namespace sdk::words {

inline constexpr std::uint64_t kOnes = 0x0101010101010101;
inline constexpr std::uint64_t kHighs = 0x8080808080808080;

// The eight bytes at p, in any order (the tests do not care which).
inline std::uint64_t Load(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Some byte is below n (n at most 128).
constexpr bool MayHoldBelow(std::uint64_t word, unsigned char n) {
  return ((word - kOnes * n) & ~word & kHighs) != 0;
}

// Some byte is b.
constexpr bool MayHold(std::uint64_t word, unsigned char b) {
  return MayHoldBelow(word ^ (kOnes * b), 1);
}

// Some byte is past ASCII (this one is exact).
constexpr bool HoldsHigh(std::uint64_t word) {
  return (word & kHighs) != 0;
}

}  // namespace sdk::words
