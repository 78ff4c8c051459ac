#include "sdk/common/json/writer.h"

#include <array>
#include <cstdint>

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

// How many bytes from the start of text need no escape: eight at a time up
// to the first that may.
std::size_t PlainRun(std::string_view text) {
  constexpr words::Stops kStops = {{'"', '\\', '<', '>', '&'}, 5, 0x20, true};
  std::size_t plain = 0;
  while (text.size() - plain >= words::kBlock) {
    const std::size_t stop = words::FirstStop<kStops>(text.data() + plain);
    plain += stop;
    if (stop != words::kBlock) return plain;
  }
  while (plain < text.size() && NeedsNoEscape(static_cast<unsigned char>(text[plain]))) ++plain;
  return plain;
}

void AppendUnicodeEscape(std::string& out, unsigned code) {
  out += "\\u";
  out += kHex[(code >> 12) & 0xF];
  out += kHex[(code >> 8) & 0xF];
  out += kHex[(code >> 4) & 0xF];
  out += kHex[code & 0xF];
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
    auto byte = static_cast<unsigned char>(text[0]);
    if (byte < 0x80) {
      switch (byte) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        case '<':
        case '>':
        case '&':
          AppendUnicodeEscape(out, byte);
          break;
        default:
          if (byte < 0x20) {
            AppendUnicodeEscape(out, byte);
          } else {
            out += static_cast<char>(byte);
          }
      }
      text.remove_prefix(1);
      continue;
    }
    utf8::Rune rune = utf8::DecodeRune(text);
    if (!rune.valid) {
      out += "\\ufffd";
    } else if (rune.value == 0x2028 || rune.value == 0x2029) {
      AppendUnicodeEscape(out, static_cast<unsigned>(rune.value));
    } else {
      out.append(text.substr(0, rune.size));
    }
    text.remove_prefix(rune.size);
  }
  out += '"';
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
