/*
 * Splits a byte stream into plain text and 16-bit console attribute words, both handed to a sink
 * in stream order. Write is a state machine driven by pending_: empty means plain text, anything
 * else means a sequence is being collected, possibly over several calls. A complete sequence
 * ending in 'm' goes to Apply, which folds its codes into current_. Text in front of a sequence is
 * flushed before the sequence takes effect, so it keeps the old colour.
 */
#include "sdk/halvex/terminal/console_attributes.h"

#include <vector>

namespace sdk::terminal {

namespace {

constexpr char kEscape = '\x1b';
// Longer unfinished sequences are no SGR code of ours: dropped.
constexpr std::size_t kLongestSequence = 32;

constexpr std::uint16_t kForeground = 0x0007;
constexpr std::uint16_t kForegroundIntensity = 0x0008;
constexpr std::uint16_t kBackground = 0x0070;
constexpr std::uint16_t kBackgroundIntensity = 0x0080;
constexpr std::uint16_t kReverse = 0x4000;
constexpr std::uint16_t kUnderscore = 0x8000;

// ANSI numbers colours red=1, green=2, blue=4; the console blue=1, red=4.
std::uint16_t ConsoleColor(int ansi) {
  // Swaps bits 0 and 2 and keeps bit 1: ANSI 3 (red and green) becomes 4 | 2 = 6.
  return static_cast<std::uint16_t>(((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2));
}

std::vector<int> Parameters(std::string_view text) {
  // The initial 0 makes an empty parameter count as 0, so ESC[m acts as a reset and "1;" gives {1,
  // 0}.
  std::vector<int> values{0};
  for (char c : text) {
    if (c == ';') {
      values.push_back(0);
    } else if (c >= '0' && c <= '9' && values.back() < 1000) {
      // Digits are ignored once a value has reached 1000, so it stays at 9999 or less and cannot
      // overflow.
      values.back() = values.back() * 10 + (c - '0');
    }
  }
  return values;
}

bool IsFinal(char c) {
  return c >= 0x40 && c <= 0x7e;
}

}  // namespace

void SgrTranslator::Apply(std::string_view parameters) {
  const std::vector<int> values = Parameters(parameters);
  std::uint16_t next = current_;
  auto set = [&next](std::uint16_t mask, std::uint16_t bits) {
    next = static_cast<std::uint16_t>((next & ~mask) | (bits & mask));
  };
  // Codes act from left to right on next. 38 and 48 move i past their arguments: in 38;5;31;1 i
  // goes from 0 to 2 and the loop's step lands on the 1, so 31 is not taken for red.
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int value = values[i];
    if (value == 0) {
      next = start_;
    } else if (value == 1) {
      set(kForegroundIntensity, kForegroundIntensity);
    } else if (value == 21 || value == 22) {
      set(kForegroundIntensity, start_);
    } else if (value == 4) {
      set(kUnderscore, kUnderscore);
    } else if (value == 24) {
      set(kUnderscore, 0);
    } else if (value == 7) {
      set(kReverse, kReverse);
    } else if (value == 27) {
      set(kReverse, 0);
    } else if (value >= 30 && value <= 37) {
      set(kForeground, ConsoleColor(value - 30));
    } else if (value == 39) {
      set(kForeground | kForegroundIntensity, start_);
    } else if (value >= 40 && value <= 47) {
      set(kBackground, static_cast<std::uint16_t>(ConsoleColor(value - 40) << 4));
    } else if (value == 49) {
      set(kBackground | kBackgroundIntensity, start_);
    } else if (value >= 90 && value <= 97) {
      set(kForeground | kForegroundIntensity, ConsoleColor(value - 90) | kForegroundIntensity);
    } else if (value >= 100 && value <= 107) {
      set(kBackground | kBackgroundIntensity,
          static_cast<std::uint16_t>(ConsoleColor(value - 100) << 4) | kBackgroundIntensity);
    } else if ((value == 38 || value == 48) && i + 1 < values.size()) {
      // 256-colour and true-colour forms have no console attribute: skipped.
      i += values[i + 1] == 5 ? 2 : values[i + 1] == 2 ? 4 : 1;
    }
  }
  // The sink hears of a sequence once, with the combined result, and not at all when nothing
  // changed.
  if (next != current_) {
    current_ = next;
    sink_.SetAttributes(current_);
  }
}

void SgrTranslator::Write(std::string_view bytes) {
  std::size_t text_start = 0;
  std::size_t i = 0;
  auto flush_text = [&](std::size_t end) {
    if (end > text_start) sink_.Text(bytes.substr(text_start, end - text_start));
  };
  while (i < bytes.size()) {
    if (pending_.empty() && bytes[i] != kEscape) {
      ++i;
      continue;
    }
    if (pending_.empty()) {
      flush_text(i);
    }
    pending_ += bytes[i++];
    // Follows every byte of the sequence, so that the next text run starts right after its end.
    text_start = i;
    if (pending_.size() == 1) continue;
    if (pending_[1] != '[') {
      pending_.clear();  // a lone escape or another kind of sequence: dropped
      continue;
    }
    const char last = pending_.back();
    // '[' itself lies in the final range, so the test waits until a third byte has come.
    if (pending_.size() > 2 && IsFinal(last)) {
      if (last == 'm' && !overlong_) {
        // Cuts off ESC, '[' and the closing 'm': the 7 bytes of ESC[1;31m leave the 4 of "1;31".
        Apply(std::string_view(pending_).substr(2, pending_.size() - 3));
      }
      pending_.clear();
      overlong_ = false;
    } else if (pending_.size() > kLongestSequence) {
      // Dropped whole: what came so far goes, the rest up to its end follows.
      pending_ = "\x1b[";
      // The bare prefix kept in pending_ bounds its size and still finds the final byte; this flag
      // keeps an 'm' there from applying the leftover parameters.
      overlong_ = true;
    }
  }
  if (pending_.empty()) flush_text(bytes.size());
}

}  // namespace sdk::terminal
