#include "sdk/common/json/checked_text.h"

#include <cstdint>
#include <cstring>

#include "sdk/common/json/go_text.h"
#include "sdk/common/utf8/utf8.h"
#include "sdk/common/words/words.h"

namespace sdk::json {

namespace {

bool NumberByte(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

}  // namespace

const char* StringEnd(const char* at, const char* end) {
  const char* from = at + 1;
  for (;;) {
    const void* quote = std::memchr(from, '"', static_cast<std::size_t>(end - from));
    if (quote == nullptr) return end;  // not in a checked text
    const char* close = static_cast<const char*>(quote);
    std::size_t backslashes = 0;
    for (const char* b = close; b != from && b[-1] == '\\'; --b) ++backslashes;
    if (backslashes % 2 == 0) return close + 1;
    from = close + 1;
  }
}

// Past the value that starts at at, in a checked text.
const char* ValueEnd(const char* at, const char* end) {
  switch (*at) {
    case '"':
      return StringEnd(at, end);
    case '{':
    case '[': {
      std::size_t level = 0;
      const char* p = at;
      while (p != end) {
        const char c = *p;
        if (c == '"') {
          p = StringEnd(p, end);
          continue;
        }
        if (c == '[' || c == '{') {
          ++level;
        } else if (c == ']' || c == '}') {
          if (--level == 0) return p + 1;
        }
        ++p;
      }
      return end;
    }
    case 't':
    case 'n':
      return at + 4;
    case 'f':
      return at + 5;
    default: {
      const char* p = at;
      while (p != end && NumberByte(*p)) ++p;
      return p;
    }
  }
}

bool Plain(std::string_view content) {
  // Eight bytes at a time: whether one is a backslash (a zero byte once
  // xor-ed with backslashes), and whether any is past ASCII.
  std::uint64_t high = 0;
  std::size_t i = 0;
  for (; i + 8 <= content.size(); i += 8) {
    const std::uint64_t word = words::Load(content.data() + i);
    high |= word;
    if (words::MayHold(word, '\\')) return false;
  }
  for (; i < content.size(); ++i) {
    const auto c = static_cast<unsigned char>(content[i]);
    if (c == '\\') return false;
    high |= c;
  }
  return !words::HoldsHigh(high) || utf8::Valid(content);
}

namespace {

// The bytes of a character in UTF-8.
std::size_t RuneSize(char32_t rune) {
  return rune < 0x80 ? 1 : rune < 0x800 ? 2 : rune < 0x10000 ? 3 : 4;
}

// The size of content decoded, as DecodeString decodes it.
std::size_t DecodedSize(std::string_view content) {
  std::size_t size = 0;
  std::size_t i = 0;
  while (i < content.size()) {
    const auto c = static_cast<unsigned char>(content[i]);
    if (c != '\\') {
      if (c < 0x80) {
        ++size;
        ++i;
        continue;
      }
      const auto rune = utf8::DecodeRune(content.substr(i));
      size += rune.valid ? rune.size : RuneSize(utf8::kRuneError);
      i += rune.size;
      continue;
    }
    if (content[i + 1] != 'u') {
      ++size;
      i += 2;
      continue;
    }
    const auto read = ReadUnicodeEscape(content, i);
    size += RuneSize(read->rune);
    i += read->length;
  }
  return size;
}

// A string past this size is measured before it is decoded, so that out is
// made to its size at once instead of growing to it (invalid UTF-8 decodes
// to three times its size, and growing would hold the old and the new
// block).
constexpr std::size_t kMeasuredString = 64 * 1024;

}  // namespace

void DecodeString(std::string_view content, std::string& out) {
  out.reserve(out.size() +
              (content.size() > kMeasuredString ? DecodedSize(content) : content.size()));
  std::size_t i = 0;
  while (i < content.size()) {
    const auto c = static_cast<unsigned char>(content[i]);
    if (c != '\\') {
      if (c < 0x80) {
        out += static_cast<char>(c);
        ++i;
        continue;
      }
      const auto rune = utf8::DecodeRune(content.substr(i));
      if (rune.valid) {
        out.append(content.substr(i, rune.size));
      } else {
        utf8::AppendRune(out, utf8::kRuneError);
      }
      i += rune.size;
      continue;
    }
    const char escape = content[i + 1];
    i += 2;
    switch (escape) {
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        // The text was checked: four hex digits follow.
        const auto read = ReadUnicodeEscape(content, i - 2);
        utf8::AppendRune(out, read->rune);
        i += read->length - 2;
        break;
      }
      default:  // " \ /
        out += escape;
        break;
    }
  }
}

}  // namespace sdk::json
