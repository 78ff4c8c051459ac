// Sends REST requests, decides success or failure by the status code and
// decodes the JSON answer.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/common/errors/error.h"
#include "sdk/common/rest/request.h"
#include "sdk/halvex/http/http.h"

namespace sdk::rest {

// A failed answer whose body was not taken as an error record.
// Text: Error response from server. Status code: 404; message: <body>
class ErrorResponse : public errors::Error {
 public:
  ErrorResponse(int status_code, std::string message)
      : StatusCode(status_code), Message(std::move(message)) {}
  std::string Text() const override;

  int StatusCode;
  std::string Message;
};

class EmptyResponseBodyError : public errors::Error {
 public:
  std::string Text() const override { return "empty response body"; }
};

// A success whose body is empty where a record was expected.
extern const errors::Err ErrEmptyResponseBody;

// A JSON parse or conversion error in a short form ("[json.exception...] "
// removed).
errors::Err JSONError(const std::exception& e);

// Decodes a JSON document into a record.
using JSONDecoder = std::function<errors::Err(const nlohmann::json&)>;

// Decodes into value through nlohmann's conversions.
template <class T>
JSONDecoder Into(T& value) {
  return [&value](const nlohmann::json& document) -> errors::Err {
    try {
      document.get_to(value);
      return nullptr;
    } catch (const nlohmann::json::exception& e) {
      return JSONError(e);
    }
  };
}

// Where a successful answer goes: nowhere (the body is not read), into a
// stream, or decoded as JSON.
class ResponseTarget {
 public:
  ResponseTarget() = default;
  ResponseTarget(std::ostream& stream) : stream_(&stream) {}  // NOLINT: implicit on purpose
  ResponseTarget(JSONDecoder decoder) : decoder_(std::move(decoder)) {}  // NOLINT

  std::ostream* stream() const { return stream_; }
  const JSONDecoder& decoder() const { return decoder_; }

 private:
  std::ostream* stream_ = nullptr;
  JSONDecoder decoder_;
};

class Client {
 public:
  // The client that sends; the process's default client when null.
  std::shared_ptr<http::HTTPClient> HTTPClient;
  // Added to every request that lacks the header.
  http::Header DefaultHeader;

  // Builds and sends request. A failure status (outside 200 to 299) whose
  // JSON body decodes with err_v gives no error: the caller reads the status.
  errors::Result<http::Response> Do(Request& request, const ResponseTarget& resp_v = {},
                                    const JSONDecoder& err_v = nullptr) const;
};

Client NewClient();

// The first JSON value of body, decoded by decoder: ErrEmptyResponseBody when
// the body holds nothing but blanks.
errors::Err DecodeFirstJSON(const std::string& body, const JSONDecoder& decoder);

}  // namespace sdk::rest
