// Who this program is, and the fixed words that several layers (and the
// tools) share: environment variables and header names. Change a name or a
// version here and nowhere else; CMakeLists.txt reads the plugin's version
// from the kPluginVersion line.
#pragma once

#include <string_view>

#include "sdk/halvex/env.h"

namespace sdk::constants {

inline constexpr const char* kPluginName = "orbiq";
inline constexpr const char* kPluginVersion = "0.1.2";
// The version of the plugin runtime library this plugin carries.
inline constexpr const char* kRuntimeVersion = "0.3.0";

// The host CLI and the command namespace it gives the plugin.
inline constexpr const char* kHostName = "nimbo";
inline constexpr const char* kCommandNamespace = "tg";

struct VersionNumbers {
  int Major = 0;
  int Minor = 0;
  int Build = 0;
};

// "1.2.3" as its three numbers, read at compile time.
constexpr VersionNumbers ParseVersion(std::string_view text) {
  int parts[3] = {0, 0, 0};
  int index = 0;
  for (char c : text) {
    if (c == '.') {
      ++index;
    } else if (index < 3) {
      parts[index] = parts[index] * 10 + (c - '0');
    }
  }
  return {parts[0], parts[1], parts[2]};
}

inline constexpr VersionNumbers kPluginVersionNumbers = ParseVersion(kPluginVersion);
inline constexpr VersionNumbers kRuntimeVersionNumbers = ParseVersion(kRuntimeVersion);

// The environment settings. Each may be given under the current NIMBO_ name
// or the older HALVEX_ name; the first one with a non-empty value wins.
inline constexpr halvex::Env EnvTrace{"NIMBO_TRACE", "HALVEX_TRACE"};
inline constexpr halvex::Env EnvColor{"NIMBO_COLOR", "HALVEX_COLOR"};
inline constexpr halvex::Env EnvVersionCheck{"NIMBO_VERSION_CHECK", "HALVEX_VERSION_CHECK"};
inline constexpr halvex::Env EnvAnalytics{"NIMBO_ANALYTICS", "HALVEX_ANALYTICS"};
inline constexpr halvex::Env EnvHTTPTimeout{"NIMBO_HTTP_TIMEOUT", "HALVEX_HTTP_TIMEOUT"};
inline constexpr halvex::Env EnvAPIKey{"NIMBO_API_KEY", "HALVEX_API_KEY"};
inline constexpr halvex::Env EnvConfigHome{"NIMBO_HOME", "HALVEX_HOME"};
inline constexpr halvex::Env EnvConfigDir{"NIMBO_CONFIG_HOME"};
inline constexpr halvex::Env EnvCLIName{"NIMBO_CLI", "HALVEX_CLI"};
inline constexpr halvex::Env EnvPluginNamespace{"NIMBO_PLUGIN_NAMESPACE",
                                                "HALVEX_PLUGIN_NAMESPACE"};
// The identity service's address in place of the one the host stored.
inline constexpr halvex::Env EnvIAMEndpoint{"IAM_ENDPOINT"};
// The client secret sent with token requests in place of the default one.
inline constexpr halvex::Env EnvIAMClientSecret{"NIMBO_IAM_CLIENT_SECRET"};
// The transit gateway API's address in place of the service's own.
inline constexpr halvex::Env EnvTGAPIEndpoint{"NIMBO_TG_API_ENDPOINT"};
// The plugin executable the host stand-in starts in place of its neighbour.
inline constexpr halvex::Env EnvPluginBinary{"ORBIQ_BINARY"};

// Header names.
inline constexpr const char* kHeaderAccept = "Accept";
inline constexpr const char* kHeaderAcceptLanguage = "Accept-Language";
inline constexpr const char* kHeaderAuthorization = "Authorization";
inline constexpr const char* kHeaderContentType = "Content-Type";
inline constexpr const char* kHeaderUserAgent = "User-Agent";

}  // namespace sdk::constants
