// URL parsing and query encoding, as much of it as requests need.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/common/errors/error.h"

namespace sdk::http {

struct URL {
  std::string scheme;        // lower case, without "://"
  std::string user_info;     // as written, without "@"
  std::string host;          // host or host:port, as written ([v6]:port included)
  std::string path;          // as written, escapes kept
  std::string raw_query;     // without "?"
  bool force_query = false;  // a "?" with nothing after it
  std::string fragment;      // without "#"
  bool has_fragment = false;

  std::string Hostname() const;  // host without port and brackets
  std::string Port() const;      // "" when none is written
  // path?query, "/" when the path is empty.
  std::string RequestURI() const;
  std::string String() const;
};

// Parses an absolute or relative URL. Fails on control characters, bad
// percent escapes, a missing scheme before "://" and a port that is not a
// number.
errors::Result<URL> ParseURL(std::string_view raw);

// A URL's parts kept with the text they were parsed from, so that a
// request's URL is parsed once, where the request is made, and every step
// after it (the trace, the transport, a redirect) reads the parts.
class ParsedURL {
 public:
  // The parts of text, or null (with *err, when given, the parse error):
  // parsed again only when text is not the one parsed last.
  const URL* Of(const std::string& text, errors::Err* err = nullptr) const;
  // Keeps parts that are known to be text's.
  void Keep(std::string text, URL parts);

 private:
  mutable bool parsed_ = false;
  mutable std::string text_;
  mutable std::optional<URL> parts_;  // none when text_ does not parse
  mutable errors::Err err_;
};

// Name -> values in the order they appeared.
using Values = std::map<std::string, std::vector<std::string>>;

// Escapes text for a query: letters, digits and -_.~ stay, a blank becomes +,
// everything else %XX.
std::string QueryEscape(std::string_view text);
// Escapes a path segment: as QueryEscape but a blank becomes %20.
std::string PathEscape(std::string_view text);

// The pairs of a query; pairs that do not decode are left out.
Values ParseQuery(std::string_view query);

// name=value pairs joined by &, names sorted, the values of one name in order.
std::string EncodeValues(const Values& values);

}  // namespace sdk::http
