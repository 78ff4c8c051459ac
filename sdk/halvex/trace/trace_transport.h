// The transport wrapper that writes every exchange to the trace logger.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "sdk/halvex/http/http.h"

namespace sdk::trace {

class TraceLoggingTransport : public http::RoundTripper {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // now reads the clock; the system clock when empty.
  explicit TraceLoggingTransport(std::shared_ptr<http::RoundTripper> rt, Clock now = nullptr);

  // Dumps the request, sends it through the inner transport and, when that
  // succeeded, dumps the response. The inner transport's result is returned
  // unchanged.
  errors::Result<http::Response> RoundTrip(const http::Request& request) override;

 private:
  std::shared_ptr<http::RoundTripper> rt;
  Clock now_;
};

std::shared_ptr<http::RoundTripper> NewTraceLoggingTransport(
    std::shared_ptr<http::RoundTripper> rt);

}  // namespace sdk::trace
