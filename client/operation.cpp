#include "client/operation.h"

#include "sdk/halvex/http/url.h"

namespace client {

sdk::errors::Err UnknownStatusError(const sdk::http::Response& response) {
  // Any JSON object (and null) with members of the right types is taken as
  // the service's error record; an empty body, HTML, text or an array is
  // not, nor is a record that would show nothing but "Trace ID: ".
  if (response.body.find_first_not_of(" \t\r\n") != std::string::npos) {
    models::Tgerror payload;
    if (!payload.UnmarshalBinary(response.body) && !payload.ShowsNothing()) {
      return sdk::errors::Make<models::Tgerror>(std::move(payload));
    }
  }
  return sdk::errors::Make<ServerError>(response.status_code, response.body);
}

std::string FillPath(std::string path, std::initializer_list<PathValue> values) {
  for (const PathValue& value : values) {
    std::string escaped = sdk::http::PathEscape(value.value);
    // A segment of "." or ".." would be folded into its neighbours on the
    // way (the transport removes dot segments) and name another resource.
    if (value.value == ".") escaped = "%2E";
    if (value.value == "..") escaped = "%2E%2E";
    for (std::size_t at = path.find(value.placeholder); at != std::string::npos;
         at = path.find(value.placeholder, at + escaped.size())) {
      path.replace(at, value.placeholder.size(), escaped);
    }
  }
  return path;
}

}  // namespace client
