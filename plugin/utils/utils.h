// Helpers shared by every command: flag getters, page tokens, dates, the
// API's base URL.
#pragma once

#include <optional>
#include <string>

#include "plugin/cli/app.h"
#include "sdk/common/errors/error.h"

namespace utils {

// The "start" token of a next-page link's href, or "" when there is none.
std::string GetNext(const std::optional<std::string>& next_href);

// A creation time as the user reads it: "-" for the zero of Unix time, the
// time in the machine's zone for a UTC date-time, anything else unchanged.
std::string HumanizeDate(const std::string& the_date);

std::string Booltoa(bool value);  // "yes" or "no"

// True when --output was given, whatever its value.
bool GetOutputJSON(const cli::Context& context);

// The base URL of the transit gateway API: NIMBO_TG_API_ENDPOINT when set,
// else the public host, followed by "/v1".
std::string GetEndpoint();

inline constexpr const char* kDefaultEndpointHost = "transit.cloud.quarrix.com";

// A flag's text when it was given (also empty); the missing-flag usage error
// of its name when not.
errors::Result<std::string> GetFlag(const cli::Context& context, const std::string& name);
errors::Result<std::string> GetName(const cli::Context& context);
errors::Result<std::string> GetLocation(const cli::Context& context);
errors::Result<std::string> GetResourceGroupID(const cli::Context& context);
errors::Result<std::string> GetNetworkId(const cli::Context& context);
errors::Result<std::string> GetNetworkType(const cli::Context& context);
// --global read as a boolean word; any other text is a usage error, so that
// "--global yes" never quietly means false.
errors::Result<bool> GetGlobal(const cli::Context& context);

}  // namespace utils
