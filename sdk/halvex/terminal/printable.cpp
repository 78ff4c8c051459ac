#include "sdk/halvex/terminal/printable.h"

#include <algorithm>
#include <array>

#include "sdk/common/words/words.h"
#include "sdk/halvex/terminal/color.h"

namespace sdk::terminal {

namespace {

void AppendEscape(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (c) {
    case '\a':
      out += "\\a";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\v':
      out += "\\v";
      return;
    default:
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
  }
}

// The length of the colour code of ours that starts text, or 0.
std::size_t OwnColorCode(std::string_view text) {
  static constexpr std::array<std::string_view, 7> kCodes = {
      "\x1b[0m", "\x1b[1m", "\x1b[31;1m", "\x1b[32;1m", "\x1b[33;1m", "\x1b[35;1m", "\x1b[36;1m"};
  for (std::string_view code : kCodes) {
    if (text.starts_with(code)) return code.size();
  }
  return 0;
}

// Some byte of the word may be below 0x20, DEL or 0xc2. The three tests in
// one expression, without a branch between them.
bool MayHoldUnplain(std::uint64_t word) {
  return (static_cast<unsigned>(words::MayHoldBelow(word, 0x20)) |
          static_cast<unsigned>(words::MayHold(word, 0x7f)) |
          static_cast<unsigned>(words::MayHold(word, 0xc2))) != 0;
}

// Some byte of the word may be below 0x20 or from 0x7f on: a test of
// fewer steps, which ASCII text passes, before MayHoldUnplain.
bool MayHoldNonASCIIOrControl(std::uint64_t word) {
  return (static_cast<unsigned>(words::MayHoldBelow(word, 0x20)) |
          static_cast<unsigned>(words::HoldsHigh(word | (word + words::kOnes)))) != 0;
}

// Some byte of the word is below 0x20, DEL or 0xc2, looked at cheaply first.
bool WordMayHoldUnplain(std::uint64_t word) {
  return MayHoldNonASCIIOrControl(word) && MayHoldUnplain(word);
}

// A byte Escape copies as it is: a line break, a tab, printable ASCII, and
// every byte of a character past ASCII save a C1 control's first.
bool Plain(unsigned char c) {
  return c == '\n' || c == '\t' || (c >= 0x20 && c != 0x7f && c != 0xc2);
}

// Past the bytes from i on that Escape copies as they are: eight at a time
// while no byte of the eight may be a control or U+0080 to U+009F's first.
std::size_t PlainRunEnd(std::string_view text, std::size_t i) {
  for (; i + 8 <= text.size(); i += 8) {
    if (MayHoldUnplain(words::Load(text.data() + i))) break;
  }
  while (i < text.size() && Plain(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}

// At least the size of text escaped: a control byte becomes four bytes at
// most, a C1 control's two bytes (0xc2 and a plain one) six.
std::size_t EscapedSizeBound(std::string_view text) {
  std::size_t size = text.size();
  for (std::size_t i = PlainRunEnd(text, 0); i < text.size(); i = PlainRunEnd(text, i + 1)) {
    size += 4;
  }
  return size;
}

// A text past this size is measured before it is escaped, so that out is
// made to its size at once instead of growing (an answer's text may be
// escaped to three times its size, and growing it would hold both the old
// and the new block).
constexpr std::size_t kMeasuredText = 64 * 1024;

void AppendEscaped(std::string& out, std::string_view text, bool keep_colors) {
  if (text.size() > kMeasuredText) {
    const std::size_t needed = out.size() + EscapedSizeBound(text);
    if (out.capacity() < needed) out.reserve(std::max(needed, 2 * out.capacity()));
  }
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t run = PlainRunEnd(text, i);
    out.append(text.substr(i, run - i));
    if (run == text.size()) break;
    i = run;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0xc2) {
      // U+0080 to U+009F are C1 controls (CSI, OSC, ...) in UTF-8.
      const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
      if (next >= 0x80 && next <= 0x9f) {
        static constexpr char kHex[] = "0123456789abcdef";
        out += "\\u00";
        out += kHex[next >> 4];
        out += kHex[next & 15];
        i += 2;
      } else {
        out += text[i++];
      }
    } else if (std::size_t code = keep_colors && c == 0x1b ? OwnColorCode(text.substr(i)) : 0) {
      out.append(text.substr(i, code));
      i += code;
    } else {
      AppendEscape(out, c);
      ++i;
    }
  }
}

std::string Escape(std::string_view text, bool keep_colors) {
  std::string out;
  out.reserve(text.size());
  AppendEscaped(out, text, keep_colors);
  return out;
}

}  // namespace

std::string Printable(std::string_view text) {
  return Escape(text, false);
}

std::string MakePrintable(std::string text) {
  if (PlainRunEnd(text, 0) == text.size()) return text;
  return Escape(text, false);
}

std::string PrintableKeepingColors(std::string_view text) {
  return Escape(text, ColorsOn());
}

bool IsPlainLine(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    if (WordMayHoldUnplain(words::Load(text.data() + i))) break;
  }
  if (i + 8 > text.size() && text.size() >= 8) {
    // The last eight bytes as one more word, overlapping those seen.
    if (!WordMayHoldUnplain(words::Load(text.data() + text.size() - 8))) return true;
    i = text.size() - 8;
  }
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f || c == 0xc2) return false;
  }
  return true;
}

void AppendPrintableKeepingColors(std::string& out, std::string_view text) {
  AppendEscaped(out, text, ColorsOn());
}

}  // namespace sdk::terminal
