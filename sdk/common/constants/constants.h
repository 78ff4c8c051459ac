// Who this program is, and the fixed words that several layers (and the
// tools) share: names, versions and header names (the environment settings
// are in sdk/halvex/env.h). Change a name or a
// version here and nowhere else; CMakeLists.txt reads the plugin's version
// from the kPluginVersion line.
#pragma once

#include <string_view>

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

// Header names.
inline constexpr const char* kHeaderAccept = "Accept";
inline constexpr const char* kHeaderAcceptLanguage = "Accept-Language";
inline constexpr const char* kHeaderAuthorization = "Authorization";
inline constexpr const char* kHeaderContentType = "Content-Type";
inline constexpr const char* kHeaderUserAgent = "User-Agent";

}  // namespace sdk::constants
