// The service's date-time: a point in time together with the zone offset it
// was given in. Written with exactly three fraction digits (milliseconds) and
// the offset (Z for UTC), for example 2020-01-02T03:04:05.000Z.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/common/errors/error.h"

namespace models {

class DateTime {
 public:
  // Seconds from 0001-01-01T00:00:00Z to the Unix epoch, negated.
  static constexpr std::int64_t kZeroUnixSeconds = -62135596800;

  // The zero instant, 0001-01-01T00:00:00Z: a date-time that was never set.
  DateTime() = default;

  // seconds since the Unix epoch plus nanos, shown in the zone offset_seconds east of UTC.
  static DateTime FromUnix(std::int64_t seconds, std::int32_t nanos = 0,
                           std::int32_t offset_seconds = 0);

  // Reads an RFC 3339 date-time with or without a fraction of a second, or a
  // date-time without zone offset (taken as UTC). The empty text is the Unix
  // epoch. Anything else is an error.
  static sdk::errors::Result<DateTime> Parse(std::string_view text);

  // True when text is a full RFC 3339 date-time (zone offset required).
  static bool IsRFC3339(std::string_view text);

  // Reads text into out as Parse reads it when it is in the form the
  // service writes (YYYY-MM-DDTHH:MM:SS, a fraction of one to nine digits
  // or none, Z); false for any other text, which Parse may still read.
  static bool ParseServiceForm(std::string_view text, DateTime& out);
  // What Write gives for the date-time ParseServiceForm read from text,
  // made from the text alone, into buffer (kMaxWritten bytes).
  static std::string_view WriteServiceForm(std::string_view text, char* buffer);

  // The written form.
  std::string String() const;
  // The same, written into buffer, which holds kMaxWritten bytes.
  static constexpr std::size_t kMaxWritten = 48;
  std::string_view Write(char* buffer) const;

  // The instants a four-digit year can write: 0000-01-01T00:00:00Z to
  // 9999-12-31T23:59:59Z.
  static constexpr std::int64_t kFirstFourDigitSecond = -62167219200;
  static constexpr std::int64_t kLastFourDigitSecond = 253402300799;

  std::int64_t UnixSeconds() const { return seconds_; }
  std::int32_t Nanos() const { return nanos_; }
  std::int32_t OffsetSeconds() const { return offset_; }
  bool IsZero() const { return seconds_ == kZeroUnixSeconds && nanos_ == 0; }

  bool operator==(const DateTime&) const = default;

 private:
  std::int64_t seconds_ = kZeroUnixSeconds;
  std::int32_t nanos_ = 0;
  std::int32_t offset_ = 0;
};

}  // namespace models
