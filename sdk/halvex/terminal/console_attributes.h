// Colour on a console that does not interpret ANSI escape sequences (a
// Windows console): the SGR sequences in the text become console text
// attributes, 16 bits as the console packs them (foreground blue, green, red,
// intensity in the low four bits, the background in the next four).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sdk::terminal {

// Where translated output goes.
class AttributeSink {
 public:
  virtual ~AttributeSink() = default;
  virtual void Text(std::string_view text) = 0;
  virtual void SetAttributes(std::uint16_t attributes) = 0;
};

// Splits a byte stream into text and attribute changes. A sequence may be
// split across writes. The reset (ESC[0m, ESC[m) restores the attributes
// found at start; escape sequences other than SGR are dropped, never passed
// to the console.
class SgrTranslator {
 public:
  SgrTranslator(std::uint16_t start, AttributeSink& sink)
      : start_(start), current_(start), sink_(sink) {}
  void Write(std::string_view bytes);

 private:
  void Apply(std::string_view parameters);

  std::uint16_t start_;
  std::uint16_t current_;
  AttributeSink& sink_;
  std::string pending_;    // an escape sequence not yet complete
  bool overlong_ = false;  // the pending sequence is too long to be ours
};

}  // namespace sdk::terminal
