#include "plugin/utils/utils.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string_view>

#include "plugin/tgerrors/errors.h"
#include "plugin/tgi18n/i18n.h"
#include "sdk/common/constants/constants.h"
#include "sdk/common/fmt/fmt.h"
#include "sdk/common/strconv/strconv.h"
#include "sdk/common/system_services/system_services.h"
#include "sdk/halvex/http/url.h"
#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/terminal/printable.h"
#include "sdk/halvex/trace/trace.h"

namespace plugin::utils {

std::string GetNext(const std::optional<std::string>& next_href) {
  if (!next_href) return "";
  std::string_view href = *next_href;
  href = href.substr(0, href.find('#'));
  auto question = href.find('?');
  if (question == std::string_view::npos) return "";
  auto values = sdk::http::ParseQuery(href.substr(question + 1));
  auto start = values.find("start");
  return start == values.end() || start->second.empty() ? "" : start->second.front();
}

namespace {

// The count ASCII digits at text[pos] as a number; false when they are not.
bool ReadDigits(std::string_view text, std::size_t pos, std::size_t count, int& value) {
  if (pos + count > text.size()) return false;
  value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

struct UTCTime {
  int year, month, day, hour, minute, second;
  std::string_view fraction;  // 1 to 9 digits, or empty
};

// Reads exactly "YYYY-MM-DDThh:mm:ss[.f]Z" with 1 to 9 fraction digits and
// each field in its range.
std::optional<UTCTime> ParseUTC(std::string_view text) {
  UTCTime t{};
  if (text.size() < 20 || !ReadDigits(text, 0, 4, t.year) || text[4] != '-' ||
      !ReadDigits(text, 5, 2, t.month) || text[7] != '-' || !ReadDigits(text, 8, 2, t.day) ||
      text[10] != 'T' || !ReadDigits(text, 11, 2, t.hour) || text[13] != ':' ||
      !ReadDigits(text, 14, 2, t.minute) || text[16] != ':' || !ReadDigits(text, 17, 2, t.second)) {
    return std::nullopt;
  }
  std::string_view rest = text.substr(19);
  if (!rest.empty() && rest.front() == '.') {
    std::size_t digits = 0;
    while (digits + 1 < rest.size() && rest[digits + 1] >= '0' && rest[digits + 1] <= '9') ++digits;
    if (digits < 1 || digits > 9) return std::nullopt;
    t.fraction = rest.substr(1, digits);
    rest.remove_prefix(1 + digits);
  }
  if (rest != "Z" || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 ||
      t.minute > 59 || t.second > 59) {
    return std::nullopt;
  }
  return t;
}

}  // namespace

std::string HumanizeDate(const std::string& the_date) {
  if (the_date == "1970-01-01T00:00:00.000Z") return "-";
  const std::optional<UTCTime> parsed = ParseUTC(the_date);
  if (!parsed) {
    Logf("returning as usual %s", "parsing time \"" + the_date + "\": not a UTC date-time");
    return the_date;
  }
  const auto [year, month, day, hour, minute, second, digits] = *parsed;
  std::string fraction(digits);
  std::tm utc{};
  utc.tm_year = year - 1900;
  utc.tm_mon = month - 1;
  utc.tm_mday = day;
  utc.tm_hour = hour;
  utc.tm_min = minute;
  utc.tm_sec = second;
  const auto converted = sdk::system_services::ToLocalTime(sdk::system_services::FromUTC(utc));
  if (!converted) return the_date;
  const std::tm& local = converted->fields;

  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  long offset = converted->offset_seconds;
  char sign = offset < 0 ? '-' : '+';
  offset = std::labs(offset) / 60;
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  char zone[48];
  std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", sign, offset / 60, offset % 60);
  return std::string(text) + (fraction.empty() ? "" : "." + fraction) + zone;
}

std::string Booltoa(bool value) {
  return value ? "yes" : "no";
}

sdk::errors::Err FailWithError(const std::string& message, sdk::terminal::UI& ui) {
  sdk::trace::Logger->Println(tgi18n::T("Failing with error: "), message);
  ui.Say(sdk::terminal::FailureColor(tgi18n::T("FAILED")));
  ui.Say(message + "\n");
  return cli::NewExitError("", 1);
}

sdk::errors::Err FailGotError(const sdk::errors::Err& err, sdk::terminal::UI& ui) {
  if (sdk::errors::TextOf(err) == "context deadline exceeded") {
    return FailWithError(tgi18n::T("Timed out trying to connect to Quarrix Cloud TG services."),
                         ui);
  }
  // The error may quote the service's texts (messages, trace ids).
  return FailWithError(sdk::terminal::Printable(sdk::errors::TextOf(err)), ui);
}

nlohmann::json WhoData(sdk::plugin_runtime::PluginContext& context) {
  return {
      {"AccountName",
       sdk::terminal::EntityNameColor(sdk::terminal::Printable(context.CurrentAccount().Name))},
      {"Username", sdk::terminal::EntityNameColor(sdk::terminal::Printable(context.UserEmail()))}};
}

bool PageTokens::Repeats(const std::string& token) {
  for (const auto& seen : seen_) {
    if (seen == token) return true;
  }
  seen_.push_back(token);
  return false;
}

sdk::errors::Err FailRepeatedToken(const std::string& token, sdk::terminal::UI& ui) {
  return FailWithError(
      sdk::fmt::Sprintf(tgi18n::T("The service returned the page token '%s' twice; the listing was "
                                  "stopped to avoid an endless loop."),
                        sdk::terminal::Printable(token)),
      ui);
}

void WriteJSON(const sdk::json::Value& data, sdk::terminal::UI& ui) {
  ui.Writer() << sdk::json::Encode(data, 4);
  ui.Writer().flush();
}

void Logf(const char* format, const std::string& value) {
  sdk::trace::Logger->Printf((std::string(format) + "\n").c_str(), value.c_str());
}

bool GetOutputJSON(const cli::Context& context) {
  return context.IsSet("output");
}

std::string GetEndpoint() {
  std::string base = sdk::constants::EnvTGAPIEndpoint.Get();
  if (base.empty()) base = kDefaultEndpointHost;
  return base + "/v1";
}

sdk::errors::Result<std::string> GetFlag(const cli::Context& context, const std::string& name) {
  if (!context.IsSet(name)) return {"", tgerrors::NewMissingFlagError(name)};
  return {context.String(name), nullptr};
}

sdk::errors::Result<std::string> GetName(const cli::Context& c) {
  return GetFlag(c, "name");
}
sdk::errors::Result<std::string> GetLocation(const cli::Context& c) {
  return GetFlag(c, "location");
}
sdk::errors::Result<std::string> GetResourceGroupID(const cli::Context& c) {
  return GetFlag(c, "resource_group_id");
}
sdk::errors::Result<std::string> GetNetworkId(const cli::Context& c) {
  return GetFlag(c, "network_id");
}
sdk::errors::Result<std::string> GetNetworkType(const cli::Context& c) {
  return GetFlag(c, "network_type");
}

sdk::errors::Result<bool> GetGlobal(const cli::Context& context) {
  auto text = GetFlag(context, "global");
  if (!text.ok()) return {false, text.err};
  auto value = sdk::strconv::ParseBool(text.value);
  if (!value) return {false, tgerrors::NewInvalidFlagValueError("global", text.value)};
  return {*value, nullptr};
}

}  // namespace plugin::utils
