// The pattern every API operation follows. An operation is described once by
// a small record:
//
//   struct GetTransitGatewaysIDOperation {
//     static constexpr auto kForm = &client::APIClient::Get;   // the method
//     static constexpr const char* kPath = "/transit_gateways/{id}";
//     static constexpr int kSuccess = 200;
//     using Known = client::Statuses<404, 500>;              // known error statuses
//     using Payload = models::Gateway;                       // client::NoPayload: none
//   };
//
// and the templates below give it its result record, its typed errors, its
// reader and the call that ties them to the APIClient.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "client/api_client.h"
#include "models/tgerror.h"
#include "sdk/common/errors/error.h"
#include "sdk/common/rest/request.h"
#include "sdk/halvex/http/http.h"

namespace client {

template <int... Codes>
struct Statuses {
  static constexpr bool Contains(int status) { return ((status == Codes) || ...); }
};

// The payload of a success that has no body (a delete's 204).
struct NoPayload {};

// The result of a success: the decoded payload.
template <class Operation, class P = typename Operation::Payload>
struct OperationResult {
  P Payload;
};

// A success without a body has no fields.
template <class Operation>
struct OperationResult<Operation, NoPayload> {};

// The answer of a status the operation knows as an error: the service's error
// record, whose text is the error's text. A record with nothing to show (no
// item with a text, no trace) would say no more than "Trace ID: ": its
// text is then the status and the body, as for a status the operation does
// not know (ServerError).
template <class Operation, int Status>
class StatusError : public sdk::errors::Error {
 public:
  // body is needed only for a record with nothing to show.
  explicit StatusError(models::Tgerror payload, std::string body = {})
      : Payload(std::move(payload)), body_(std::move(body)) {}
  std::string Text() const override {
    return Payload.ShowsNothing() ? ServerError(Status, body_).Text() : Payload.Text();
  }

  models::Tgerror Payload;

 private:
  std::string body_;
};

// The body of an answer decoded into a fresh record; a body with nothing but
// blanks leaves the record empty. record changes only on success.
template <class Record>
sdk::errors::Err DecodeBody(const std::string& body, Record& record) {
  if (body.find_first_not_of(" \t\r\n") == std::string::npos) {
    record = Record{};
    return nullptr;
  }
  return record.UnmarshalBinary(body);
}

// The error of a status the operation does not know: the service's error
// record when the body is one with something to show, else a ServerError
// with the body's text.
sdk::errors::Err UnknownStatusError(const sdk::http::Response& response);

namespace detail {

// The typed error of the first of Codes that is status; null when none is.
// The record (and the body shown for one with nothing to show) is moved
// into it: its texts may be as large as the answer.
template <class Operation>
sdk::errors::Err MakeStatusError(int, models::Tgerror&, std::string&, Statuses<>) {
  return nullptr;
}

template <class Operation, int Code, int... Rest>
sdk::errors::Err MakeStatusError(int status, models::Tgerror& payload, std::string& shown,
                                 Statuses<Code, Rest...>) {
  if (status != Code) {
    return MakeStatusError<Operation>(status, payload, shown, Statuses<Rest...>{});
  }
  return sdk::errors::Make<StatusError<Operation, Code>>(std::move(payload), std::move(shown));
}

}  // namespace detail

// Decodes an answer by its status code: the success status into the result,
// a known error status into its typed error, anything else into the error
// record or a ServerError.
template <class Operation>
class Reader : public ResponseReader {
 public:
  using ResultType = OperationResult<Operation>;

  sdk::errors::Err Read(const sdk::http::Response& response) override {
    const int status = response.status_code;
    if (status == Operation::kSuccess) {
      ResultType result;
      if constexpr (!std::is_same_v<typename Operation::Payload, NoPayload>) {
        if (sdk::errors::Err err = DecodeBody(response.body, result.Payload)) return err;
      }
      // A success without payload leaves the body unread.
      result_ = std::move(result);
      return nullptr;
    }
    if (Operation::Known::Contains(status)) {
      models::Tgerror payload;
      if (sdk::errors::Err err = DecodeBody(response.body, payload)) return err;
      std::string shown = payload.ShowsNothing() ? response.body : std::string();
      return detail::MakeStatusError<Operation>(status, payload, shown,
                                                typename Operation::Known{});
    }
    return UnknownStatusError(response);
  }

  // The result once Read succeeded, moved out: a page of a list may hold
  // tens of megabytes of records.
  ResultType TakeResult() { return std::move(result_); }

 private:
  ResultType result_;
};

// A parameter record seen as the client's RequestBuilder. The record offers
// PopulatePath and PopulateRequest of its own.
template <class Params>
class Builder : public RequestBuilder {
 public:
  explicit Builder(const Params& params) : params_(params) {}
  std::string PopulatePath(const std::string& path) const override {
    return params_.PopulatePath(path);
  }
  sdk::errors::Err PopulateRequest(sdk::rest::Request& request) const override {
    return params_.PopulateRequest(request);
  }

 private:
  const Params& params_;
};

// One call of an operation: the request form with the path template, the
// parameters and a fresh reader; the result when everything succeeded.
template <class Operation, class Params>
sdk::errors::Result<OperationResult<Operation>> Call(APIClient& api, const Params& params) {
  Reader<Operation> reader;
  auto sent = (api.*Operation::kForm)(Operation::kPath, Builder<Params>(params), &reader);
  if (!sent.ok()) return {{}, sent.err};
  return {reader.TakeResult(), nullptr};
}

// Call for an operation whose payload is a ListedPage: the answer moves
// into the page when its items were left in it.
template <class Operation, class Params>
sdk::errors::Result<typename Operation::Payload> CallListed(APIClient& api, const Params& params) {
  Reader<Operation> reader;
  auto sent = (api.*Operation::kForm)(Operation::kPath, Builder<Params>(params), &reader);
  if (!sent.ok()) return {{}, sent.err};
  typename Operation::Payload page = std::move(reader.TakeResult().Payload);
  // The places of the left items are counted from the start of the body.
  if (page.Left.size != 0) page.Text = std::move(sent.value.body);
  return {std::move(page), nullptr};
}

// Every "{name}" of the template replaced by the value, percent-encoded as one
// path segment.
struct PathValue {
  std::string_view placeholder;
  const std::string& value;
};
std::string FillPath(std::string path, std::initializer_list<PathValue> values);

// The query of a list call: "limit" when given, "start" when given and not
// empty.
template <class Limit, class Start>
void AddPageQuery(sdk::rest::Request& request, const Limit& limit, const Start& start) {
  if (limit) request.Query("limit", std::to_string(*limit));
  if (start && !start->empty()) request.Query("start", *start);
}

}  // namespace client
