/*
 * Turns a format and a list of type-tagged arguments into text. SprintfArgs scans the format,
 * gathers the flags, width and precision of each verb in a Spec, and hands it with the next
 * argument to FormatOne, which checks the argument's type, converts it and passes the result
 * through Pad. Mismatches become text in the output, so no call reports an error. FormatValue
 * supplies the plain form for %v and for those notes, while Quote and the shortest-float functions
 * also serve callers directly.
 */
#include "sdk/common/fmt/fmt.h"

#include <utf8proc.h>

#include <charconv>
#include <cmath>
#include <cstdio>

#include "sdk/common/utf8/utf8.h"

namespace sdk::fmt {

namespace {

// A width or precision of -1 means none was given, which differs from 0: %.0f prints no decimals,
// %f prints six.
struct Spec {
  bool minus = false;
  bool plus = false;
  bool zero = false;
  int width = -1;
  int precision = -1;
};

// The index follows the order of the alternatives in Arg::Value. This switch, FormatValue and
// FormatOne all rely on that order and must change along with it.
const char* TypeName(const Arg& arg) {
  switch (arg.value().index()) {
    case 0:
      return "string";
    case 1:
      return "int";
    case 2:
      return "uint";
    case 3:
      return "bool";
    default:
      return "float64";
  }
}

// The value is shown in its plain form; flags, width and precision are not applied.
std::string BadVerb(char verb, const Arg& arg) {
  return std::string("%!") + verb + "(" + TypeName(arg) + "=" + FormatValue(arg) + ")";
}

// Width counts characters, not bytes: a two-byte é at width 3 gets two spaces. Left alignment wins
// over zero filling, since zeros after a number would change its value.
std::string Pad(std::string text, const Spec& spec, bool numeric) {
  if (spec.width < 0) return text;
  std::size_t width = static_cast<std::size_t>(spec.width);
  std::size_t length = 0;
  for (std::size_t i = 0; i < text.size();) {
    i += utf8::DecodeRune(std::string_view(text).substr(i)).size;
    ++length;
  }
  if (length >= width) return text;
  std::size_t fill = width - length;
  if (spec.minus) return text + std::string(fill, ' ');
  if (spec.zero && numeric) {
    // Zeros go between the sign and the digits: -7 at width 4 becomes -007.
    std::size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    return text.substr(0, sign) + std::string(fill, '0') + text.substr(sign);
  }
  return std::string(fill, ' ') + text;
}

// Expects a precision of 0 or more and a verb that printf knows for a double. NaN and infinities
// are handled first because printf would spell them in its own way.
std::string FormatFixed(double value, int precision, char verb) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  char buffer[512];
  std::string format = "%." + std::to_string(precision) + verb;
  std::snprintf(buffer, sizeof buffer, format.c_str(), value);
  return buffer;
}

std::string Hex(std::uint64_t value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
  // to_chars writes no terminating zero, so the end comes from result.ptr.
  return std::string(buffer, result.ptr);
}

std::string FormatOne(char verb, const Spec& spec, const Arg& arg) {
  const auto& v = arg.value();
  switch (verb) {
    case 'v':
      if (spec.plus && v.index() == 1 && std::get<1>(v) >= 0) {
        return Pad("+" + FormatValue(arg), spec, true);
      }
      // Text and bools count as not numeric, so a zero flag still pads them with spaces.
      return Pad(FormatValue(arg), spec, v.index() != 0 && v.index() != 3);
    case 's':
      if (v.index() != 0) return BadVerb(verb, arg);
      if (spec.precision >= 0) {
        std::string_view text = std::get<0>(v);
        std::size_t i = 0;
        // Precision cuts after whole characters, so a multi-byte one is not split.
        for (int n = 0; n < spec.precision && i < text.size(); ++n) {
          i += utf8::DecodeRune(text.substr(i)).size;
        }
        return Pad(std::string(text.substr(0, i)), spec, false);
      }
      return Pad(std::get<0>(v), spec, false);
    case 'q':
      if (v.index() != 0) return BadVerb(verb, arg);
      return Pad(Quote(std::get<0>(v)), spec, false);
    case 'd':
      if (v.index() == 1) {
        std::string text = std::to_string(std::get<1>(v));
        if (spec.plus && std::get<1>(v) >= 0) text = "+" + text;
        return Pad(text, spec, true);
      }
      if (v.index() == 2) return Pad(std::to_string(std::get<2>(v)), spec, true);
      return BadVerb(verb, arg);
    case 'x':
      if (v.index() == 1) {
        std::int64_t i = std::get<1>(v);
        // Negating as unsigned keeps the lowest int64 defined, where a signed negation would
        // overflow. -255 gives -ff.
        return Pad(i < 0 ? "-" + Hex(0 - static_cast<std::uint64_t>(i))
                         : Hex(static_cast<std::uint64_t>(i)),
                   spec, true);
      }
      if (v.index() == 2) return Pad(Hex(std::get<2>(v)), spec, true);
      if (v.index() == 0) {
        std::string out;
        // The bytes must be unsigned here: a negative char would index outside the digit table.
        for (unsigned char c : std::get<0>(v)) {
          out += "0123456789abcdef"[c >> 4];
          out += "0123456789abcdef"[c & 15];
        }
        return Pad(out, spec, false);
      }
      return BadVerb(verb, arg);
    case 't':
      if (v.index() != 3) return BadVerb(verb, arg);
      return Pad(std::get<3>(v) ? "true" : "false", spec, false);
    case 'f':
    case 'e':
      if (v.index() != 4) return BadVerb(verb, arg);
      return Pad(FormatFixed(std::get<4>(v), spec.precision < 0 ? 6 : spec.precision, verb), spec,
                 true);
    case 'g':
      if (v.index() != 4) return BadVerb(verb, arg);
      // Without a precision %g uses the shortest form that reads back the same, not printf's
      // default of six digits.
      if (spec.precision < 0) return Pad(FormatFloatV(std::get<4>(v)), spec, true);
      return Pad(FormatFixed(std::get<4>(v), spec.precision, 'g'), spec, true);
    default:
      return BadVerb(verb, arg);
  }
}

// ASCII is decided without a table lookup. Past it, unassigned, control, format, surrogate and
// private-use characters are refused, and so are separators: a no-break space is escaped though
// the ASCII space is not.
bool IsPrintable(char32_t r) {
  if (r < 0x20 || r == 0x7f) return false;
  if (r < 0x7f) return true;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(r))) {
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_ZS:
      return false;
    default:
      return true;
  }
}

}  // namespace

