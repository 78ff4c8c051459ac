// A point in time whose JSON form is the whole seconds since the Unix epoch.
#pragma once

#include <chrono>
#include <cstdint>

#include "sdk/common/errors/error.h"
#include "sdk/common/json/writer.h"

namespace sdk::types {

class UnixTime {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  UnixTime() = default;  // the zero point: no time given (not the epoch)
  explicit UnixTime(TimePoint time) : time_(time) {}
  static UnixTime FromSeconds(std::int64_t seconds);

  TimePoint Time() const { return time_; }
  bool IsZero() const { return time_ == TimePoint::min(); }
  std::int64_t Seconds() const;

  // Whole seconds; a fraction of a second is dropped.
  json::Value ToJSON() const;
  // Only a JSON integer is a time; a number with a fraction or an exponent,
  // or any other kind, is an error.
  static errors::Result<UnixTime> FromJSON(const json::Value& value);

  friend bool operator==(const UnixTime&, const UnixTime&) = default;

 private:
  TimePoint time_ = TimePoint::min();
};

}  // namespace sdk::types
