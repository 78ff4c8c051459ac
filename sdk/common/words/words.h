// Text looked at eight bytes at a time: the tests below tell whether a word
// may hold a byte of some kind. They never miss one (a false answer is
// sure); a true answer sends the caller to look at the bytes one by one.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// How many bytes a block holds: sixteen where the machine compares them
// together (SSE2), else two words.
inline constexpr std::size_t kBlock = 16;

// Where the first byte of the kBlock bytes at p stands that stops a scan:
// one below kBelow (0: none), one past ASCII when kHigh, or one of kBytes;
// kBlock when none does. The stops are known when compiling, so their
// tests are made once and not per block.
template <unsigned char kBelow, bool kHigh, unsigned char... kBytes>
inline std::size_t FirstStop(const char* p) {
#if defined(__SSE2__)
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i hits = _mm_setzero_si128();
  ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kBytes))))),
   ...);
  if constexpr (kBelow != 0) {
    const __m128i top = _mm_set1_epi8(static_cast<char>(kBelow - 1));
    hits = _mm_or_si128(hits, _mm_cmpeq_epi8(_mm_min_epu8(block, top), block));
  }
  auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
  if constexpr (kHigh) mask |= static_cast<unsigned>(_mm_movemask_epi8(block));
  return mask == 0 ? kBlock : static_cast<std::size_t>(std::countr_zero(mask));
#else
  for (std::size_t half = 0; half < kBlock; half += 8) {
    const std::uint64_t word = Load(p + half);
    std::uint64_t mask = (Equal(word, kBytes) | ... | 0);
    if constexpr (kBelow != 0) mask |= Below(word, kBelow);
    if constexpr (kHigh) mask |= High(word);
    if (mask != 0) return half + FirstMarked(mask);
  }
  return kBlock;
#endif
}

// FirstStop<kBelow, kHigh, '"', '\\'>, where the scan of a JSON string
// stops, that also sets html when one of <, > and & (which a JSON writer
// escapes) stands in the block before the stop.
template <unsigned char kBelow, bool kHigh>
inline std::size_t StringStop(const char* p, bool& html) {
#if defined(__SSE2__)
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('"')),
                              _mm_cmpeq_epi8(block, _mm_set1_epi8('\\')));
  if constexpr (kBelow != 0) {
    const __m128i top = _mm_set1_epi8(static_cast<char>(kBelow - 1));
    hits = _mm_or_si128(hits, _mm_cmpeq_epi8(_mm_min_epu8(block, top), block));
  }
  auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
  if constexpr (kHigh) mask |= static_cast<unsigned>(_mm_movemask_epi8(block));
  // < and > are the two bytes that or 2 makes >.
  const __m128i angle = _mm_cmpeq_epi8(_mm_or_si128(block, _mm_set1_epi8(2)), _mm_set1_epi8('>'));
  const auto marked = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_or_si128(angle, _mm_cmpeq_epi8(block, _mm_set1_epi8('&')))));
  const std::size_t stop = mask == 0 ? kBlock : static_cast<std::size_t>(std::countr_zero(mask));
  html |= (marked & ((1U << stop) - 1)) != 0;
  return stop;
#else
  for (std::size_t half = 0; half < kBlock; half += 8) {
    const std::uint64_t word = Load(p + half);
    std::uint64_t mask = Equal(word, '"') | Equal(word, '\\');
    if constexpr (kBelow != 0) mask |= Below(word, kBelow);
    if constexpr (kHigh) mask |= High(word);
    // The first mark of either kind is sure, so one before the stop is.
    const std::uint64_t marked = Equal(word | (kOnes * 2), '>') | Equal(word, '&');
    const std::size_t stop = mask == 0 ? 8 : FirstMarked(mask);
    if (marked != 0 && FirstMarked(marked) < stop) html = true;
    if (mask != 0) return half + stop;
  }
  return kBlock;
#endif
}

}  // namespace sdk::words
