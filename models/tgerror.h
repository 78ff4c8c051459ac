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

  sdk::errors::Err Validate(const Formats& formats) const;
  sdk::json::Value ToJSON() const;
  std::string MarshalBinary() const;
  sdk::errors::Err UnmarshalBinary(std::string_view data);
  sdk::errors::Err Read(const decode::Node& node, std::string_view where);
};

struct TgerrorErrorsItems0 : sdk::errors::Error {
  std::string Code;
  std::string Message;
  std::string MoreInfo;
  std::optional<TgerrorErrorsItems0Target> Target;

  // The code, message, target and more-info lines that are set, joined by line breaks.
  std::string Text() const override;
  std::string Error() const { return Text(); }

  sdk::errors::Err Validate(const Formats& formats) const;
  sdk::json::Value ToJSON() const;
  std::string MarshalBinary() const;
  sdk::errors::Err UnmarshalBinary(std::string_view data);
  sdk::errors::Err Read(const decode::Node& node, std::string_view where);
};

struct Tgerror : sdk::errors::Error {
  // Absent (written as null) or a list whose items may be absent.
  std::optional<std::vector<std::optional<TgerrorErrorsItems0>>> Errors;
  std::string Trace;

  // Each item's text and a line break, then "Trace ID: " with the trace and a line break.
  std::string Text() const override;
  std::string Error() const { return Text(); }
  // No item has a text and there is no trace: Text() is a bare "Trace ID: ".
  bool ShowsNothing() const;

  sdk::errors::Err Validate(const Formats& formats) const;
  sdk::json::Value ToJSON() const;
  std::string MarshalBinary() const;
  sdk::errors::Err UnmarshalBinary(std::string_view data);
  sdk::errors::Err Read(const decode::Node& node, std::string_view where);
};

}  // namespace models
