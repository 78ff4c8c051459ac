// The service's error payload. Both the payload and its items are errors
// themselves; their text is what the user reads when the service refuses a
// request.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/decode.h"
#include "models/validation.h"
#include "sdk/common/errors/error.h"
#include "sdk/common/json/writer.h"

namespace models {

struct TgerrorErrorsItems0Target {
  std::string Name;
  std::string Type;

  errors::Err Validate(const Formats& formats) const;
  json::Value ToJSON() const;
  std::string MarshalBinary() const;
  errors::Err UnmarshalBinary(std::string_view data);
  errors::Err Read(const decode::Node& node, std::string_view where);
};

struct TgerrorErrorsItems0 : errors::Error {
  std::string Code;
  std::string Message;
  std::string MoreInfo;
  std::optional<TgerrorErrorsItems0Target> Target;

  // The code, message, target and more-info lines that are set, joined by line breaks.
  std::string Text() const override;
  std::string Error() const { return Text(); }

  errors::Err Validate(const Formats& formats) const;
  json::Value ToJSON() const;
  std::string MarshalBinary() const;
  errors::Err UnmarshalBinary(std::string_view data);
  errors::Err Read(const decode::Node& node, std::string_view where);
};

struct Tgerror : errors::Error {
  // Absent (written as null) or a list whose items may be absent.
  std::optional<std::vector<std::optional<TgerrorErrorsItems0>>> Errors;
  std::string Trace;

  // Each item's text and a line break, then "Trace ID: " with the trace and a line break.
  std::string Text() const override;
  std::string Error() const { return Text(); }

  errors::Err Validate(const Formats& formats) const;
  json::Value ToJSON() const;
  std::string MarshalBinary() const;
  errors::Err UnmarshalBinary(std::string_view data);
  errors::Err Read(const decode::Node& node, std::string_view where);
};

}  // namespace models
