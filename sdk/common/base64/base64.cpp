/*
 * Converts between bytes and base64 text by regrouping 8-bit and 6-bit units. Decode hands padded
 * text to a decoder that works on groups of four, and unpadded text to one that streams bits
 * through an accumulator; Encode runs the same kind of accumulator in the other direction. Both
 * decoders return an empty string with the error, not the bytes decoded so far.
 */
#include "sdk/common/base64/base64.h"

#include <cstdint>

namespace sdk::base64 {

namespace {

constexpr char kStandard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kURL[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

const char* Letters(Alphabet alphabet) {
  return alphabet == Alphabet::URL ? kURL : kStandard;
}

// The value 0 to 63 of c, or -1 for a character outside the alphabet, '=' included; only 62 and 63
// depend on which alphabet is asked for.
int SextetOf(char c, Alphabet alphabet) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  const char* letters = Letters(alphabet);
  if (c == letters[62]) return 62;
  if (c == letters[63]) return 63;
  return -1;
}

errors::Err CorruptAt(std::size_t offset) {
  return errors::New("illegal base64 data at input byte " + std::to_string(offset));
}

errors::Result<std::string> DecodePadded(std::string_view text, Alphabet alphabet) {
  std::string out;
  // The length is checked before any character, so a text of six reports offset 4, the start of
  // its incomplete group, even when an earlier character is invalid.
  if (text.size() % 4 != 0) return {"", CorruptAt(text.size() / 4 * 4)};
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int sextets[4];
    int count = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const char c = text[i + j];
      if (c == '=') {
        // Padding only at the very end, and at most two of it.
        if (!last || j < 2) return {"", CorruptAt(i + j)};
        if (j == 2 && text[i + 3] != '=') return {"", CorruptAt(i + 3)};
        break;
      }
      const int value = SextetOf(c, alphabet);
      if (value < 0) return {"", CorruptAt(i + j)};
      sextets[count++] = value;
    }
    // Missing sextets count as zero bits; count is 2, 3 or 4 here and yields one, two or three
    // bytes.
    unsigned bits = 0;
    for (int k = 0; k < 4; ++k) {
      bits = (bits << 6) | static_cast<unsigned>(k < count ? sextets[k] : 0);
    }
    out.push_back(static_cast<char>((bits >> 16) & 0xff));
    if (count >= 3) out.push_back(static_cast<char>((bits >> 8) & 0xff));
    if (count == 4) out.push_back(static_cast<char>(bits & 0xff));
  }
  return {std::move(out), nullptr};
}

errors::Result<std::string> DecodeUnpadded(std::string_view text, Alphabet alphabet) {
  std::string out;
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int value = SextetOf(text[i], alphabet);
    if (value < 0) return {"", CorruptAt(i)};
    // Bits shifted out at the top belong to bytes already written, so the accumulator needs no
    // clearing.
    acc = (acc << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  // A last group of one character carries no whole byte.
  if (bits >= 6) return {"", CorruptAt(text.size() - 1)};
  return {std::move(out), nullptr};
}

}  // namespace

std::string Encode(std::string_view bytes, Alphabet alphabet, bool pad) {
  const char* letters = Letters(alphabet);
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::uint32_t acc = 0;
  int bits = 0;
  for (unsigned char c : bytes) {
    acc = (acc << 8) | c;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += letters[(acc >> bits) & 0x3F];
    }
  }
  // Two or four bits can be left over. 'M' (77) has given 'T' and leaves two bits, which shift up
  // to 16, 'Q'; padding then makes "TQ==".
  if (bits > 0) out += letters[(acc << (6 - bits)) & 0x3F];
  if (pad) {
    while (out.size() % 4 != 0) out += '=';
  }
  return out;
}

errors::Result<std::string> Decode(std::string_view text, Alphabet alphabet, bool padded) {
  return padded ? DecodePadded(text, alphabet) : DecodeUnpadded(text, alphabet);
}

}  // namespace sdk::base64
