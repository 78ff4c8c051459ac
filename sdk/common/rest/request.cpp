/*
 * Collects the parts of a REST request through chained setters and turns them into one HTTP
 * request. The setters only store what they get; URL merging, stream reading, encoding and
 * checking wait for Build, which reports the first failure. Build takes the URL from BuildURL and
 * the body from BuildMultipart, the form fields or body_, and copies the headers last, because
 * making the body may change them.
 */
#include "sdk/common/rest/request.h"

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "sdk/common/constants/constants.h"

namespace sdk::rest {

namespace {

// Accepts letters, digits and the listed signs only, so "GET" passes while "GE T" fails on its
// space.
bool ValidMethod(const std::string& method) {
  static const std::string_view extra = "!#$%&'*+-.^_`|~";
  if (method.empty()) return false;
  for (unsigned char c : method) {
    if (std::isalnum(c) == 0 && extra.find(static_cast<char>(c)) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

// Thirty random bytes give 60 hex digits; a byte 0xa7 is written as "a7".
std::string RandomBoundary() {
  static const char* hex = "0123456789abcdef";
  std::random_device random;
  std::string boundary;
  for (int i = 0; i < 30; ++i) {
    unsigned value = random() & 0xff;
    boundary += hex[value >> 4];
    boundary += hex[value & 15];
  }
  return boundary;
}

// Reads from the current position and leaves the stream at its end, so building the same request
// again finds nothing more in it unless it is rewound.
errors::Result<std::string> ReadAll(std::istream& in) {
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {"", errors::New("read error")};
  return {data, nullptr};
}

// The cast gives null for an absent stream and for other kinds of stream, which are then left
// alone.
void CloseIfFile(const std::shared_ptr<std::istream>& stream) {
  if (auto* file = dynamic_cast<std::ifstream*>(stream.get())) file->close();
}

}  // namespace

// For example, a"b becomes a\"b.
std::string EscapeQuotes(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

Request::Request(std::string raw_url) : raw_url_(std::move(raw_url)) {}

Request& Request::Method(std::string method) {
  method_ = std::move(method);
  return *this;
}

Request& Request::Add(std::string_view key, std::string value) {
  http::HeaderAdd(header_, key, std::move(value));
  return *this;
}

Request& Request::Set(std::string_view key, std::string value) {
  http::HeaderSet(header_, key, std::move(value));
  return *this;
}

Request& Request::Query(std::string key, std::string value) {
  query_params_[std::move(key)].push_back(std::move(value));
  return *this;
}

Request& Request::Field(std::string key, std::string value) {
  form_params_[std::move(key)].push_back(std::move(value));
  return *this;
}

Request& Request::File(std::string name, rest::File file) {
  files_[std::move(name)].push_back(std::move(file));
  return *this;
}

// All Body overloads fill the same variant, so the last call wins.
Request& Request::Body(std::string text) {
  body_ = std::move(text);
  return *this;
}

Request& Request::Body(std::shared_ptr<std::istream> stream) {
  body_ = std::move(stream);
  return *this;
}

// Encoded at once, so later changes to value do not reach the request. It is then held as text,
// and Build treats it as such.
Request& Request::Body(const json::Value& value) {
  body_ = json::Encode(value);
  return *this;
}

Request& Request::Body(JSONEncoder encoder) {
  body_ = std::move(encoder);
  return *this;
}

errors::Err Request::BuildURL(http::Request& out) const {
  // With nothing to add, the URL keeps its exact text: its query is not decoded and encoded again.
  if (raw_url_.empty() || query_params_.empty()) {
    out.url = raw_url_;  // parsed once Build has checked the rest
    return nullptr;
  }
  auto url = http::ParseURL(raw_url_);
  if (!url.ok()) return url.err;
  http::Values query = http::ParseQuery(url.value.raw_query);
  for (const auto& [name, values] : query_params_) {
    // Added values go after those the URL already has: a=1 in the URL and Query("a", "2") give a
    // the values 1 and 2.
    auto& target = query[name];
    target.insert(target.end(), values.begin(), values.end());
  }
  url.value.raw_query = http::EncodeValues(query);
  url.value.force_query = false;
  out.url = url.value.String();
  out.parsed_url.Keep(out.url, std::move(url.value));
  return nullptr;
}

// Writes the file parts first, then the form fields, each under its own headers. The streams are
// used up and files among them closed, so this works once per set of files.
errors::Result<std::string> Request::BuildMultipart() {
  const std::string boundary = RandomBoundary();
  std::string body;
  auto begin_part = [&](const std::string& headers) {
    // The line break before a boundary belongs to the boundary, not to the content before it. The
    // first part has nothing before it, and body is never empty after that, since each part writes
    // its headers.
    body += (body.empty() ? "--" : "\r\n--") + boundary + "\r\n" + headers + "\r\n";
  };
  // Kept instead of returned at once, so that the loop below still closes every file, those not
  // yet read included.
  errors::Err failure;
  for (auto& [field, files] : files_) {
    for (rest::File& file : files) {
      if (failure) break;
      begin_part("Content-Disposition: form-data; name=\"" + EscapeQuotes(field) +
                 "\"; filename=\"" + EscapeQuotes(file.Name) + "\"\r\nContent-Type: " +
                 (file.Type.empty() ? "application/octet-stream" : file.Type) + "\r\n");
      if (file.Content) {
        auto content = ReadAll(*file.Content);
        if (!content.ok()) {
          failure = content.err;
          break;
        }
        body += content.value;
      }
    }
  }
  for (auto& [field, values] : files_) {
    for (rest::File& file : values) CloseIfFile(file.Content);
  }
  if (failure) return {"", failure};
  for (const auto& [name, values] : form_params_) {
    for (const std::string& value : values) {
      begin_part("Content-Disposition: form-data; name=\"" + EscapeQuotes(name) + "\"\r\n");
      body += value;
    }
  }
  body += "\r\n--" + boundary + "--\r\n";
  // Replaces any Content-Type set earlier: the server can split the body only by the boundary used
  // in it.
  http::HeaderSet(header_, constants::kHeaderContentType,
                  "multipart/form-data; boundary=" + boundary);
  return {body, nullptr};
}

// Files come before form fields, and both before body_, which is ignored when either is present;
// with files, the fields travel in the multipart body. Streams are read before the method and URL
// are checked, so a Build that fails there has already used them up.
errors::Result<http::Request> Request::Build() {
  http::Request request;
  if (auto err = BuildURL(request)) return {{}, err};

  // Stays unset when no body was given or the stream is null, which differs from a body of empty
  // text.
  std::optional<std::string> body;
  if (!files_.empty()) {
    auto multipart = BuildMultipart();
    if (!multipart.ok()) return {{}, multipart.err};
    body = std::move(multipart.value);
  } else if (!form_params_.empty()) {
    body = http::EncodeValues(form_params_);
    http::HeaderSet(header_, constants::kHeaderContentType, "application/x-www-form-urlencoded");
  } else if (auto* text = std::get_if<std::string>(&body_)) {
    body = *text;
  } else if (auto* stream = std::get_if<std::shared_ptr<std::istream>>(&body_)) {
    if (*stream) {
      auto data = ReadAll(**stream);
      if (!data.ok()) return {{}, data.err};
      body = std::move(data.value);
    }
  } else if (auto* encoder = std::get_if<JSONEncoder>(&body_)) {
    auto encoded = (*encoder)();
    if (!encoded.ok()) return {{}, errors::Wrap("Invalid JSON request: ", encoded.err)};
    body = std::move(encoded.value);
  }

  request.method = method_.empty() ? "GET" : method_;
  if (!ValidMethod(request.method)) {
    return {{}, errors::New("net/http: invalid method \"" + method_ + "\"")};
  }
  errors::Err err;
  // Parses the URL if BuildURL passed it on as raw text, so a malformed one fails here and not on
  // sending.
  if (request.Target(&err) == nullptr) return {{}, err};
  request.body = std::move(body);
  request.header = header_;
  return {std::move(request), nullptr};
}

// Leaves the method empty, which Build turns into GET.
Request NewRequest(std::string raw_url) {
  return Request(std::move(raw_url));
}
// Method returns a reference to the temporary, so the result is a copy made before the temporary
// ends; the same holds for the functions below.
Request GetRequest(std::string raw_url) {
  return Request(std::move(raw_url)).Method("GET");
}
Request PostRequest(std::string raw_url) {
  return Request(std::move(raw_url)).Method("POST");
}
Request PutRequest(std::string raw_url) {
  return Request(std::move(raw_url)).Method("PUT");
}
Request PatchRequest(std::string raw_url) {
  return Request(std::move(raw_url)).Method("PATCH");
}
Request DeleteRequest(std::string raw_url) {
  return Request(std::move(raw_url)).Method("DELETE");
}

}  // namespace sdk::rest
