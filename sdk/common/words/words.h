// Text looked at eight bytes at a time: the tests below tell whether a word
// may hold a byte of some kind. They never miss one (a false answer is
// sure); a true answer sends the caller to look at the bytes one by one.
// The block scans at the end find the first byte of their kinds exactly,
// with the same arithmetic on every machine: plain 64-bit words, no vector
// instructions, so that the 32-bit builds run what the others run.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sdk::words {

inline constexpr std::uint64_t kOnes = 0x0101010101010101;
inline constexpr std::uint64_t kHighs = 0x8080808080808080;

// The eight bytes at p, the first of them the word's lowest.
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

// The tests mark a byte by the borrow of the subtraction in Below, which
// runs from the low bytes of a word to the high ones: marks past the first
// sure one may be false. On a little-endian machine the low bytes of a
// loaded word are the first of the text, so the lowest mark is the first
// byte of its kind. (A big-endian machine would have to load the words
// swapped; none of ours is one.)
static_assert(std::endian::native == std::endian::little,
              "the word tests read the first byte of the text from a word's lowest");

// Where the first marked byte of a mask (not 0) stands in the text: masks
// of several kinds joined by | keep that one sure.
inline std::size_t FirstMarked(std::uint64_t mask) {
  return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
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

// How many bytes the block scans below look at in one call: two words.
inline constexpr std::size_t kBlock = 16;

// The low seven bits of every byte.
inline constexpr std::uint64_t kLows = ~kHighs;

// The bytes of word whose low seven bits are not those of b (b below 128),
// each marked by its high bit, every mark sure: the carry of a sum stays
// within its byte.
constexpr std::uint64_t LowsDiffer(std::uint64_t word, unsigned char b) {
  return ((word & kLows) ^ (kOnes * b)) + kLows;
}

// The bytes of word that stop a scan: below kBelow (0: none), past ASCII
// when kHigh, or one of kBytes (all below 128), each marked by its high
// bit, every mark sure. The stops are known when compiling, so their tests
// are made once and not per word.
template <unsigned char kBelow, bool kHigh, unsigned char... kBytes>
constexpr std::uint64_t Stops(std::uint64_t word) {
  static_assert(kBelow <= 0x80 && ((kBytes < 0x80) && ...));
  // The bytes whose low seven bits pass: not those of one of kBytes, and
  // at least kBelow (their sum with 128 - kBelow reaches the high bit).
  std::uint64_t passes = (LowsDiffer(word, kBytes) & ... & ~std::uint64_t{0});
  if constexpr (kBelow != 0) passes &= (word & kLows) + kOnes * (0x80 - kBelow);
  // A byte past ASCII stops the scan when kHigh, else never.
  return (kHigh ? ~passes | word : ~(passes | word)) & kHighs;
}

// Where the first byte of the kBlock bytes at p stands that stops a scan
// (Stops); kBlock when none does.
template <unsigned char kBelow, bool kHigh, unsigned char... kBytes>
inline std::size_t FirstStop(const char* p) {
  if (const std::uint64_t mask = Stops<kBelow, kHigh, kBytes...>(Load(p)); mask != 0) {
    return FirstMarked(mask);
  }
  if (const std::uint64_t mask = Stops<kBelow, kHigh, kBytes...>(Load(p + 8)); mask != 0) {
    return 8 + FirstMarked(mask);
  }
  return kBlock;
}

// FirstStop<kBelow, kHigh, '"', '\\'>, where the scan of a JSON string
// stops, that also sets html when one of <, > and & (which a JSON writer
// escapes) stands in the block before the stop.
template <unsigned char kBelow, bool kHigh>
inline std::size_t StringStop(const char* p, bool& html) {
  for (std::size_t half = 0; half < kBlock; half += 8) {
    const std::uint64_t word = Load(p + half);
    // The stops and the three together, every mark sure: " and & are the
    // two bytes that or 4 makes &, < and > the two that or 2 makes >; then
    // the backslash, the bytes below kBelow and (when kHigh) those past
    // ASCII. Most words hold none of them.
    const std::uint64_t lows = word & kLows;
    std::uint64_t passes = (((lows | (kOnes * 4)) ^ (kOnes * '&')) + kLows) &
                           (((lows | (kOnes * 2)) ^ (kOnes * '>')) + kLows) &
                           ((lows ^ (kOnes * '\\')) + kLows);
    if constexpr (kBelow != 0) passes &= lows + kOnes * (0x80 - kBelow);
    const std::uint64_t marks = (kHigh ? ~passes | word : ~(passes | word)) & kHighs;
    if (marks == 0) continue;
    const std::size_t first = half + FirstMarked(marks);
    const auto byte = static_cast<unsigned char>(p[first]);
    // The first is a stop, with none of the three before it...
    if ((byte | 2) != '>' && byte != '&') return first;
    // ...or one of the three: the word's stop, if it has one, is then
    // found on its own.
    html = true;
    if (const std::uint64_t stops = Stops<kBelow, kHigh, '"', '\\'>(word); stops != 0) {
      return half + FirstMarked(stops);
    }
  }
  return kBlock;
}

}  // namespace sdk::words
