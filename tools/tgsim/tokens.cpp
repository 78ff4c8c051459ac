/*
 * Makes random ids and turns sequence numbers into page tokens and back. DecodeStart accepts only
 * strings that EncodeStart produces, so a sequence number has exactly one token; other input gives
 * nullopt.
 */
#include "tools/tgsim/tokens.h"

#include <cstdio>
#include <random>
#include <string>

#include "sdk/common/base64/base64.h"

namespace tgsim {

std::string NewUUID() {
  // One generator per thread, seeded on first use, so no lock is needed.
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  std::uniform_int_distribution<std::uint64_t> dist;
  std::uint64_t hi = dist(rng), lo = dist(rng);
  // Sets the version digit to 4 and the top two bits of lo to binary 10: a third group of abcd
  // becomes 4bcd, and a fourth of ffff becomes bfff.
  hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
  lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08llx-%04llx-%04llx-%04llx-%012llx",
                static_cast<unsigned long long>(hi >> 32),
                static_cast<unsigned long long>((hi >> 16) & 0xFFFF),
                static_cast<unsigned long long>(hi & 0xFFFF),
                static_cast<unsigned long long>(lo >> 48),
                static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
  return buf;
}

// The token is "s" and the sequence number, in base64url without padding.
std::string EncodeStart(std::uint64_t seq) {
  // For example, 7 becomes "s7" and then "czc".
  return sdk::base64::Encode("s" + std::to_string(seq), sdk::base64::Alphabet::URL, false);
}

std::optional<std::uint64_t> DecodeStart(const std::string& token) {
  if (token.size() > 32) return std::nullopt;
  auto decoded = sdk::base64::Decode(token, sdk::base64::Alphabet::URL, false);
  if (!decoded.ok()) return std::nullopt;
  const std::string& raw = decoded.value;
  // At most 21 characters: the "s" and the 20 digits of the largest 64-bit number. A value that
  // still overflows wraps and then fails the comparison below, as does "s007".
  if (raw.size() < 2 || raw.size() > 21 || raw[0] != 's') return std::nullopt;
  std::uint64_t seq = 0;
  for (std::size_t i = 1; i < raw.size(); ++i) {
    if (raw[i] < '0' || raw[i] > '9') return std::nullopt;
    seq = seq * 10 + static_cast<std::uint64_t>(raw[i] - '0');
  }
  // Only the canonical form is a token.
  if (EncodeStart(seq) != token) return std::nullopt;
  return seq;
}

}  // namespace tgsim
