// A REST request built step by step (method, URL, headers, query parameters,
// form fields, files or a body) and turned into an HTTP request by Build.
#pragma once

#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "sdk/common/errors/error.h"
#include "sdk/common/json/writer.h"
#include "sdk/halvex/http/http.h"
#include "sdk/halvex/http/url.h"

namespace sdk::rest {

// A file sent as a part of a multipart form.
struct File {
  std::string Name;                       // the file name announced to the server
  std::shared_ptr<std::istream> Content;  // read when the request is built
  std::string Type;                       // media type; "" is application/octet-stream
};

// Encodes a value as JSON text, or fails.
using JSONEncoder = std::function<errors::Result<std::string>()>;

class Request {
 public:
  explicit Request(std::string raw_url);

  Request& Method(std::string method);
  // Appends a value to the header key.
  Request& Add(std::string_view key, std::string value);
  // Replaces the values of the header key.
  Request& Set(std::string_view key, std::string value);
  Request& Query(std::string key, std::string value);
  Request& Field(std::string key, std::string value);
  Request& File(std::string name, rest::File file);

  // The body: text or bytes sent unchanged, a stream read when the request is
  // built, a JSON value, or an encoder whose failure fails Build.
  Request& Body(std::string text);
  Request& Body(std::shared_ptr<std::istream> stream);
  Request& Body(const json::Value& value);
  Request& Body(JSONEncoder encoder);

  errors::Result<http::Request> Build();

  const std::string& method() const { return method_; }
  const std::string& raw_url() const { return raw_url_; }
  const http::Header& header() const { return header_; }

 private:
  using BodyValue =
      std::variant<std::monostate, std::string, std::shared_ptr<std::istream>, JSONEncoder>;

  // Sets out's URL: the raw one with the query parameters added.
  errors::Err BuildURL(http::Request& out) const;
  errors::Result<std::string> BuildMultipart();

  std::string method_;
  std::string raw_url_;
  http::Header header_;
  http::Values query_params_;
  http::Values form_params_;
  std::map<std::string, std::vector<rest::File>> files_;
  BodyValue body_;
};

Request NewRequest(std::string raw_url);
Request GetRequest(std::string raw_url);
Request PostRequest(std::string raw_url);
Request PutRequest(std::string raw_url);
Request PatchRequest(std::string raw_url);
Request DeleteRequest(std::string raw_url);

// Backslashes and double quotes preceded by a backslash, as names in a
// Content-Disposition header are written.
std::string EscapeQuotes(std::string_view text);

}  // namespace sdk::rest
