// JSON from outside read as Go's decoder reads it. The host's tools, whose
// files and services this program shares, are Go programs; nlohmann's parser
// refuses three things their decoder takes:
//   - a lone surrogate escape ("\ud800" without its pair): Go reads U+FFFD;
//   - invalid UTF-8 inside a string: Go reads U+FFFD for each bad byte;
//   - a number past a double (1e400): Go minds only when a field of number
//     type receives it, so such a number in a member nobody reads is fine.
// PrepareGoText rewrites a text so that nlohmann's parser reads it as Go's
// decoder would, and ParseLikeGo parses it, keeping each number past a double
// as its own text (a binary value that the writer writes back unchanged).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace sdk::json {

struct GoText {
  // The text to parse: the original when nothing needed a change.
  std::string_view text;
  // The changed copy that text points into, when there is one.
  std::string changed;
  // The numbers past a double, in text order: which number of the text each
  // is (counting every number from 0) and its original text. In the changed
  // text each is "0.0" followed by blanks, so that every position keeps its
  // place (nlohmann's error texts count columns).
  std::vector<std::size_t> overflow_ordinals;
  std::vector<std::string> overflow_texts;

  GoText() = default;
  GoText(const GoText&) = delete;
  GoText& operator=(const GoText&) = delete;
};

// Fills out for text: invalid UTF-8 replaced by U+FFFD (each bad byte, as
// Go's decoder and the writer do), every lone surrogate escape by \ufffd (a
// high one followed by an escape that does not pair with it is lone, and
// the escape after it is read on its own), every number past a double by
// "0.0" and blanks. Outside of strings nothing else changes, so a text that
// is no JSON stays no JSON.
void PrepareGoText(std::string_view text, GoText& out);

// The character a \uXXXX escape stands for, as Go's decoder reads it: a
// surrogate pair (two escapes, 12 bytes) as one character, a lone surrogate
// as U+FFFD. Nothing when text[at] does not start "\u" and four hex digits.
struct UnicodeEscape {
  char32_t rune;
  std::size_t length;  // 6, or 12 for a pair
  bool lone;           // a lone surrogate, read as U+FFFD
};
std::optional<UnicodeEscape> ReadUnicodeEscape(std::string_view text, std::size_t at);

// Whether the number (JSON's number syntax) is past the range of a double:
// an overflow, not an underflow (1e-400 reads as 0).
bool NumberOverflows(std::string_view number);

namespace detail {

// nlohmann's DOM builder, with the numbers past a double kept as binary
// values holding their text.
template <class BasicJson>
class GoSax : public nlohmann::detail::json_sax_dom_parser<BasicJson> {
  using Base = nlohmann::detail::json_sax_dom_parser<BasicJson>;

 public:
  GoSax(BasicJson& root, const GoText& prepared) : Base(root, true), prepared_(prepared) {}

  bool number_integer(typename Base::number_integer_t value) {
    return Overflowed() ? Keep() : Base::number_integer(value);
  }
  bool number_unsigned(typename Base::number_unsigned_t value) {
    return Overflowed() ? Keep() : Base::number_unsigned(value);
  }
  bool number_float(typename Base::number_float_t value, const typename Base::string_t& text) {
    return Overflowed() ? Keep() : Base::number_float(value, text);
  }

 private:
  // True when the number now read is one past a double; counts it.
  bool Overflowed() {
    const bool hit = next_ < prepared_.overflow_ordinals.size() &&
                     prepared_.overflow_ordinals[next_] == numbers_;
    ++numbers_;
    if (hit) ++next_;
    return hit;
  }
  bool Keep() {
    const std::string& text = prepared_.overflow_texts[next_ - 1];
    typename Base::binary_t kept(std::vector<std::uint8_t>(text.begin(), text.end()));
    return Base::binary(kept);
  }

  const GoText& prepared_;
  std::size_t numbers_ = 0;
  std::size_t next_ = 0;
};

// nlohmann's parser takes a NUL byte outside a string for the end of the
// text, so "{...}\0more" reads as the value alone; Go's decoder refuses any
// text after the value. Called after a strict parse succeeded, where a NUL
// can only stand after the value (inside a string or a value it is an
// error already): throws the parse error of the first one, at its byte as
// the answers' reader (ParseTree) reports it.
inline void RefuseNulAfterValue(std::string_view text) {
  const std::size_t nul = text.find('\0');
  if (nul == std::string_view::npos) return;
  throw nlohmann::detail::parse_error::create(101, nul, "syntax error - a NUL byte after the value",
                                              nullptr);
}

}  // namespace detail

// Parses text (strict: the whole text is one value, and nothing but blanks
// follows it, a NUL byte included; otherwise its first value) as Go's
// decoder reads it (see the top). A text that is no JSON
// throws what nlohmann's parser throws for it.
template <class BasicJson>
void ParseLikeGo(std::string_view text, BasicJson& out, bool strict = true) {
  GoText prepared;
  PrepareGoText(text, prepared);
  if (prepared.overflow_ordinals.empty() && strict) {
    BasicJson result = BasicJson::parse(prepared.text);
    detail::RefuseNulAfterValue(prepared.text);
    out = std::move(result);
    return;
  }
  BasicJson result;
  detail::GoSax<BasicJson> sax(result, prepared);
  BasicJson::sax_parse(prepared.text.begin(), prepared.text.end(), &sax,
                       nlohmann::json::input_format_t::json, strict);
  if (strict) detail::RefuseNulAfterValue(prepared.text);
  out = std::move(result);
}

// The text of a number past a double that ParseLikeGo kept, or "" when value
// is no such number.
template <class BasicJson>
std::string KeptNumber(const BasicJson& value) {
  if (!value.is_binary()) return "";
  const auto& bytes = value.get_binary();
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace sdk::json
