// The host's configuration as plugins see it: the core configuration store
// and the Cloud Foundry configuration store behind one interface. Every
// operation loads its store's file on first use; failures to load or save go
// to the error handler given at construction, never to the caller.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sdk/halvex/config_records/config_records.h"
#include "sdk/halvex/configuration/core_config/cf_config.h"
#include "sdk/halvex/configuration/persistor.h"

namespace sdk::core_config {

// Lets callers read and change the host's settings without knowing which store keeps each one. In
// the implementation behind the factories below, most calls reach the core store, while login
// state, email and the Cloud Foundry questions also draw on the other store. Getters return
// copies, so changing a returned record has no effect until it is passed to the matching setter.
// They are not const, because a first read may have to load a file. CFConfig() leads to the
// separate interface for Cloud Foundry settings.
class ReadWriter {
 public:
  virtual ~ReadWriter() = default;
  virtual std::string APIEndpoint() = 0;
  virtual bool HasAPIEndpoint() = 0;
  virtual std::string ConsoleEndpoint() = 0;
  virtual config_records::Region CurrentRegion() = 0;
  virtual bool HasTargetedRegion() = 0;
  virtual std::string CloudName() = 0;
  virtual std::string CloudType() = 0;
  virtual std::string IAMEndpoint() = 0;
  virtual std::string IAMToken() = 0;
  virtual std::string IAMRefreshToken() = 0;
  virtual std::string IAMID() = 0;
  virtual std::string IMSAccountID() = 0;
  // Comes from the core store, or from the Cloud Foundry store when the core store's is empty.
  virtual std::string UserEmail() = 0;
  virtual std::string UserDisplayText() = 0;
  // True when either store has a login. It does not promise that IAMToken() returns anything,
  // since that reads the core store only and the login may be the Cloud Foundry one.
  virtual bool IsLoggedIn() = 0;
  virtual bool IsLoggedInWithServiceID() = 0;
  virtual config_records::Account CurrentAccount() = 0;
  virtual bool HasTargetedAccount() = 0;
  virtual config_records::ResourceGroup CurrentResourceGroup() = 0;
  virtual bool HasTargetedResourceGroup() = 0;
  // Needs a Cloud Foundry endpoint as well as the setting made by SetDOMATargeted.
  virtual bool HasTargetedDOMA() = 0;
  virtual std::string DOMAEnvID() = 0;
  virtual std::vector<config_records::PluginRepo> PluginRepos() = 0;
  virtual bool IsSSLDisabled() = 0;
  virtual std::string Locale() = 0;
  virtual std::string Trace() = 0;
  virtual std::string ColorEnabled() = 0;
  virtual int HTTPTimeout() = 0;
  virtual std::string CLIInfoEndpoint() = 0;
  virtual bool CheckCLIVersionDisabled() = 0;
  virtual bool UsageStatsDisabled() = 0;
  virtual std::string SDKVersion() = 0;
  virtual std::chrono::nanoseconds UpdateCheckInterval() = 0;
  virtual std::chrono::nanoseconds UpdateRetryCheckInterval() = 0;
  virtual std::chrono::nanoseconds UpdateNotificationInterval() = 0;
  // The first repository whose name equals name ignoring letter case.
  virtual std::pair<config_records::PluginRepo, bool> PluginRepo(const std::string& name) = 0;
  // True when the Cloud Foundry store has an endpoint; SetAPIEndpoint() writes the core store's
  // endpoint, which is a different value.
  virtual bool HasTargetedCF() = 0;
  // With a Cloud Foundry endpoint this is the opposite of HasTargetedDOMA(); without one both are
  // false.
  virtual bool HasTargetedPublicCF() = 0;
  // The type is written with its namespace because, inside this class, the plain name CFConfig
  // means this method.
  virtual std::shared_ptr<core_config::CFConfig> CFConfig() = 0;

  virtual void SetAPIEndpoint(const std::string& endpoint) = 0;
  virtual void SetConsoleEndpoint(const std::string& endpoint) = 0;
  virtual void SetRegion(const config_records::Region& region) = 0;
  virtual void SetCloudType(const std::string& ctype) = 0;
  virtual void SetCloudName(const std::string& cname) = 0;
  virtual void SetIAMEndpoint(const std::string& endpoint) = 0;
  virtual void SetIAMToken(const std::string& token) = 0;
  virtual void SetIAMRefreshToken(const std::string& token) = 0;
  virtual void SetAccount(const config_records::Account& account) = 0;
  virtual void SetResourceGroup(const config_records::ResourceGroup& group) = 0;
  // Does not target anything by itself: HasTargetedDOMA() stays false until the Cloud Foundry
  // store has an endpoint.
  virtual void SetDOMATargeted(bool targeted) = 0;
  virtual void SetDOMAEnvID(const std::string& envID) = 0;
  virtual void SetPluginRepo(const config_records::PluginRepo& pluginRepo) = 0;
  virtual void UnsetPluginRepo(const std::string& repoName) = 0;
  // This and the next three setters write both stores, each with its own save. If one save fails,
  // the two files can differ, and only the error handler hears of it.
  virtual void SetSSLDisabled(bool disabled) = 0;
  virtual void SetLocale(const std::string& locale) = 0;
  virtual void SetTrace(const std::string& trace) = 0;
  virtual void SetColorEnabled(const std::string& enabled) = 0;
  virtual void SetHTTPTimeout(int timeout) = 0;
  virtual void SetCLIInfoEndpoint(const std::string& endpoint) = 0;
  virtual void SetCheckCLIVersionDisabled(bool disabled) = 0;
  virtual void SetUsageStatsDisabled(bool disabled) = 0;
  // Coarser durations convert by themselves: std::chrono::hours(24) arrives as 86400000000000
  // nanoseconds. A bare integer does not compile, so the unit has to be stated.
  virtual void SetUpdateCheckInterval(std::chrono::nanoseconds interval) = 0;
  virtual void SetUpdateRetryCheckInterval(std::chrono::nanoseconds interval) = 0;
  virtual void SetUpdateNotificationInterval(std::chrono::nanoseconds interval) = 0;
  // Ends the session in both stores, so that neither can still answer IsLoggedIn() with the old
  // login.
  virtual void ClearSession() = 0;
  // Besides the core endpoint, this resets the DOMA setting and its environment ID and unsets the
  // API on the Cloud Foundry side.
  virtual void UnsetAPI() = 0;
};

using Repository = ReadWriter;

// NewCoreConfigFromPath over CFConfigFilePath() and ConfigFilePath().
std::shared_ptr<ReadWriter> NewCoreConfig(configuration::ErrorHandler errHandler);
// The Cloud Foundry path comes first. Both paths have the same type, so swapping them compiles and
// points each store at the other's file.
std::shared_ptr<ReadWriter> NewCoreConfigFromPath(const std::string& cfConfigPath,
                                                  const std::string& hxConfigPath,
                                                  configuration::ErrorHandler errHandler);
// Reads no file yet; the Cloud Foundry store only looks whether its file exists.
std::shared_ptr<ReadWriter> NewCoreConfigFromPersistor(
    std::unique_ptr<configuration::Persistor> cfPersistor,
    std::unique_ptr<configuration::Persistor> hxPersistor, configuration::ErrorHandler errHandler);

}  // namespace sdk::core_config