namespace {

// Instantiated per type because the shortest digits depend on it: the float 0.1 gives 0.1, but
// widened to double first it would give 0.10000000149011612.
template <class F>
std::string FormatShortest(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  // The shortest digits that read back the same, as d.ddddde±x.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string text(buffer, result.ptr);
  std::string sign;
  if (text[0] == '-') {
    sign = "-";
    text.erase(0, 1);
  }
  std::size_t e = text.find('e');
  // From here the number is its digits without a point, plus an exponent. 1234.5 arrives as
  // 1.2345e+03, leaving digits 12345 and exponent 3, so four digits stand before the point.
  int exponent = std::stoi(text.substr(e + 1));
  std::string digits = text.substr(0, e);
  if (digits.size() > 1) digits.erase(1, 1);  // the point
  if (exponent < -4 || exponent >= 6) {
    std::string mantissa = digits.substr(0, 1);
    if (digits.size() > 1) mantissa += "." + digits.substr(1);
    std::string exp = std::to_string(std::abs(exponent));
    // The exponent has at least two digits: 1500000 becomes 1.5e+06.
    if (exp.size() < 2) exp = "0" + exp;
    return sign + mantissa + "e" + (exponent < 0 ? "-" : "+") + exp;
  }
  if (exponent < 0) {
    // 0.00012 has digits 12 and exponent -4, so three zeros follow the point.
    return sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  std::size_t integer_digits = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= integer_digits) {
    // Zeros fill the places that the shortest digits leave out: 1200 has digits 12 and needs four.
    return sign + digits + std::string(integer_digits - digits.size(), '0');
  }
  return sign + digits.substr(0, integer_digits) + "." + digits.substr(integer_digits);
}

}  // namespace

