// printf-style formatting with Go's verbs, for the messages the runtime and
// the plugin print: %s, %d, %v, %q, %t, %f, %g, %x and %% with an optional
// '-' flag, width and precision. A verb that does not fit its argument, a
// missing or an extra argument is shown in the text (%!d(string=x)) rather
// than failing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace sdk::fmt {

// One argument: a text, a signed or unsigned integer, a bool or a double.
class Arg {
 public:
  using Value = std::variant<std::string, std::int64_t, std::uint64_t, bool, double>;

  Arg(const char* text) : value_(std::string(text == nullptr ? "" : text)) {}
  Arg(std::string text) : value_(std::move(text)) {}
  Arg(std::string_view text) : value_(std::string(text)) {}
  Arg(bool b) : value_(b) {}
  Arg(double d) : value_(d) {}
  Arg(float f) : value_(static_cast<double>(f)) {}
  template <class I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) Arg(I i) {
    if constexpr (std::is_signed_v<I>) {
      value_ = static_cast<std::int64_t>(i);
    } else {
      value_ = static_cast<std::uint64_t>(i);
    }
  }

  const Value& value() const { return value_; }

 private:
  Value value_;
};

std::string SprintfArgs(std::string_view format, const std::vector<Arg>& args);

template <class... A>
std::string Sprintf(std::string_view format, const A&... args) {
  return SprintfArgs(format, std::vector<Arg>{Arg(args)...});
}

// The default text form of a value (%v).
std::string FormatValue(const Arg& arg);

// A double as Go's %v writes it: the fewest digits that read back the same,
// in exponent form when the decimal exponent is below -4 or 6 and above
// (123456, 1e+06, 0.0001, 1e-05).
std::string FormatFloatV(double value);
// The same for a float, with the fewest digits that read back the same float.
std::string FormatFloat32V(float value);

// The text in double quotes with Go's escapes (\", \\, \n, \x00, \u2028...).
std::string Quote(std::string_view text);

}  // namespace sdk::fmt
