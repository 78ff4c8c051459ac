// The environment settings: each under one or two names, with the table of
// them all.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "sdk/common/errors/error.h"

namespace sdk::halvex {

class Env {
 public:
  constexpr explicit Env(const char* name) : names_{name, nullptr}, count_(1) {}
  constexpr Env(const char* name, const char* older) : names_{name, older}, count_(2) {}

  // The value of the first variable that is set to a non-empty text; empty
  // when there is none (a variable set to "" counts as unset).
  std::string Get() const;

  // Sets every variable of the setting to val, in order; stops at the first
  // failure and returns it.
  errors::Err Set(const std::string& val) const;

  std::vector<std::string> Names() const;

 private:
  std::array<const char*, 2> names_;
  std::size_t count_;
};

// The environment settings. Each may be given under the current NIMBO_ name
// or the older HALVEX_ name; the first one with a non-empty value wins.
inline constexpr Env EnvTrace{"NIMBO_TRACE", "HALVEX_TRACE"};
inline constexpr Env EnvColor{"NIMBO_COLOR", "HALVEX_COLOR"};
inline constexpr Env EnvVersionCheck{"NIMBO_VERSION_CHECK", "HALVEX_VERSION_CHECK"};
inline constexpr Env EnvAnalytics{"NIMBO_ANALYTICS", "HALVEX_ANALYTICS"};
inline constexpr Env EnvHTTPTimeout{"NIMBO_HTTP_TIMEOUT", "HALVEX_HTTP_TIMEOUT"};
inline constexpr Env EnvAPIKey{"NIMBO_API_KEY", "HALVEX_API_KEY"};
inline constexpr Env EnvConfigHome{"NIMBO_HOME", "HALVEX_HOME"};
inline constexpr Env EnvConfigDir{"NIMBO_CONFIG_HOME"};
inline constexpr Env EnvCLIName{"NIMBO_CLI", "HALVEX_CLI"};
inline constexpr Env EnvPluginNamespace{"NIMBO_PLUGIN_NAMESPACE", "HALVEX_PLUGIN_NAMESPACE"};
// The identity service's address in place of the one the host stored.
inline constexpr Env EnvIAMEndpoint{"IAM_ENDPOINT"};
// The client secret sent with token requests in place of the default one.
inline constexpr Env EnvIAMClientSecret{"NIMBO_IAM_CLIENT_SECRET"};
// The transit gateway API's address in place of the service's own.
inline constexpr Env EnvTGAPIEndpoint{"NIMBO_TG_API_ENDPOINT"};
// The plugin executable the host stand-in starts in place of its neighbour.
inline constexpr Env EnvPluginBinary{"ORBIQ_BINARY"};

// The HTTP time-out the user set, in seconds: the environment's
// (EnvHTTPTimeout) when it is a whole decimal number, else
// configured (the host configuration's); 0 or less means none.
long long HTTPTimeoutSeconds(long long configured);

}  // namespace sdk::halvex