std::string FormatFloatV(double value) {
  return FormatShortest(value);
}

std::string FormatFloat32V(float value) {
  return FormatShortest(value);
}

std::string FormatValue(const Arg& arg) {
  const auto& v = arg.value();
  switch (v.index()) {
    case 0:
      return std::get<0>(v);
    case 1:
      return std::to_string(std::get<1>(v));
    case 2:
      return std::to_string(std::get<2>(v));
    case 3:
      return std::get<3>(v) ? "true" : "false";
    default:
      return FormatFloatV(std::get<4>(v));
  }
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    utf8::Rune rune = utf8::DecodeRune(text.substr(i));
    // An invalid byte is escaped alone and the scan resumes at the very next one, so the original
    // bytes stay readable in the output.
    if (!rune.valid) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned char>(text[i]));
      out += buffer;
      i += 1;
      continue;
    }
    char32_t r = rune.value;
    switch (r) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\a':
        out += "\\a";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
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
      case '\v':
        out += "\\v";
        break;
      default:
        if (IsPrintable(r)) {
          // Printable characters are copied as their original bytes.
          out.append(text.substr(i, rune.size));
        } else {
          char buffer[16];
          if (r < 0x80) {
            std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned>(r));
          } else if (r < 0x10000) {
            std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(r));
          } else {
            std::snprintf(buffer, sizeof buffer, "\\U%08x", static_cast<unsigned>(r));
          }
          out += buffer;
        }
    }
    i += rune.size;
  }
  return out + "\"";
}

// Arguments are taken strictly in order. next moves only when a verb consumes one, so what remains
// at the end is the surplus.
std::string SprintfArgs(std::string_view format, const std::vector<Arg>& args) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size();) {
    char c = format[i];
    if (c != '%') {
      std::size_t end = format.find('%', i);
      if (end == std::string_view::npos) end = format.size();
      out.append(format.substr(i, end - i));
      i = end;
      continue;
    }
    ++i;
    Spec spec;
    // Flags may come in any order and repeat; a space or # is accepted without effect. A leading 0
    // is taken here, so %05d means zero filling with width 5.
    for (; i < format.size(); ++i) {
      char flag = format[i];
      if (flag == '-') {
        spec.minus = true;
      } else if (flag == '+') {
        spec.plus = true;
      } else if (flag == '0') {
        spec.zero = true;
      } else if (flag != ' ' && flag != '#') {
        break;
      }
    }
    // Leaves its target alone when no digit follows, which keeps -1 as the mark for absent. Digits
    // past the limit are skipped but not added, so the number stays at or below 999999 and cannot
    // overflow.
    auto read_number = [&](int& into) {
      if (i >= format.size() || format[i] < '0' || format[i] > '9') return;
      into = 0;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        if (into < 100000) into = into * 10 + (format[i] - '0');
        ++i;
      }
    };
    read_number(spec.width);
    if (i < format.size() && format[i] == '.') {
      ++i;
      // A point without digits means precision 0, so %.f prints no decimals.
      spec.precision = 0;
      read_number(spec.precision);
    }
    if (i >= format.size()) {
      // The format ended inside a verb, as in 50%. Leaving the loop still lets unused arguments be
      // listed below.
      out += "%!(NOVERB)";
      break;
    }
    char verb = format[i++];
    if (verb == '%') {
      out += '%';
      continue;
    }
    if (next >= args.size()) {
      out += std::string("%!") + verb + "(MISSING)";
      continue;
    }
    out += FormatOne(verb, spec, args[next++]);
  }
  // Surplus arguments are listed with their types: the format a with 1 and b gives a%!(EXTRA
  // int=1, string=b).
  if (next < args.size()) {
    out += "%!(EXTRA ";
    for (std::size_t k = next; k < args.size(); ++k) {
      if (k > next) out += ", ";
      out += std::string(TypeName(args[k])) + "=" + FormatValue(args[k]);
    }
    out += ")";
  }
  return out;
}

}  // namespace sdk::fmt
