/*
 * Carries one REST exchange from a Request to a decoded answer. Client::Do builds the request,
 * fills in missing headers, sends it and sorts the answer by status code: a failure goes to the
 * error decoder or becomes an ErrorResponse, a success goes to the stream or through
 * DecodeFirstJSON. Once an answer has come, it is returned even beside an error, so the caller can
 * still read its status.
 */
#include "sdk/common/rest/client.h"

#include "sdk/common/constants/constants.h"
#include "sdk/common/json/depth.h"
#include "sdk/common/json/go_text.h"
#include "sdk/common/json/tree.h"

namespace sdk::rest {

const errors::Err ErrEmptyResponseBody = std::make_shared<EmptyResponseBodyError>();

errors::Err JSONError(const std::exception& e) {
  return errors::New(json::ParserMessage(e));
}

std::string ErrorResponse::Text() const {
  return "Error response from server. Status code: " + std::to_string(StatusCode) +
         "; message: " + Message;
}

// Blanks are ruled out first so that an empty body gets its own error rather than a parser's, and
// depth is checked before the parser runs. Without a decoder the body must still parse.
errors::Err DecodeFirstJSON(const std::string& body, const JSONDecoder& decoder) {
  if (body.find_first_not_of(" \t\r\n") == std::string::npos) return ErrEmptyResponseBody;
  if (auto err = json::CheckDepth(body)) return err;
  nlohmann::json document;
  try {
    // The first value, as Go's decoder reads it; what follows is not read.
    json::ParseLikeGo(body, document, /*strict=*/false);
  } catch (const nlohmann::json::exception& e) {
    return JSONError(e);
  }
  return decoder ? decoder(document) : nullptr;
}

errors::Result<http::Response> Client::Do(Request& request, const ResponseTarget& resp_v,
                                          const JSONDecoder& err_v) const {
  auto built = request.Build();
  if (!built.ok()) return {{}, built.err};
  http::Request& req = built.value;
  // A name the request already has keeps its own values; the defaults are not merged into them.
  for (const auto& [name, values] : DefaultHeader) {
    if (!http::HeaderHas(req.header, name)) {
      for (const std::string& value : values) http::HeaderAdd(req.header, name, value);
    }
  }
  // Runs after DefaultHeader, so a default set there wins over JSON.
  if (!http::HeaderHas(req.header, constants::kHeaderAccept))
    http::HeaderSet(req.header, constants::kHeaderAccept, "application/json");
  if (!http::HeaderHas(req.header, constants::kHeaderContentType)) {
    http::HeaderSet(req.header, constants::kHeaderContentType, "application/json");
  }

  const std::shared_ptr<http::HTTPClient> client = HTTPClient ? HTTPClient : http::DefaultClient();
  auto sent = client->Do(std::move(req));
  if (!sent.ok()) return sent;
  http::Response& response = sent.value;

  if (response.status_code < 200 || response.status_code > 299) {
    if (!response.body.empty() && err_v && !json::CheckDepth(response.body)) {
      try {
        nlohmann::json document;
        json::ParseLikeGo(response.body, document);
        // A null result means the record was decoded. Any other outcome, a body nested too deep
        // included, falls through to ErrorResponse.
        if (!err_v(document)) return sent;
      } catch (const nlohmann::json::exception&) {
        // not an error record: reported as the raw answer below
      }
    }
    // The error takes its own copy of the body, since the response is moved out next.
    errors::Err err = errors::Make<ErrorResponse>(response.status_code, response.body);
    return {std::move(response), std::move(err)};
  }
  if (resp_v.stream() != nullptr) {
    resp_v.stream()->write(response.body.data(),
                           static_cast<std::streamsize>(response.body.size()));
    if (!*resp_v.stream()) return {std::move(response), errors::New("write error")};
    return sent;
  }
  if (!resp_v.decoder()) return sent;
  errors::Err err = DecodeFirstJSON(response.body, resp_v.decoder());
  return {std::move(response), err};
}

Client NewClient() {
  return Client{};
}

}  // namespace sdk::rest
