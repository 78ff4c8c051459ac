#include "plugin/utils/utils.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string_view>

#include "plugin/tgerrors/errors.h"
#include "plugin/tgi18n/i18n.h"
#include "plugin/utils/paging.h"
#include "sdk/common/fmt/fmt.h"
#include "sdk/common/strconv/strconv.h"
#include "sdk/common/system_services/system_services.h"
#include "sdk/halvex/env.h"
#include "sdk/halvex/http/http.h"
#include "sdk/halvex/http/url.h"
#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/terminal/printable.h"
#include "sdk/halvex/trace/trace.h"

namespace plugin::utils {

// An empty result ends the listing, and it stands for no link, no query and no start value alike.
// The fragment is cut off first, so that it cannot end up in the token:
// /v1/gateways?limit=50&start=abc#top gives abc. When start occurs more than once, the first value
// counts.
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

// The two digits of a value from 0 to 99 at p.
void PutTwoDigits(char* p, int value) {
  p[0] = static_cast<char>('0' + value / 10);
  p[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

void AppendHumanizedDate(std::string& out, const models::DateTime& the_date) {
  const std::int64_t seconds = the_date.UnixSeconds();
  // The Unix epoch in UTC stands for a date that is not set. Fractions below a millisecond are
  // ignored here, as they would not be shown either.
  if (the_date.OffsetSeconds() == 0 && seconds == 0 && the_date.Nanos() < 1000000) {
    out += '-';
    return;
  }
  // Only a UTC date-time with a four-digit year is shown in the machine's zone.
  if (the_date.OffsetSeconds() != 0 || seconds < models::DateTime::kFirstFourDigitSecond ||
      seconds > models::DateTime::kLastFourDigitSecond) {
    const std::string written = the_date.String();
    // Only the log hears of this; the reader gets the date as DateTime writes it, and the command
    // goes on.
    Logf("returning as usual %s", "parsing time \"" + written + "\": not a UTC date-time");
    out += written;
    return;
  }
  const auto converted = sdk::system_services::ToLocalTime(seconds);
  if (!converted) {
    out += the_date.String();
    return;
  }
  const std::tm& local = converted->fields;
  // Written digit by digit into one piece (the calendar's fields each from
  // 0 to 99, the milliseconds from 0 to 999): a listing's table shows a date
  // per record.
  sdk::strconv::AppendPadded(out, local.tm_year + 1900LL, 4);
  // A template whose separators stay in place while the digits are put at fixed positions: the
  // month at 1, the day at 4, the hour at 7, the minute at 10, the second at 13 and the
  // milliseconds at 16.
  char text[] = "-MM-DDTHH:MM:SS.mmm";
  PutTwoDigits(text + 1, local.tm_mon + 1);
  PutTwoDigits(text + 4, local.tm_mday);
  PutTwoDigits(text + 7, local.tm_hour);
  PutTwoDigits(text + 10, local.tm_min);
  PutTwoDigits(text + 13, local.tm_sec);
  // The milliseconds without their trailing zeros, and no point for none.
  const int millis = the_date.Nanos() / 1000000;
  text[16] = static_cast<char>('0' + millis / 100);
  PutTwoDigits(text + 17, millis % 100);
  // Leaves out the closing null. With 120 ms the text ends in .12; with none, .000 shrinks to the
  // point, which goes too. The point also stops the loop, so seconds of 00 or 30 keep their zeros.
  std::size_t size = sizeof text - 1;
  while (text[size - 1] == '0') --size;
  if (text[size - 1] == '.') --size;
  out.append(text, size);
  // The sign is written apart, so the division works on the absolute value: -12600 seconds are 210
  // minutes, written as -03:30.
  const long offset = std::labs(converted->offset_seconds) / 60;
  out += converted->offset_seconds < 0 ? '-' : '+';
  sdk::strconv::AppendPadded(out, offset / 60, 2);
  char minutes[] = ":MM";
  PutTwoDigits(minutes + 1, static_cast<int>(offset % 60));
  out.append(minutes, sizeof minutes - 1);
}

std::string HumanizeDate(const models::DateTime& the_date) {
  std::string text;
  AppendHumanizedDate(text, the_date);
  return text;
}

std::string Booltoa(bool value) {
  return value ? "yes" : "no";
}

// The returned error has status 1 and no text, because the message is already printed. The message
// is printed as it comes, so callers first pass texts from the service through MakePrintable or
// Printable.
sdk::errors::Err FailWithError(const std::string& message, sdk::terminal::UI& ui) {
  sdk::trace::Logger->Println(tgi18n::T("Failing with error: "), message);
  ui.Say(sdk::terminal::FailureColor(tgi18n::T("FAILED")));
  // The message and an empty line, without a copy of the message: it may
  // be as large as an answer.
  ui.Say(message);
  ui.Say("");
  return cli::NewExitError("", 1);
}

sdk::errors::Err FailGotError(const sdk::errors::Err& err, sdk::terminal::UI& ui) {
  if (sdk::errors::TextOf(err) == sdk::http::kDeadlineExceededText) {
    return FailWithError(tgi18n::T("Timed out trying to connect to Quarrix Cloud TG services."),
                         ui);
  }
  // The error may quote the service's texts (messages, trace ids).
  const std::string message = sdk::terminal::MakePrintable(sdk::errors::TextOf(err));
  return FailWithError(message, ui);
}

// The names are made printable first and coloured second, so that the colour codes themselves do
// not pass through Printable.
nlohmann::json WhoData(sdk::plugin_runtime::PluginContext& context) {
  return {
      {"AccountName",
       sdk::terminal::EntityNameColor(sdk::terminal::Printable(context.CurrentAccount().Name))},
      {"Username", sdk::terminal::EntityNameColor(sdk::terminal::Printable(context.UserEmail()))}};
}

// Asking also records the token, so ask once per page. Earlier tokens are all remembered: in the
// order a, b, a the third call returns true, which catches longer cycles too.
bool PageTokens::Repeats(const std::string& token) {
  return !seen_.insert(token).second;
}

sdk::errors::Err FailRepeatedToken(const std::string& token, sdk::terminal::UI& ui) {
  return FailWithError(
      sdk::fmt::Sprintf(tgi18n::T("The service returned the page token '%s' twice; the listing was "
                                  "stopped to avoid an endless loop."),
                        sdk::terminal::Printable(token)),
      ui);
}

// CollectPages comes here when the bytes exceed their cap, or when the last allowed page still has
// a next link; a listing of exactly 10000 pages that ends there succeeds.
sdk::errors::Err FailListingTooLarge(std::size_t pages, std::size_t bytes, sdk::terminal::UI& ui) {
  return FailWithError(
      sdk::fmt::Sprintf(tgi18n::T("The listing was stopped after %d pages of %d bytes: one listing "
                                  "takes in at most %d pages and %d bytes."),
                        pages, bytes, kMaxListingPages, kMaxListingBytes),
      ui);
}

// Holds the whole encoded text at once, so long listings go through WriteJSONList, which writes in
// pieces.
void WriteJSON(const sdk::json::Value& data, sdk::terminal::UI& ui) {
  ui.Writer() << sdk::json::Encode(data, 4);
  ui.Writer().flush();
}

// The format goes to Printf with a single string, so it must hold exactly one %s and no other
// conversion. The line break is added here.
void Logf(const char* format, const std::string& value) {
  sdk::trace::Logger->Printf((std::string(format) + "\n").c_str(), value.c_str());
}

// Only the presence of the flag counts here; its value is not looked at.
bool GetOutputJSON(const cli::Context& context) {
  return context.IsSet("output");
}

std::string GetEndpoint() {
  std::string base = sdk::halvex::EnvTGAPIEndpoint.Get();
  if (base.empty()) base = kDefaultEndpointHost;
  // The version path is appended as it is, so a base set from outside should not end in a slash.
  return base + "/v1";
}

sdk::errors::Result<std::string> GetFlag(const cli::Context& context, const std::string& name) {
  // Tests whether the flag was set, not whether it has content, so a flag set to an empty text
  // passes as an empty value.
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

// Fails in two ways, for a flag that is not set and for a value ParseBool cannot read. The false
// beside an error means nothing, so check ok() before using the value.
sdk::errors::Result<bool> GetGlobal(const cli::Context& context) {
  auto text = GetFlag(context, "global");
  if (!text.ok()) return {false, text.err};
  auto value = sdk::strconv::ParseBool(text.value);
  if (!value) return {false, tgerrors::NewInvalidFlagValueError("global", text.value)};
  return {*value, nullptr};
}

}  // namespace plugin::utils
