// The plugin's view of the host's configuration and login state, created once
// per command request and handed to every command and to the API client.
#pragma once

#include <memory>
#include <string>

#include "sdk/common/errors/error.h"
#include "sdk/halvex/config_records/config_records.h"
#include "sdk/halvex/configuration/core_config/repository.h"
#include "sdk/plugin_runtime/plugin_config.h"

namespace sdk::plugin_runtime {

// The Cloud Foundry side of the host's configuration.
class CFContext {
 public:
  virtual ~CFContext() = default;
  virtual std::string APIEndpoint() = 0;
  virtual std::string APIVersion() = 0;
  virtual config_records::OrganizationFields CurrentOrganization() = 0;
  virtual config_records::SpaceFields CurrentSpace() = 0;
  virtual std::string DopplerEndpoint() = 0;
  virtual bool HasAPIEndpoint() = 0;
  virtual bool HasTargetedOrganization() = 0;
  virtual bool HasTargetedSpace() = 0;
  virtual bool IsLoggedIn() = 0;
  // Exchanges the stored UAA refresh token for a new token pair and stores it.
  virtual errors::Result<std::string> RefreshUAAToken() = 0;
  virtual std::string UAAEndpoint() = 0;
  virtual std::string UAARefreshToken() = 0;
  virtual std::string UAAToken() = 0;
  virtual std::string UserEmail() = 0;
  virtual std::string UserGUID() = 0;
  virtual std::string Username() = 0;
};

class PluginContext {
 public:
  virtual ~PluginContext() = default;
  virtual std::string APIEndpoint() = 0;
  virtual std::shared_ptr<CFContext> CF() = 0;
  virtual std::string DOMAEnvID() = 0;
  // The host CLI's name as the host passes it; empty when not set.
  virtual std::string CLIName() = 0;
  virtual std::string CloudName() = 0;
  virtual std::string CloudType() = 0;
  virtual std::string ColorEnabled() = 0;
  virtual std::string CommandNamespace() = 0;
  virtual std::string ConsoleEndpoint() = 0;
  virtual config_records::Account CurrentAccount() = 0;
  virtual config_records::Region CurrentRegion() = 0;
  virtual config_records::ResourceGroup CurrentResourceGroup() = 0;
  virtual int HTTPTimeout() = 0;
  virtual bool HasAPIEndpoint() = 0;
  virtual bool HasTargetedAccount() = 0;
  virtual bool HasTargetedCF() = 0;
  virtual bool HasTargetedDOMA() = 0;
  virtual bool HasTargetedPublicCF() = 0;
  virtual bool HasTargetedRegion() = 0;
  virtual bool HasTargetedResourceGroup() = 0;
  virtual std::string IAMEndpoint() = 0;
  virtual std::string IAMRefreshToken() = 0;
  // The access token with its type word in front, as sent in Authorization.
  virtual std::string IAMToken() = 0;
  virtual std::string IMSAccountID() = 0;
  virtual bool IsLoggedIn() = 0;
  virtual bool IsLoggedInWithServiceID() = 0;
  virtual bool IsSSLDisabled() = 0;
  virtual std::string Locale() = 0;
  virtual std::shared_ptr<plugin_runtime::PluginConfig> PluginConfig() = 0;
  virtual std::string PluginDirectory() = 0;
  // Exchanges the stored refresh token for a new token pair at the identity
  // service, stores both, and returns the new token with its type word.
  virtual errors::Result<std::string> RefreshIAMToken() = 0;
  virtual std::string Trace() = 0;
  virtual std::string UserEmail() = 0;
  virtual bool VersionCheckEnabled() = 0;
};

// The core configuration store over the host's files whose failures end the
// process with "configuration error: <cause>", as the context's do.
std::shared_ptr<core_config::ReadWriter> NewContextCoreConfig();

// The context over the host's configuration files, through core (by default
// a store of NewContextCoreConfig): a file that may not be read or written
// ends the process with "configuration error: <cause>".
std::shared_ptr<PluginContext> InitPluginContext(
    const std::string& pluginName,
    std::shared_ptr<core_config::ReadWriter> core = NewContextCoreConfig());

// The same over a repository and plugin directory of the caller's choosing.
std::shared_ptr<PluginContext> NewPluginContext(std::shared_ptr<core_config::ReadWriter> core,
                                                const std::string& pluginPath);

// -1, 0 or 1 as dotted version v1 is older, equal or newer than v2; a
// missing or non-numeric part counts as 0.
int compareVersion(const std::string& v1, const std::string& v2);

}  // namespace sdk::plugin_runtime
