#include <cstdlib>

#include "client/operation.h"
#include "fuzz/canned.h"
#include "fuzz/targets.h"
#include "sdk/common/rest/client.h"

namespace fuzz {

// A failure answer's body as the REST layer reads it (into the caller's
// error record, or kept whole in the error) and as the API client reads an
// unknown status (the service's error record, or the body in a
// ServerError); and a success body's first JSON value.
int RESTErrors(std::string_view data) {
  std::string message;
  const sdk::rest::JSONDecoder record = [&message](const nlohmann::json& document) {
    if (!document.is_object()) return sdk::errors::New("not an error record");
    const auto member = document.find("message");
    if (member != document.end() && member->is_string()) message = member->get<std::string>();
    return sdk::errors::Err();
  };
  for (int status : {400, 404, 502}) {
    sdk::rest::Client rest;
    rest.HTTPClient = CannedTransport::Client(status, data);
    sdk::rest::Request request = sdk::rest::GetRequest("https://api.invalid/v1/x");
    auto sent = rest.Do(request, {}, record);
    if (const auto* failure = sdk::errors::As<sdk::rest::ErrorResponse>(sent.err)) {
      // An answer not taken as the record is kept whole for the message.
      if (failure->StatusCode != status || failure->Message != data) std::abort();
    } else if (sent.err) {
      std::abort();  // nothing else can fail: the answer is there
    }
    (void)sdk::errors::TextOf(sent.err);

    sdk::http::Response response;
    response.status_code = status;
    response.body = std::string(data);
    (void)sdk::errors::TextOf(client::UnknownStatusError(response));
  }
  (void)sdk::errors::TextOf(sdk::rest::DecodeFirstJSON(std::string(data), record));
  return 0;
}

}  // namespace fuzz
