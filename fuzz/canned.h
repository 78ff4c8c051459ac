// A transport that answers every request with one fixed answer: the fuzz
// targets of the services' answers feed their bytes through the real
// clients with it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "sdk/halvex/http/http.h"

namespace fuzz {

class CannedTransport : public sdk::http::RoundTripper {
 public:
  CannedTransport(int status, std::string_view body) : status_(status), body_(body) {}

  sdk::errors::Result<sdk::http::Response> RoundTrip(const sdk::http::Request&) override {
    sdk::http::Response response;
    response.status_code = status_;
    response.status = std::to_string(status_);
    sdk::http::HeaderSet(response.header, "Content-Type", "application/json");
    response.body = body_;
    return {std::move(response), nullptr};
  }

  // A client that sends through it.
  static std::shared_ptr<sdk::http::HTTPClient> Client(int status, std::string_view body) {
    return std::make_shared<sdk::http::HTTPClient>(std::make_shared<CannedTransport>(status, body));
  }

 private:
  int status_;
  std::string body_;
};

}  // namespace fuzz
