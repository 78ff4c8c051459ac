// Text looked at eight bytes at a time: the tests below tell whether a word
// may hold a byte of some kind. They never miss one (a false answer is
// sure); a true answer sends the caller to look at the bytes one by one.
#pragma once

#include <bit>
#include <cstddef>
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

// The bytes of word below n (n at most 128), each marked by its high bit.
// The mark of the first such byte in the text is sure; marks after it may
// be false, so a mask tells whether the word holds one and where the first
// one is (FirstMarked), and no more.
constexpr std::uint64_t Below(std::uint64_t word, unsigned char n) {
  return (word - kOnes * n) & ~word & kHighs;
}

// The bytes that are b, marked as Below marks them.
constexpr std::uint64_t Equal(std::uint64_t word, unsigned char b) {
  return Below(word ^ (kOnes * b), 1);
}

// The bytes past ASCII (every mark sure).
constexpr std::uint64_t High(std::uint64_t word) {
  return word & kHighs;
}

// Where the first marked byte of a mask (not 0) stands in the text: masks
// of several kinds joined by | keep that one sure.
inline std::size_t FirstMarked(std::uint64_t mask) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
  } else {
    return static_cast<std::size_t>(std::countl_zero(mask)) / 8;
  }
}

// Some byte is below n (n at most 128).
constexpr bool MayHoldBelow(std::uint64_t word, unsigned char n) {
  return Below(word, n) != 0;
}

// Some byte is b.
constexpr bool MayHold(std::uint64_t word, unsigned char b) {
  return Equal(word, b) != 0;
}

// Some byte is past ASCII (this one is exact).
constexpr bool HoldsHigh(std::uint64_t word) {
  return High(word) != 0;
}

}  // namespace sdk::words
