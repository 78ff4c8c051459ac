// A refusal of the simulated service: the HTTP status and the one item of
// the error payload that explains it.
#pragma once

#include <optional>
#include <string>

#include "models/tgerror.h"
#include "sdk/common/errors/error.h"

namespace tgsim {

// Carries a refusal from where it is found to Service::Fail, which recognises it by type and sends
// its status and payload. It offers no setters, and Payload builds a new object on each call.
class ServiceError : public sdk::errors::Error {
 public:
  // target names the one input at fault and is left out when there is none, as in NotFound and
  // Conflict.
  ServiceError(int status, std::string code, std::string message,
               std::optional<models::TgerrorErrorsItems0Target> target = std::nullopt)
      : status_(status),
        code_(std::move(code)),
        message_(std::move(message)),
        target_(std::move(target)) {}

  std::string Text() const override { return message_; }
  int Status() const { return status_; }
  const std::string& Code() const { return code_; }

  // The error payload with this refusal as its only item.
  models::Tgerror Payload(const std::string& trace, const std::string& more_info_base) const {
    models::TgerrorErrorsItems0 item;
    item.Code = code_;
    item.Message = message_;
    item.MoreInfo = more_info_base + "#" + code_;
    item.Target = target_;
    models::Tgerror payload;
    // Errors is an optional list, so it must be created before push_back can reach into it.
    payload.Errors.emplace();
    payload.Errors->push_back(std::move(item));
    payload.Trace = trace;
    return payload;
  }

 private:
  int status_;
  std::string code_;
  std::string message_;
  std::optional<models::TgerrorErrorsItems0Target> target_;
};

// target_type is "field" for a body member; ParseLimit and the store's BadStart pass "parameter"
// for a query value.
inline sdk::errors::Err BadRequest(std::string message, std::string target_name,
                                   std::string target_type = "field") {
  return sdk::errors::Make<ServiceError>(
      400, "bad_request", std::move(message),
      models::TgerrorErrorsItems0Target{std::move(target_name), std::move(target_type)});
}

inline sdk::errors::Err NotFound(std::string message) {
  return sdk::errors::Make<ServiceError>(404, "not_found", std::move(message));
}

inline sdk::errors::Err Conflict(std::string message) {
  return sdk::errors::Make<ServiceError>(409, "conflict", std::move(message));
}

}  // namespace tgsim
