// Validation of the service's records: each rule that fails gives one
// ValidationError naming the member and where it was found ("body"); a record
// gathers its failures in one CompositeError, "validation failure list".
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/common/errors/error.h"

namespace models {

// One failed rule, for example "trace in body should match '^[-0-9a-zA-Z_]+$'".
class ValidationError : public sdk::errors::Error {
 public:
  ValidationError(std::string name, std::string in, std::string text)
      : name_(std::move(name)), in_(std::move(in)), text_(std::move(text)) {}
  std::string Text() const override { return text_; }
  const std::string& Name() const { return name_; }
  const std::string& In() const { return in_; }

 private:
  std::string name_;
  std::string in_;
  std::string text_;
};

// The failures of one record, in the order its rules were checked. A nested
// record's composite appears in its parent's list as one failure.
class CompositeError : public sdk::errors::Error {
 public:
  CompositeError(std::string message, std::vector<sdk::errors::Err> failures)
      : message_(std::move(message)), failures_(std::move(failures)) {}
  // The message, a colon, then each failure on a line of its own.
  std::string Text() const override;
  const std::string& Message() const { return message_; }
  const std::vector<sdk::errors::Err>& Failures() const { return failures_; }

 private:
  std::string message_;
  std::vector<sdk::errors::Err> failures_;
};

// The registry of named string formats ("date-time" among them).
class Formats {
 public:
  using Check = std::function<bool(std::string_view)>;
  void Add(std::string name, Check check) { checks_[std::move(name)] = std::move(check); }
  bool Contains(std::string_view name) const { return checks_.find(name) != checks_.end(); }
  // True when value has the named format; false for an unknown name.
  bool Validates(std::string_view name, std::string_view value) const;

  // The registry with the formats the records use.
  static const Formats& Default();

 private:
  std::map<std::string, Check, std::less<>> checks_;
};

// Collects the failures of one record.
class Failures {
 public:
  // Adds err when it is not null.
  void Add(sdk::errors::Err err);
  // Null when nothing failed, otherwise the "validation failure list".
  sdk::errors::Err Result() const;

 private:
  std::vector<sdk::errors::Err> list_;
};

namespace validate {

// Each returns null when the rule holds. in is where the member was found ("body").
sdk::errors::Err Required(std::string_view name, std::string_view in, bool present);
sdk::errors::Err RequiredString(std::string_view name, std::string_view in, std::string_view value);
sdk::errors::Err Pattern(std::string_view name, std::string_view in, std::string_view value,
                         std::string_view pattern);

// Pattern with kLinkPattern: an http or https link of printable ASCII is
// checked by hand, since it always matches; anything else by the pattern.
sdk::errors::Err Link(std::string_view name, std::string_view in, std::string_view value);
sdk::errors::Err Enum(std::string_view name, std::string_view in, std::string_view value,
                      const std::vector<std::string>& allowed);
sdk::errors::Err FormatOf(std::string_view name, std::string_view in, std::string_view format,
                          std::string_view value, const Formats& formats);
sdk::errors::Err MinimumInt(std::string_view name, std::string_view in, std::int64_t value,
                            std::int64_t min);
sdk::errors::Err MaximumInt(std::string_view name, std::string_view in, std::int64_t value,
                            std::int64_t max);

// A value list given as a JSON list of texts, read once by the caller.
std::vector<std::string> EnumFromJSON(std::string_view json_list);

}  // namespace validate

// Patterns shared by the records.
inline constexpr std::string_view kLinkPattern =
    R"(^http(s)?:\/\/([^\/?#]*)([^?#]*)(\?([^#]*))?(#(.*))?$)";

}  // namespace models
