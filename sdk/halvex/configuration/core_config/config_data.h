// The records of the host's core configuration file and of its Cloud Foundry
// configuration file. Both keep, beside their fields, `raw`: every key of the
// file as last read or written, known to the record or not, so that a token
// write can give back the whole file with only the token changed.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "sdk/common/json/writer.h"
#include "sdk/halvex/config_records/config_records.h"
#include "sdk/halvex/configuration/persistor.h"

namespace sdk::core_config {

// The raw map on its own: written with every key sorted, two-space indented.
class RawConfig : public configuration::DataInterface {
 public:
  json::Value map = json::Value::object();

  errors::Result<std::string> Marshal() override;
  errors::Err Unmarshal(const std::string& bytes) override;

  // Sets key to value and drops every other key that names the same field
  // when letter case is ignored, so that a stale spelling cannot shadow the
  // new value when the file is read again.
  void SetField(const std::string& key, json::Value value);
  bool Empty() const { return map.empty(); }
};

struct HXConfigData : public configuration::DataInterface {
  std::string APIEndpoint;
  std::string ConsoleEndpoint;
  std::string CloudType;
  std::string CloudName;
  std::string Region;
  std::string RegionID;
  std::string IAMEndpoint;
  std::string IAMToken;
  std::string IAMRefreshToken;
  config_records::Account Account;
  config_records::ResourceGroup ResourceGroup;
  bool DOMATargeted = false;
  std::string DOMAEnvID;
  std::vector<config_records::PluginRepo> PluginRepos;
  bool SSLDisabled = false;
  std::string Locale;
  std::string Trace;
  std::string ColorEnabled;
  int HTTPTimeout = 0;
  std::string CLIInfoEndpoint;
  bool CheckCLIVersionDisabled = false;
  bool UsageStatsDisabled = false;
  std::string SDKVersion;
  std::chrono::nanoseconds UpdateCheckInterval{0};
  std::chrono::nanoseconds UpdateRetryCheckInterval{0};
  std::chrono::nanoseconds UpdateNotificationInterval{0};

  RawConfig raw;

  // The fields in their order, under their keys.
  json::Value ToJSON() const;

  // The fields, two-space indented.
  errors::Result<std::string> Marshal() override;
  // Reads the object's members into the fields (keys matched ignoring letter
  // case; unknown keys skipped; missing ones leave their field). A member of
  // the wrong type leaves its field as it was and is reported, but the rest is
  // still read and raw still gets every key, so that nothing the file holds is
  // lost by a later token write.
  errors::Err Unmarshal(const std::string& bytes) override;
};

HXConfigData NewHXConfigData();

inline constexpr int kCFConfigVersion = 3;

struct CFConfigData : public configuration::DataInterface {
  int ConfigVersion = 0;
  std::string Target;
  std::string APIVersion;
  std::string AuthorizationEndpoint;
  std::string LoggregatorEndpoint;
  std::string DopplerEndpoint;
  std::string UaaEndpoint;
  std::string RoutingAPIEndpoint;
  std::string AccessToken;
  std::string RefreshToken;
  std::string UAAOAuthClient;
  std::string UAAOAuthClientSecret;
  std::string SSHOAuthClient;
  config_records::OrganizationFields OrganizationFields;
  config_records::SpaceFields SpaceFields;
  bool SSLDisabled = false;
  std::uint64_t AsyncTimeout = 0;
  std::string Trace;
  std::string ColorEnabled;
  std::string Locale;
  std::vector<config_records::PluginRepo> PluginRepos;
  std::string MinCLIVersion;
  std::string MinRecommendedCLIVersion;

  RawConfig raw;

  json::Value ToJSON() const;

  // Sets ConfigVersion to 3, then writes the fields two-space indented.
  errors::Result<std::string> Marshal() override;
  // As HXConfigData's; then a file of another ConfigVersion than 3 leaves an
  // empty record (not even the "cf" client) with an empty raw map.
  errors::Err Unmarshal(const std::string& bytes) override;
};

// "cf" as the OAuth client, an empty secret, no repositories.
CFConfigData NewCFConfigData();

// Where the Cloud Foundry community keeps its plugins.
inline constexpr const char* kCFCommunityRepoName = "CF-Community";
inline constexpr const char* kCFCommunityRepoURL = "https://plugins.cloudfoundry.org";

}  // namespace sdk::core_config
