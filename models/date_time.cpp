/*
 * Parses date-time text into an instant plus zone offset and writes it back with milliseconds.
 * Parsing tries the fixed UTC layout first and falls back to a scanner that also takes offsets, a
 * missing zone and a comma before the fraction. Both paths range-check the fields, turn the date
 * into a day count and store UTC seconds through FromUnix. Writing adds the offset again and
 * splits the sum into days and time of day.
 */
#include "models/date_time.h"

#include <cstring>

#include "sdk/common/strconv/strconv.h"

namespace models {
namespace {

using sdk::strconv::PutPadded;

// Days from 1970-01-01 to the given proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so a leap day is the last day of its year and shifts no later
  // month.
  y -= m <= 2;
  // Rounds down for negative years too, which keeps yoe within 0 to 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year: 1 March gives 0, 1 January gives (153 * 10 + 2) / 5 = 306.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days; 719468 is the count from 0000-03-01 to 1970-01-01, which
  // therefore gives 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// The inverse of DaysFromCivil, through the same March-based eras.
Civil CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365. On the last day of an era, 146096, this is
  // (146096 - 100 + 4 - 1) / 365 = 399, not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the next civil year, so one is added back.
  return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

bool IsLeap(std::int64_t y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m must be 1 to 12, as it indexes the table; the parsers test the month before they call this.
unsigned DaysIn(std::int64_t y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Rounds towards minus infinity, where / rounds towards zero: one second before the epoch, -1 /
// 86400, must be day -1, not day 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// A small cursor over the text being parsed.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}
  // Reads exactly n digits. On failure neither the position nor out changes.
  bool Digits(std::size_t n, int& out) {
    if (text_.size() - pos_ < n) return false;
    int value = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const char c = text_[pos_ + i];
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    pos_ += n;
    out = value;
    return true;
  }
  bool Literal(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool Peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
  bool PeekDigit(std::size_t ahead) const {
    return pos_ + ahead < text_.size() && text_[pos_ + ahead] >= '0' && text_[pos_ + ahead] <= '9';
  }
  bool AtEnd() const { return pos_ == text_.size(); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

struct Parsed {
  DateTime value;
  bool has_zone = false;
};

// The digits of text from at, count of them, as a number; -1 when one is
// no digit.
int DigitsAt(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    // A character below '0' wraps to a large unsigned number, so one comparison rejects both sides
    // of the digit range.
    const auto digit = static_cast<unsigned>(text[i] - '0');
    if (digit > 9) return -1;
    value = value * 10 + static_cast<int>(digit);
  }
  return value;
}

// The form the service writes, YYYY-MM-DDTHH:MM:SS, a fraction of one to
// nine digits or none, then Z, read in one go; false for anything else,
// which ParseParts then reads (to the same result where this one reads).
bool ParseUTC(std::string_view text, Parsed& out) {
  // The size is tested first because the fixed indexes after it rely on it: 20 characters without
  // a fraction, 30 with nine digits.
  if (text.size() < 20 || text.size() > 30 || text.back() != 'Z' || text[4] != '-' ||
      text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') {
    return false;
  }
  const int year = DigitsAt(text, 0, 4);
  const int month = DigitsAt(text, 5, 2);
  const int day = DigitsAt(text, 8, 2);
  const int hour = DigitsAt(text, 11, 2);
  const int minute = DigitsAt(text, 14, 2);
  const int second = DigitsAt(text, 17, 2);
  if (year < 0 || month < 1 || month > 12 || day < 1 ||
      static_cast<unsigned>(day) > DaysIn(year, static_cast<unsigned>(month)) || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return false;
  }
  std::int32_t nanos = 0;
  if (text.size() > 20) {
    const std::size_t digits = text.size() - 21;
    if (text[19] != '.' || digits == 0) return false;
    const int fraction = DigitsAt(text, 20, digits);
    if (fraction < 0) return false;
    nanos = fraction;
    // Scales the fraction to nanoseconds: ".25" is read as 25 and multiplied by ten seven times,
    // giving 250000000.
    for (std::size_t i = digits; i < 9; ++i) nanos *= 10;
  } else if (text[19] != 'Z') {
    return false;
  }
  const std::int64_t local =
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
      hour * 3600 + minute * 60 + second;
  out.value = DateTime::FromUnix(local, nanos, 0);
  out.has_zone = true;
  return true;
}

bool ParseParts(std::string_view text, Parsed& out) {
  if (ParseUTC(text, out)) return true;
  Scanner s(text);
  int year, month, day, hour, minute, second;
  if (!s.Digits(4, year) || !s.Literal('-') || !s.Digits(2, month) || !s.Literal('-') ||
      !s.Digits(2, day) || !s.Literal('T') || !s.Digits(2, hour) || !s.Literal(':') ||
      !s.Digits(2, minute) || !s.Literal(':') || !s.Digits(2, second)) {
    return false;
  }
  if (month < 1 || month > 12 || day < 1 ||
      static_cast<unsigned>(day) > DaysIn(year, static_cast<unsigned>(month)) || hour > 23 ||
      minute > 59 || second > 59) {
    return false;
  }
  std::int32_t nanos = 0;
  // A separator without a digit after it is not consumed, so the text then fails at the zone or
  // the end check.
  if ((s.Peek('.') || s.Peek(',')) && s.PeekDigit(1)) {
    s.Literal(s.Peek('.') ? '.' : ',');
    // Digits past the ninth are dropped.
    int scale = 100000000;
    int digit;
    // After nine digits scale has been divided down to 0, so further digits are consumed but add
    // nothing.
    while (s.Digits(1, digit)) {
      nanos += digit * scale;
      scale /= 10;
    }
  }
  std::int32_t offset = 0;
  bool has_zone = false;
  if (s.Literal('Z')) {
    has_zone = true;
  } else if (s.Peek('+') || s.Peek('-')) {
    // Either branch consumes the sign. "-05:30" gives -(5 * 3600 + 30 * 60) = -19800.
    const int sign = s.Literal('+') ? 1 : (s.Literal('-'), -1);
    int oh, om;
    if (!s.Digits(2, oh) || !s.Literal(':') || !s.Digits(2, om) || oh > 23 || om > 59) {
      return false;
    }
    offset = sign * (oh * 3600 + om * 60);
    has_zone = true;
  }
  if (!s.AtEnd()) return false;
  const std::int64_t local =
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
      hour * 3600 + minute * 60 + second;
  // The text holds local time, so the offset is subtracted: 03:00+02:00 is stored as 01:00 UTC,
  // with 7200 kept for writing.
  out.value = DateTime::FromUnix(local - offset, nanos, offset);
  out.has_zone = has_zone;
  return true;
}

}  // namespace

DateTime DateTime::FromUnix(std::int64_t seconds, std::int32_t nanos, std::int32_t offset_seconds) {
  DateTime t;
  // Carries whole seconds out of nanos so that nanos_ stays within 0 to 999999999: 5 seconds and
  // -1 nanos become 4 seconds and 999999999.
  t.seconds_ = seconds + FloorDiv(nanos, 1000000000);
  t.nanos_ = static_cast<std::int32_t>(nanos - FloorDiv(nanos, 1000000000) * 1000000000);
  t.offset_ = offset_seconds;
  return t;
}

sdk::errors::Result<DateTime> DateTime::Parse(std::string_view text) {
  if (text.empty()) return {FromUnix(0), nullptr};
  Parsed parsed;
  if (!ParseParts(text, parsed)) {
    return {DateTime(), sdk::errors::New("parsing time \"" + std::string(text) +
                                         "\": not an RFC 3339 date-time")};
  }
  return {parsed.value, nullptr};
}

bool DateTime::ParseServiceForm(std::string_view text, DateTime& out) {
  Parsed parsed;
  if (!ParseUTC(text, parsed)) return false;
  out = parsed.value;
  return true;
}

// text must be one that ParseServiceForm accepted, since nothing is checked again here.
std::string_view DateTime::WriteServiceForm(std::string_view text, char* buffer) {
  // The date and time of day as they stand (in UTC, their ranges checked),
  // then the fraction cut or padded to milliseconds.
  std::memcpy(buffer, text.data(), 19);
  buffer[19] = '.';
  const std::size_t digits = text.size() > 20 ? text.size() - 21 : 0;
  // Zeros go in first and up to three digits over them: ".5" gives 500, ".123456" gives 123, no
  // fraction leaves 000.
  std::memcpy(buffer + 20, "000", 3);
  std::memcpy(buffer + 20, text.data() + 20, digits < 3 ? digits : 3);
  buffer[23] = 'Z';
  return std::string_view(buffer, 24);
}

bool DateTime::IsRFC3339(std::string_view text) {
  Parsed parsed;
  return ParseParts(text, parsed) && parsed.has_zone;
}

std::string DateTime::String() const {
  char buffer[kMaxWritten];
  return std::string(Write(buffer));
}

std::string_view DateTime::Write(char* buffer) const {
  // Floor division keeps rest within 0 to 86399 before the epoch as well: local -1 is day -1 with
  // rest 86399, 1969-12-31 at 23:59:59.
  const std::int64_t local = seconds_ + offset_;
  const std::int64_t days = FloorDiv(local, 86400);
  const auto rest = static_cast<unsigned>(local - days * 86400);
  const Civil c = CivilFromDays(days);
  char* at = buffer;
  if (c.year < 0) *at++ = '-';
  at = PutPadded(at, static_cast<std::uint64_t>(c.year < 0 ? -c.year : c.year), 4);
  *at++ = '-';
  at = PutPadded(at, c.month, 2);
  *at++ = '-';
  at = PutPadded(at, c.day, 2);
  *at++ = 'T';
  at = PutPadded(at, rest / 3600, 2);
  *at++ = ':';
  at = PutPadded(at, rest / 60 % 60, 2);
  *at++ = ':';
  at = PutPadded(at, rest % 60, 2);
  *at++ = '.';
  // Cuts, never rounds, so a fraction cannot carry into the seconds already written.
  at = PutPadded(at, static_cast<std::uint64_t>(nanos_ / 1000000), 3);
  if (offset_ == 0) {
    *at++ = 'Z';
  } else {
    const int abs = offset_ < 0 ? -offset_ : offset_;
    *at++ = offset_ < 0 ? '-' : '+';
    at = PutPadded(at, static_cast<std::uint64_t>(abs / 3600), 2);
    *at++ = ':';
    at = PutPadded(at, static_cast<std::uint64_t>(abs / 60 % 60), 2);
  }
  // The view points into the caller's buffer and is valid only as long as that is.
  return std::string_view(buffer, static_cast<std::size_t>(at - buffer));
}

}  // namespace models
