/*
 * Splits a URL text into parts, joins parts back into text, and converts between query strings and
 * name-value maps. ParseURL cuts off the fragment, scheme, query and authority in that order, and
 * what remains is the path. Parts keep their escapes as written, so String and RequestURI join
 * them without encoding, while ParseQuery decodes and EncodeValues encodes. Parse errors quote the
 * input through ParseError and Quoted, which mask the password PasswordIn locates. ParsedURL
 * remembers the last outcome, success or failure, beside its text.
 */
#include "sdk/halvex/http/url.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace sdk::http {

namespace {

bool Unreserved(unsigned char c) {
  return std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.' || c == '~';
}

// Returns -1 for a character that is not a hex digit; callers test for a negative value before
// combining digits.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Escape(std::string_view text, bool blank_as_plus) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // The bytes must be unsigned: 0xC3 then gives the indexes 12 and 3, written %C3, where a
  // negative char would index outside the table.
  for (unsigned char c : text) {
    if (Unreserved(c)) {
      out += static_cast<char>(c);
    } else if (c == ' ' && blank_as_plus) {
      out += '+';
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Decodes %XX (and + as a blank when plus_is_blank); false on a bad escape.
bool Unescape(std::string_view text, bool plus_is_blank, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // Both digits must lie inside the text, so "%4" at the end is refused before anything past
      // it is read.
      if (i + 2 >= text.size()) return false;
      int hi = HexValue(text[i + 1]);
      int lo = HexValue(text[i + 2]);
      if (hi < 0 || lo < 0) return false;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else if (c == '+' && plus_is_blank) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return true;
}

// Where a password may stand in a text that does not parse as a URL: from
// the first colon after "://" to the last "@". A password may hold "/", "?"
// or "#", which end the authority of a URL that parses, so the whole text is
// searched (and a little more than the password may be hidden with it).
struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
};
std::optional<Span> PasswordIn(std::string_view raw) {
  const std::size_t scheme = raw.find("://");
  if (scheme == std::string_view::npos) return std::nullopt;
  const std::size_t at = raw.rfind('@');
  if (at == std::string_view::npos || at < scheme + 3) return std::nullopt;
  const std::size_t colon = raw.find(':', scheme + 3);
  if (colon == std::string_view::npos || colon > at) return std::nullopt;
  return Span{colon + 1, at};
}

// The text of a URL that does not parse, with its password shown as xxxxx.
errors::Err ParseError(std::string_view raw, const std::string& what) {
  std::string shown(raw);
  if (auto password = PasswordIn(raw)) {
    shown = std::string(raw.substr(0, password->begin)) + "xxxxx" +
            std::string(raw.substr(password->end));
  }
  return errors::New("parse \"" + shown + "\": " + what);
}

// What a parse error quotes of raw: piece (a part of raw), or xxxxx when it
// is part of the password.
std::string Quoted(std::string_view raw, std::string_view piece) {
  // piece must be a view into raw's own storage, since its offset comes from subtracting the two
  // pointers.
  const auto at = static_cast<std::size_t>(piece.data() - raw.data());
  auto password = PasswordIn(raw);
  if (password && at < password->end && at + piece.size() > password->begin) return "xxxxx";
  return std::string(piece);
}

// The first bad %XX escape in text (a part of text), or an empty piece.
std::string_view BadEscape(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (i + 2 >= text.size()) return text.substr(i);
    if (HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0) return text.substr(i, 3);
    i += 2;
  }
  return text.substr(text.size());
}

bool ValidScheme(std::string_view scheme) {
  if (scheme.empty() || std::isalpha(static_cast<unsigned char>(scheme[0])) == 0) return false;
  return std::all_of(scheme.begin(), scheme.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
  });
}

}  // namespace

std::string QueryEscape(std::string_view text) {
  return Escape(text, true);
}
std::string PathEscape(std::string_view text) {
  return Escape(text, false);
}

// The returned pointer refers to the kept parts: it holds until Keep or a call with another text
// replaces them. This const method writes the mutable members without a lock, so threads sharing
// one object need their own.
const URL* ParsedURL::Of(const std::string& text, errors::Err* err) const {
  // parsed_ tells a fresh object from one that has parsed the empty text; text_ is empty in both.
  if (!parsed_ || text != text_) {
    auto parsed = ParseURL(text);
    parsed_ = true;
    text_ = text;
    err_ = parsed.err;
    parts_.reset();
    if (parsed.ok()) parts_ = std::move(parsed.value);
  }
  if (err != nullptr) *err = err_;
  return parts_ ? &*parts_ : nullptr;
}

// Nothing checks that parts match text; Of will hand them out for that text without parsing.
void ParsedURL::Keep(std::string text, URL parts) {
  parsed_ = true;
  text_ = std::move(text);
  parts_ = std::move(parts);
  err_ = nullptr;
}

