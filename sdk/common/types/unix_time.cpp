#include "sdk/common/types/unix_time.h"

#include "sdk/common/json/fields.h"

namespace sdk::types {

UnixTime UnixTime::FromSeconds(std::int64_t seconds) {
  return UnixTime(TimePoint(std::chrono::seconds(seconds)));
}

std::int64_t UnixTime::Seconds() const {
  // The zero point is the first instant of year 1, as the host's tools see it.
  if (IsZero()) return -62135596800;
  auto since = time_.time_since_epoch();
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  // Round toward the past, as a whole-seconds clock would show it.
  if (seconds > since) seconds -= std::chrono::seconds(1);
  return seconds.count();
}

json::Value UnixTime::ToJSON() const {
  return Seconds();
}

errors::Result<UnixTime> UnixTime::FromJSON(const json::Value& value) {
  std::int64_t seconds = 0;
  // Seconds whose nanoseconds still fit the clock: some 292 years each way.
  if (auto err = json::ReadInt(value, "UnixTime", 64, &seconds)) return {{}, err};
  constexpr std::int64_t kLimit = 9'000'000'000LL;
  if (seconds > kLimit || seconds < -kLimit) {
    return {{}, errors::New("UnixTime: " + std::to_string(seconds) + " is out of range")};
  }
  return {FromSeconds(seconds), nullptr};
}

}  // namespace sdk::types
