// The core configuration store over the host's core configuration file.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "sdk/halvex/configuration/core_config/config_data.h"
#include "sdk/halvex/configuration/core_config/store.h"

namespace sdk::core_config {

// The store for the core record. Its getters are not const, because they go through the store's
// read; code that only has a const hxConfig cannot query it.
class hxConfig : public store<HXConfigData> {
 public:
  // Takes over the persistor. The starting record is always the one from NewHXConfigData().
  hxConfig(std::unique_ptr<configuration::Persistor> persistor,
           configuration::ErrorHandler onError);

  std::string APIEndpoint();
  bool HasAPIEndpoint();
  std::string ConsoleEndpoint();
  config_records::Region CurrentRegion();
  bool HasTargetedRegion();
  std::string CloudName();
  std::string CloudType();
  std::string IAMEndpoint();
  std::string IAMToken();
  std::string IAMRefreshToken();
  // This and the next three getters have no setters. Their answers change only with the IAM token,
  // so after ClearSession they are worked out from an empty one.
  std::string IAMID();
  std::string IMSAccountID();
  std::string UserEmail();
  std::string UserDisplayText();
  bool IsLoggedIn();
  bool IsLoggedInWithServiceID();
  config_records::Account CurrentAccount();
  bool HasTargetedAccount();
  config_records::ResourceGroup CurrentResourceGroup();
  bool HasTargetedResourceGroup();
  bool HasTargetedDOMA();
  std::string DOMAEnvID();
  std::vector<config_records::PluginRepo> PluginRepos();
  // Check the flag before using the record, since a blank one is returned when the name is
  // unknown. Letter case is ignored.
  std::pair<config_records::PluginRepo, bool> PluginRepo(const std::string& name);
  bool IsSSLDisabled();
  std::string Locale();
  std::string Trace();
  std::string ColorEnabled();
  int HTTPTimeout();
  std::string CLIInfoEndpoint();
  bool CheckCLIVersionDisabled();
  bool UsageStatsDisabled();
  // Has no setter: the value is whatever was last read from the file or put in by
  // prepareRecordWrite.
  std::string SDKVersion();
  std::chrono::nanoseconds UpdateCheckInterval();
  std::chrono::nanoseconds UpdateRetryCheckInterval();
  std::chrono::nanoseconds UpdateNotificationInterval();

  void SetAPIEndpoint(const std::string& endpoint);
  void SetConsoleEndpoint(const std::string& endpoint);
  void SetRegion(const config_records::Region& region);
  void SetCloudType(const std::string& ctype);
  void SetCloudName(const std::string& cname);
  void SetIAMEndpoint(const std::string& endpoint);
  void SetIAMToken(const std::string& token);
  void SetIAMRefreshToken(const std::string& token);
  void SetAccount(const config_records::Account& account);
  void SetResourceGroup(const config_records::ResourceGroup& group);
  void SetDOMATargeted(bool targeted);
  void SetDOMAEnvID(const std::string& envID);
  // Adds an entry and does not replace one; to replace, call UnsetPluginRepo first.
  void SetPluginRepo(const config_records::PluginRepo& pluginRepo);
  void UnsetPluginRepo(const std::string& repoName);
  void SetSSLDisabled(bool disabled);
  void SetLocale(const std::string& locale);
  void SetTrace(const std::string& trace);
  void SetColorEnabled(const std::string& enabled);
  void SetHTTPTimeout(int timeout);
  void SetCLIInfoEndpoint(const std::string& endpoint);
  void SetCheckCLIVersionDisabled(bool disabled);
  void SetUsageStatsDisabled(bool disabled);
  // Coarser durations convert by themselves: 24 hours is stored as 86400000000000.
  void SetUpdateCheckInterval(std::chrono::nanoseconds interval);
  void SetUpdateRetryCheckInterval(std::chrono::nanoseconds interval);
  void SetUpdateNotificationInterval(std::chrono::nanoseconds interval);
  void ClearSession();
  // Clears other fields than ClearSession does, so a full reset of login and target takes both
  // calls.
  void UnsetAPI();

 protected:
  // An override has to call the base version as well, or the store's own preparation is skipped.
  void prepareRecordWrite(HXConfigData& data) override;
};

// Whether a and b are equal under Unicode case folding.
bool EqualFoldUnicode(const std::string& a, const std::string& b);
// The text with every letter in lower case.
std::string ToLowerUnicode(const std::string& text);

}  // namespace sdk::core_config
