// Helpers shared by every command: flag getters, page tokens, dates, the
// API's base URL.
#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "models/date_time.h"
#include "plugin/cli/app.h"
#include "sdk/common/errors/error.h"
#include "sdk/common/json/writer.h"
#include "sdk/halvex/terminal/ui.h"
#include "sdk/plugin_runtime/plugin_context.h"

namespace plugin::utils {

// The "start" token of a next-page link's href, or "" when there is none.
std::string GetNext(const std::optional<std::string>& next_href);

// A creation time as the user reads it: "-" for the zero of Unix time, the
// time in the machine's zone for a UTC date-time, anything else in its
// written form.
std::string HumanizeDate(const models::DateTime& the_date);
// HumanizeDate(the_date) appended to out.
void AppendHumanizedDate(std::string& out, const models::DateTime& the_date);

std::string Booltoa(bool value);  // "yes" or "no"

// Prints FAILED and the message (then an empty line) on standard output and
// returns the exit error that ends the command with status 1. Text from
// outside in the message must have passed through sdk::terminal::Printable.
sdk::errors::Err FailWithError(const std::string& message, sdk::terminal::UI& ui);

// FailWithError with the error's text (control characters shown as
// escapes), or with the time-out message when the HTTP client's overall
// time-out ran out.
sdk::errors::Err FailGotError(const sdk::errors::Err& err, sdk::terminal::UI& ui);

// The data as JSON indented by four blanks, without a line break after it.
void WriteJSON(const sdk::json::Value& data, sdk::terminal::UI& ui);

// The template values that every progress message shares: AccountName and
// Username in the entity colour.
nlohmann::json WhoData(sdk::plugin_runtime::PluginContext& context);

// The start tokens of one listing. A service that hands out a token twice
// would make the listing loop forever; Repeats tells the command to stop.
class PageTokens {
 public:
  // True when token was already seen in this listing; remembers it.
  bool Repeats(const std::string& token);

 private:
  std::unordered_set<std::string> seen_;
};

// The failure of a listing whose service repeated a page token.
sdk::errors::Err FailRepeatedToken(const std::string& token, sdk::terminal::UI& ui);

// The failure of a listing stopped after pages answers of bytes in all, past
// what one listing takes in (paging.h).
sdk::errors::Err FailListingTooLarge(std::size_t pages, std::size_t bytes, sdk::terminal::UI& ui);

// One line of trace: the format with a line break, expanded printf-style.
void Logf(const char* format, const std::string& value);

// True when --output was given, whatever its value.
bool GetOutputJSON(const cli::Context& context);

// The base URL of the transit gateway API: NIMBO_TG_API_ENDPOINT when set,
// else the public host, followed by "/v1".
std::string GetEndpoint();

inline constexpr const char* kDefaultEndpointHost = "transit.cloud.quarrix.com";

// A flag's text when it was given (also empty); the missing-flag usage error
// of its name when not.
sdk::errors::Result<std::string> GetFlag(const cli::Context& context, const std::string& name);
sdk::errors::Result<std::string> GetName(const cli::Context& context);
sdk::errors::Result<std::string> GetLocation(const cli::Context& context);
sdk::errors::Result<std::string> GetResourceGroupID(const cli::Context& context);
sdk::errors::Result<std::string> GetNetworkId(const cli::Context& context);
sdk::errors::Result<std::string> GetNetworkType(const cli::Context& context);
// --global read as a boolean word; any other text is a usage error, so that
// "--global yes" never quietly means false.
sdk::errors::Result<bool> GetGlobal(const cli::Context& context);

}  // namespace plugin::utils
