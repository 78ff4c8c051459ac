/*
 * Checks single values against rules and gathers what fails. A rule in validate returns null or a
 * ValidationError built by Fail; a record adds these to a Failures, whose Result wraps them in one
 * CompositeError or gives null when there are none. Pattern rules share a cache of compiled
 * expressions that lasts as long as the process and is guarded by a mutex.
 */
#include "models/validation.h"

#include <re2/re2.h>
#include <algorithm>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "models/date_time.h"

namespace models {
namespace {

sdk::errors::Err Fail(std::string_view name, std::string_view in, std::string text) {
  return sdk::errors::Make<ValidationError>(std::string(name), std::string(in), std::move(text));
}

std::string Where(std::string_view name, std::string_view in) {
  return std::string(name) + " in " + std::string(in);
}

// Compiled patterns, kept for the life of the process.
const RE2& Compiled(std::string_view pattern) {
  static std::mutex mu;
  static std::map<std::string, std::unique_ptr<RE2>, std::less<>> cache;
  // The lock covers both lookup and compiling, so a pattern is compiled once even when threads ask
  // for it together. The reference returned outlives the lock because entries are never removed
  // and each RE2 has its own allocation.
  std::lock_guard<std::mutex> lock(mu);
  auto it = cache.find(pattern);
  if (it == cache.end()) {
    RE2::Options options;
    // A pattern that does not compile is not logged but is cached like the others; Pattern finds
    // out through ok().
    options.set_log_errors(false);
    it = cache
             .emplace(
                 std::string(pattern),
                 std::make_unique<RE2>(re2::StringPiece(pattern.data(), pattern.size()), options))
             .first;
  }
  return *it->second;
}

}  // namespace

std::string CompositeError::Text() const {
  if (failures_.empty()) return message_;
  std::string out = message_ + ":";
  for (const auto& f : failures_) out += "\n" + sdk::errors::TextOf(f);
  return out;
}

bool Formats::Validates(std::string_view name, std::string_view value) const {
  auto it = checks_.find(name);
  return it != checks_.end() && it->second(value);
}

const Formats& Formats::Default() {
  // Built on first use and const from then on, so a further format has to be added inside this
  // lambda.
  static const Formats formats = [] {
    Formats f;
    f.Add("date-time", [](std::string_view v) { return DateTime::IsRFC3339(v); });
    return f;
  }();
  return formats;
}

void Failures::Add(sdk::errors::Err err) {
  if (err) list_.push_back(std::move(err));
}

sdk::errors::Err Failures::Result() const {
  if (list_.empty()) return nullptr;
  // The list is copied, so more failures may be added and Result called again.
  return sdk::errors::Make<CompositeError>("validation failure list", list_);
}

namespace validate {

sdk::errors::Err Required(std::string_view name, std::string_view in, bool present) {
  if (present) return nullptr;
  return Fail(name, in, Where(name, in) + " is required");
}

sdk::errors::Err RequiredString(std::string_view name, std::string_view in,
                                std::string_view value) {
  // An empty string counts as missing, even if the member was there in the JSON.
  return Required(name, in, !value.empty());
}

sdk::errors::Err Pattern(std::string_view name, std::string_view in, std::string_view value,
                         std::string_view pattern) {
  const RE2& re = Compiled(pattern);
  // PartialMatch accepts a match anywhere in the value, so a pattern needs its own ^ and $ to bind
  // the whole of it. A pattern that did not compile fails every value.
  if (re.ok() && RE2::PartialMatch(re2::StringPiece(value.data(), value.size()), re)) {
    return nullptr;
  }
  return Fail(name, in, Where(name, in) + " should match '" + std::string(pattern) + "'");
}

sdk::errors::Err Link(std::string_view name, std::string_view in, std::string_view value) {
  const bool scheme = value.starts_with("http://") || value.starts_with("https://");
  // Bytes from 0x80 up fall outside this range whether char is signed or not, and go to the
  // pattern along with control characters. Line breaks must go there too, since "." in the pattern
  // does not match them.
  if (scheme &&
      std::all_of(value.begin(), value.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
    return nullptr;
  }
  return Pattern(name, in, value, kLinkPattern);
}

sdk::errors::Err Enum(std::string_view name, std::string_view in, std::string_view value,
                      const std::vector<std::string>& allowed) {
  for (const auto& a : allowed) {
    if (a == value) return nullptr;
  }
  // The allowed values are joined by spaces: "target.type in body should be one of [field
  // parameter header]".
  std::string list = "[";
  for (std::size_t i = 0; i < allowed.size(); ++i) list += (i ? " " : "") + allowed[i];
  list += "]";
  return Fail(name, in, Where(name, in) + " should be one of " + list);
}

sdk::errors::Err FormatOf(std::string_view name, std::string_view in, std::string_view format,
                          std::string_view value, const Formats& formats) {
  // A format nobody registered gets an error of its own, so that it is not mistaken for a bad
  // value.
  if (!formats.Contains(format)) {
    return Fail(name, in, std::string(format) + " is an invalid type name");
  }
  if (formats.Validates(format, value)) return nullptr;
  return Fail(name, in,
              Where(name, in) + " must be of type " + std::string(format) + ": \"" +
                  std::string(value) + "\"");
}

sdk::errors::Err MinimumInt(std::string_view name, std::string_view in, std::int64_t value,
                            std::int64_t min) {
  // The bound itself is allowed, here and in MaximumInt.
  if (value >= min) return nullptr;
  return Fail(name, in,
              Where(name, in) + " should be greater than or equal to " + std::to_string(min));
}

sdk::errors::Err MaximumInt(std::string_view name, std::string_view in, std::int64_t value,
                            std::int64_t max) {
  if (value <= max) return nullptr;
  return Fail(name, in,
              Where(name, in) + " should be less than or equal to " + std::to_string(max));
}

std::vector<std::string> EnumFromJSON(std::string_view json_list) {
  std::vector<std::string> out;
  // With exceptions off, text that is no JSON parses to a discarded value, which is not an array,
  // so the result is an empty list. Enum refuses every value against an empty list.
  const auto parsed = nlohmann::json::parse(json_list, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_array()) return out;
  for (const auto& v : parsed) {
    if (v.is_string()) out.push_back(v.get<std::string>());
  }
  return out;
}

}  // namespace validate
}  // namespace models