errors::Result<URL> ParseURL(std::string_view raw) {
  for (unsigned char c : raw) {
    if (c < 0x20 || c == 0x7f)
      return {{}, ParseError(raw, "net/url: invalid control character in URL")};
  }
  URL url;
  std::string_view rest = raw;
  // The fragment goes first because it may itself hold ":", "?" or "/", which the later steps
  // would take for separators.
  if (size_t hash = rest.find('#'); hash != std::string_view::npos) {
    url.fragment = std::string(rest.substr(hash + 1));
    url.has_fragment = true;
    rest = rest.substr(0, hash);
  }
  if (size_t colon = rest.find(':'); colon != std::string_view::npos) {
    std::string_view scheme = rest.substr(0, colon);
    if (colon == 0) return {{}, ParseError(raw, "missing protocol scheme")};
    // Text before the colon that is no valid scheme, as in "/a:b", stays in rest and is judged
    // further down. In "localhost:8080" it is valid, so localhost becomes the scheme and 8080 the
    // path.
    if (ValidScheme(scheme)) {
      for (char c : scheme)
        url.scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      rest = rest.substr(colon + 1);
    }
  }
  if (size_t q = rest.find('?'); q != std::string_view::npos) {
    url.raw_query = std::string(rest.substr(q + 1));
    // Remembers a bare "?" so that "/a?" is written back with it.
    url.force_query = url.raw_query.empty();
    rest = rest.substr(0, q);
  }
  if (rest.substr(0, 2) == "//") {
    rest = rest.substr(2);
    size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    // The last "@" separates user and host, so an unescaped "@" in a password stays in user_info.
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
      url.user_info = std::string(authority.substr(0, at));
      authority = authority.substr(at + 1);
    }
    url.host = std::string(authority);
    size_t colon = authority.rfind(':');
    // A colon inside brackets belongs to the address: in "[::1]" the last colon comes before "]",
    // so there is no port, while in "[::1]:80" it comes after.
    bool has_port_colon = colon != std::string_view::npos &&
                          (authority.empty() || authority[0] != '[' || authority.find(']') < colon);
    if (has_port_colon) {
      std::string_view port_text = authority.substr(colon + 1);
      // An empty port, as in "host:", passes, because all_of is true for no characters.
      if (!std::all_of(port_text.begin(), port_text.end(),
                       [](char c) { return c >= '0' && c <= '9'; })) {
        return {{}, ParseError(raw, "invalid port \":" + Quoted(raw, port_text) + "\" after host")};
      }
    }
  } else if (url.scheme.empty() && rest.find(':') != std::string_view::npos &&
             rest.find(':') < rest.find('/')) {
    // Refuses a text such as "1a:b", whereas "./1a:b" passes because its slash comes before the
    // colon.
    return {{}, ParseError(raw, "first path segment in URL cannot contain colon")};
  }
  // Only the path's escapes are checked here; the query is stored as written and decoded in
  // ParseQuery.
  if (std::string_view bad = BadEscape(rest); !bad.empty()) {
    return {{}, ParseError(raw, "invalid URL escape \"" + Quoted(raw, bad) + "\"")};
  }
  url.path = std::string(rest);
  return {url, nullptr};
}

std::string URL::Hostname() const {
  std::string_view h = host;
  if (!h.empty() && h[0] == '[') {
    size_t end = h.find(']');
    // "[::1]:80" gives "::1"; without a closing bracket, everything after the opening one is
    // returned.
    return std::string(h.substr(1, end == std::string_view::npos ? h.size() - 1 : end - 1));
  }
  size_t colon = h.rfind(':');
  return std::string(colon == std::string_view::npos ? h : h.substr(0, colon));
}

std::string URL::Port() const {
  std::string_view h = host;
  size_t start = 0;
  if (!h.empty() && h[0] == '[') {
    start = h.find(']');
    if (start == std::string_view::npos) return "";
  }
  // Starting at "]" skips the colons of a bracketed address.
  size_t colon = h.find(':', start);
  return colon == std::string_view::npos ? "" : std::string(h.substr(colon + 1));
}

std::string URL::RequestURI() const {
  std::string uri = path.empty() ? "/" : path;
  // The fragment is left out, as it is not part of an HTTP request target.
  if (force_query || !raw_query.empty()) uri += "?" + raw_query;
  return uri;
}

std::string URL::String() const {
  std::string out;
  if (!scheme.empty()) out += scheme + ":";
  if (!scheme.empty() || !host.empty() || !user_info.empty()) {
    out += "//";
    if (!user_info.empty()) out += user_info + "@";
    out += host;
  }
  out += path;
  if (force_query || !raw_query.empty()) out += "?" + raw_query;
  if (has_fragment) out += "#" + fragment;
  return out;
}

Values ParseQuery(std::string_view query) {
  Values values;
  while (!query.empty()) {
    size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    // A pair holding ";" is dropped whole, not split there.
    if (pair.empty() || pair.find(';') != std::string_view::npos) continue;
    size_t eq = pair.find('=');
    std::string key;
    std::string value;
    // Without "=", eq is npos and the whole pair is the name: "a&b=1" gives a an empty value and b
    // the value 1.
    if (!Unescape(pair.substr(0, eq), true, key)) continue;
    if (eq != std::string_view::npos && !Unescape(pair.substr(eq + 1), true, value)) continue;
    values[key].push_back(value);
  }
  return values;
}

std::string EncodeValues(const Values& values) {
  std::string out;
  // With a holding "1" and "x y", and b holding "2", the result is "a=1&a=x+y&b=2". A name with an
  // empty list writes nothing.
  for (const auto& [name, list] : values) {  // std::map: names sorted
    for (const std::string& value : list) {
      if (!out.empty()) out += '&';
      out += QueryEscape(name) + "=" + QueryEscape(value);
    }
  }
  return out;
}

}  // namespace sdk::http
