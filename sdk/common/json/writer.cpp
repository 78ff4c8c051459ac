#include "sdk/common/json/writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "sdk/common/strconv/strconv.h"
#include "sdk/common/utf8/utf8.h"
#include "sdk/common/words/words.h"

namespace sdk::json {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// The bytes copied as they are, looked up rather than compared one by one.
constexpr std::array<bool, 256> kNoEscape = [] {
  std::array<bool, 256> table{};
  for (unsigned byte = 0x20; byte < 0x80; ++byte) {
    table[byte] = byte != '"' && byte != '\\' && byte != '<' && byte != '>' && byte != '&';
  }
  return table;
}();

bool NeedsNoEscape(unsigned char byte) {
  return kNoEscape[byte];
}

// Where the first byte of the block at p stands that may need an escape:
// the quote, the backslash, the three that HTML gives a meaning, control
// characters and (at times) those past ASCII.
std::size_t FirstEscape(const char* p) {
  return words::FirstStop<0x20, true, '"', '\\', '<', '>', '&'>(p);
}

// How many bytes from the start of text need no escape: a block at a time
// up to the first that may.
std::size_t PlainRun(std::string_view text) {
  std::size_t plain = 0;
  while (text.size() - plain >= words::kBlock) {
    const std::size_t stop = FirstEscape(text.data() + plain);
    plain += stop;
    if (stop != words::kBlock) return plain;
  }
  while (plain < text.size() && NeedsNoEscape(static_cast<unsigned char>(text[plain]))) ++plain;
  return plain;
}

// Whether the room PutQuoted is given for a text of size bytes holds, past
// the opening quote, the text and the words::kBlock - 1 bytes after it
// that the last block read of PlainRunInPlace may reach. With QuotedRoom
// as it stands, a text of three bytes or more (held below).
constexpr bool RoomForBlocks(std::size_t size) {
  return QuotedRoom(size) - 1 >= size + (words::kBlock - 1);
}
static_assert(!RoomForBlocks(2) && RoomForBlocks(3));

// PlainRun of the size bytes at p, which are followed by at least
// words::kBlock - 1 bytes that may be read (RoomForBlocks).
std::size_t PlainRunInPlace(const char* p, std::size_t size) {
  for (std::size_t block = 0; block < size; block += words::kBlock) {
    const std::size_t stop = FirstEscape(p + block);
    if (stop != words::kBlock) return std::min(block + stop, size);
  }
  return size;
}

char* PutUnicodeEscape(char* at, unsigned code) {
  *at++ = '\\';
  *at++ = 'u';
  *at++ = kHex[(code >> 12) & 0xF];
  *at++ = kHex[(code >> 8) & 0xF];
  *at++ = kHex[(code >> 4) & 0xF];
  *at++ = kHex[code & 0xF];
  return at;
}

// The most PutEscape writes.
constexpr std::size_t kMaxEscape = 6;

// Writes at at what the character at the start of text (one PlainRun stops
// at) is written as; how many bytes of text it took.
std::size_t PutEscape(std::string_view text, char*& at) {
  const auto byte = static_cast<unsigned char>(text[0]);
  if (byte < 0x80) {
    switch (byte) {
      case '"':
      case '\\':
        *at++ = '\\';
        *at++ = static_cast<char>(byte);
        break;
      case '\n':
        *at++ = '\\';
        *at++ = 'n';
        break;
      case '\r':
        *at++ = '\\';
        *at++ = 'r';
        break;
      case '\t':
        *at++ = '\\';
        *at++ = 't';
        break;
      default:  // < > & and the other control characters
        at = PutUnicodeEscape(at, byte);
    }
    return 1;
  }
  const utf8::Rune rune = utf8::DecodeRune(text);
  if (!rune.valid) {
    at = PutUnicodeEscape(at, 0xfffd);
  } else if (rune.value == 0x2028 || rune.value == 0x2029) {
    at = PutUnicodeEscape(at, static_cast<unsigned>(rune.value));
  } else {
    std::memcpy(at, text.data(), rune.size);
    at += rune.size;
  }
  return rune.size;
}

void AppendNewline(std::string& out, int indent, int depth) {
  out += '\n';
  out.append(static_cast<std::size_t>(indent) * static_cast<std::size_t>(depth), ' ');
}

void AppendValue(std::string& out, const Value& value, int indent, int depth) {
  switch (value.type()) {
    case Value::value_t::null:
    case Value::value_t::discarded:
      out += "null";
      return;
    case Value::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      return;
    case Value::value_t::number_integer:
      out += std::to_string(value.get<std::int64_t>());
      return;
    case Value::value_t::number_unsigned:
      out += std::to_string(value.get<std::uint64_t>());
      return;
    case Value::value_t::number_float:
      out += strconv::FormatFloatJSON(value.get<double>());
      return;
    case Value::value_t::string:
      AppendQuoted(out, value.get_ref<const std::string&>());
      return;
    case Value::value_t::binary: {
      // Only a number past a double is held so (go_text.h): written back
      // as it was read.
      const auto& bytes = value.get_binary();
      out.append(bytes.begin(), bytes.end());
      return;
    }
    case Value::value_t::array: {
      if (value.empty()) {
        out += "[]";
        return;
      }
      out += '[';
      bool first = true;
      for (const auto& element : value) {
        if (!first) out += ',';
        first = false;
        if (indent > 0) AppendNewline(out, indent, depth + 1);
        AppendValue(out, element, indent, depth + 1);
      }
      if (indent > 0) AppendNewline(out, indent, depth);
      out += ']';
      return;
    }
    case Value::value_t::object: {
      if (value.empty()) {
        out += "{}";
        return;
      }
      out += '{';
      bool first = true;
      for (const auto& [key, member] : value.items()) {
        if (!first) out += ',';
        first = false;
        if (indent > 0) AppendNewline(out, indent, depth + 1);
        AppendQuoted(out, key);
        out += indent > 0 ? ": " : ":";
        AppendValue(out, member, indent, depth + 1);
      }
      if (indent > 0) AppendNewline(out, indent, depth);
      out += '}';
      return;
    }
  }
}

}  // namespace

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  while (!text.empty()) {
    // Copy the run of bytes that need no escape in one go.
    const std::size_t plain = PlainRun(text);
    out.append(text.substr(0, plain));
    text.remove_prefix(plain);
    if (text.empty()) break;
    char escape[kMaxEscape];
    char* at = escape;
    text.remove_prefix(PutEscape(text, at));
    out.append(escape, static_cast<std::size_t>(at - escape));
  }
  out += '"';
}

char* PutQuoted(char* at, std::string_view text) {
  *at++ = '"';
  if (RoomForBlocks(text.size())) {
    // Copied whole first and scanned where it was copied: the room after
    // it lets every block be read whole, however short the text.
    std::memcpy(at, text.data(), text.size());
    const std::size_t plain = PlainRunInPlace(at, text.size());
    at += plain;
    text.remove_prefix(plain);
  }
  while (!text.empty()) {
    const std::size_t plain = PlainRun(text);
    std::memcpy(at, text.data(), plain);
    at += plain;
    text.remove_prefix(plain);
    if (text.empty()) break;
    text.remove_prefix(PutEscape(text, at));
  }
  *at++ = '"';
  return at;
}

void AppendEncoded(std::string& out, const Value& value, int indent, int depth) {
  AppendValue(out, value, indent, depth);
}

std::string Encode(const Value& value, int indent) {
  std::string out;
  out.reserve(4096);
  AppendValue(out, value, indent, 0);
  return out;
}

}  // namespace sdk::json
