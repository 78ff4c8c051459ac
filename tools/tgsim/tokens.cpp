#include "tools/tgsim/tokens.h"

#include <cstdio>
#include <random>
#include <string>

namespace tgsim {
namespace {

constexpr char kBase64URL[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

}  // namespace

std::string NewUUID() {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  std::uniform_int_distribution<std::uint64_t> dist;
  std::uint64_t hi = dist(rng), lo = dist(rng);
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
  const std::string raw = "s" + std::to_string(seq);
  std::string out;
  std::uint32_t acc = 0;
  int bits = 0;
  for (unsigned char c : raw) {
    acc = (acc << 8) | c;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += kBase64URL[(acc >> bits) & 0x3F];
    }
  }
  if (bits > 0) out += kBase64URL[(acc << (6 - bits)) & 0x3F];
  return out;
}

std::optional<std::uint64_t> DecodeStart(const std::string& token) {
  std::string raw;
  std::uint32_t acc = 0;
  int bits = 0;
  if (token.size() > 32) return std::nullopt;
  for (char c : token) {
    const char* p = std::char_traits<char>::find(kBase64URL, 64, c);
    if (p == nullptr) return std::nullopt;
    acc = (acc << 6) | static_cast<std::uint32_t>(p - kBase64URL);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      raw += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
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
