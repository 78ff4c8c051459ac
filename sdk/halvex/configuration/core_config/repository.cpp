/*
 * Joins the core store and the Cloud Foundry store into one ReadWriter. The factories go from
 * paths to persistors to the two stores and then to the repository, which forwards most calls to
 * the core store and uses both where a setting or the login state concerns both. The wrapper
 * returned by CFConfig() is built on the same two store objects. The repository has no lock of its
 * own, so a call that touches both stores is not one atomic step: another thread may see the first
 * changed and the second not yet.
 */
#include "sdk/halvex/configuration/core_config/repository.h"

#include "sdk/halvex/configuration/config_helpers/config_helpers.h"
#include "sdk/halvex/configuration/core_config/hx_config.h"

namespace sdk::core_config {

namespace {

class repository final : public ReadWriter {
 public:
  // The wrapper is built from the members, not the parameters, because the parameters have already
  // been moved from by then and would be null.
  repository(std::shared_ptr<hxConfig> hx, std::shared_ptr<cfConfig> cf)
      : hx_(std::move(hx)),
        cf_(std::move(cf)),
        wrapper_(std::make_shared<cfConfigWrapper>(cf_, hx_)) {}

  std::string APIEndpoint() override { return hx_->APIEndpoint(); }
  bool HasAPIEndpoint() override { return hx_->HasAPIEndpoint(); }
  std::string ConsoleEndpoint() override { return hx_->ConsoleEndpoint(); }
  config_records::Region CurrentRegion() override { return hx_->CurrentRegion(); }
  bool HasTargetedRegion() override { return hx_->HasTargetedRegion(); }
  std::string CloudName() override { return hx_->CloudName(); }
  std::string CloudType() override { return hx_->CloudType(); }
  std::string IAMEndpoint() override { return hx_->IAMEndpoint(); }
  std::string IAMToken() override { return hx_->IAMToken(); }
  std::string IAMRefreshToken() override { return hx_->IAMRefreshToken(); }
  std::string IAMID() override { return hx_->IAMID(); }
  std::string IMSAccountID() override { return hx_->IMSAccountID(); }
  std::string UserDisplayText() override { return hx_->UserDisplayText(); }
  bool IsLoggedInWithServiceID() override { return hx_->IsLoggedInWithServiceID(); }
  config_records::Account CurrentAccount() override { return hx_->CurrentAccount(); }
  bool HasTargetedAccount() override { return hx_->HasTargetedAccount(); }
  config_records::ResourceGroup CurrentResourceGroup() override {
    return hx_->CurrentResourceGroup();
  }
  bool HasTargetedResourceGroup() override { return hx_->HasTargetedResourceGroup(); }
  std::string DOMAEnvID() override { return hx_->DOMAEnvID(); }
  std::vector<config_records::PluginRepo> PluginRepos() override { return hx_->PluginRepos(); }
  bool IsSSLDisabled() override { return hx_->IsSSLDisabled(); }
  std::string Locale() override { return hx_->Locale(); }
  std::string Trace() override { return hx_->Trace(); }
  std::string ColorEnabled() override { return hx_->ColorEnabled(); }
  int HTTPTimeout() override { return hx_->HTTPTimeout(); }
  std::string CLIInfoEndpoint() override { return hx_->CLIInfoEndpoint(); }
  bool CheckCLIVersionDisabled() override { return hx_->CheckCLIVersionDisabled(); }
  bool UsageStatsDisabled() override { return hx_->UsageStatsDisabled(); }
  std::string SDKVersion() override { return hx_->SDKVersion(); }
  std::chrono::nanoseconds UpdateCheckInterval() override { return hx_->UpdateCheckInterval(); }
  std::chrono::nanoseconds UpdateRetryCheckInterval() override {
    return hx_->UpdateRetryCheckInterval();
  }
  std::chrono::nanoseconds UpdateNotificationInterval() override {
    return hx_->UpdateNotificationInterval();
  }
  // The Cloud Foundry store is asked (and so loaded) only when the core
  // store has no answer.
  bool IsLoggedIn() override { return hx_->IsLoggedIn() || cf_->IsLoggedIn(); }
  // An empty email counts as no answer from the core store. The local makes the test and the
  // returned value come from the same read; if both stores have none, the result is empty.
  std::string UserEmail() override {
    std::string email = hx_->UserEmail();
    return email.empty() ? cf_->UserEmail() : email;
  }
  // Looks at the Cloud Foundry store's endpoint only. HasAPIEndpoint() asks the core store, so the
  // two can differ.
  bool HasTargetedCF() override { return cf_->HasAPIEndpoint(); }
  // This and HasTargetedPublicCF() split the targeted case in two: with a Cloud Foundry endpoint,
  // the core store's answer decides which one is true. Without an endpoint both are false, even if
  // the core store still says that DOMA is targeted.
  bool HasTargetedDOMA() override { return HasTargetedCF() && hx_->HasTargetedDOMA(); }
  bool HasTargetedPublicCF() override { return HasTargetedCF() && !hx_->HasTargetedDOMA(); }
  std::pair<config_records::PluginRepo, bool> PluginRepo(const std::string& name) override {
    return hx_->PluginRepo(name);
  }
  // Every call returns the same wrapper, and a caller's shared pointer keeps it alive after the
  // repository is gone.
  std::shared_ptr<core_config::CFConfig> CFConfig() override { return wrapper_; }

  void SetAPIEndpoint(const std::string& endpoint) override { hx_->SetAPIEndpoint(endpoint); }
  void SetConsoleEndpoint(const std::string& endpoint) override {
    hx_->SetConsoleEndpoint(endpoint);
  }
  void SetRegion(const config_records::Region& region) override { hx_->SetRegion(region); }
  void SetCloudType(const std::string& ctype) override { hx_->SetCloudType(ctype); }
  void SetCloudName(const std::string& cname) override { hx_->SetCloudName(cname); }
  void SetIAMEndpoint(const std::string& endpoint) override { hx_->SetIAMEndpoint(endpoint); }
  void SetIAMToken(const std::string& token) override { hx_->SetIAMToken(token); }
  void SetIAMRefreshToken(const std::string& token) override { hx_->SetIAMRefreshToken(token); }
  void SetAccount(const config_records::Account& account) override { hx_->SetAccount(account); }
  void SetResourceGroup(const config_records::ResourceGroup& group) override {
    hx_->SetResourceGroup(group);
  }
  void SetDOMATargeted(bool targeted) override { hx_->SetDOMATargeted(targeted); }
  void SetDOMAEnvID(const std::string& envID) override { hx_->SetDOMAEnvID(envID); }
  void SetPluginRepo(const config_records::PluginRepo& pluginRepo) override {
    hx_->SetPluginRepo(pluginRepo);
  }
  void UnsetPluginRepo(const std::string& repoName) override { hx_->UnsetPluginRepo(repoName); }
  // Written to both stores, core first, as two separate saves. A failed save is not returned, so
  // the second store is still updated after the first one fails. IsSSLDisabled() reads the core
  // store alone, so a value changed only in the Cloud Foundry store does not show there.
  void SetSSLDisabled(bool disabled) override {
    hx_->SetSSLDisabled(disabled);
    cf_->SetSSLDisabled(disabled);
  }
  // Locale, trace and colour follow the same rule as SetSSLDisabled: write both stores, read back
  // from the core store.
  void SetLocale(const std::string& locale) override {
    hx_->SetLocale(locale);
    cf_->SetLocale(locale);
  }
  void SetTrace(const std::string& trace) override {
    hx_->SetTrace(trace);
    cf_->SetTrace(trace);
  }
  void SetColorEnabled(const std::string& enabled) override {
    hx_->SetColorEnabled(enabled);
    cf_->SetColorEnabled(enabled);
  }
  // Goes to the core store only, unlike the four setters above.
  void SetHTTPTimeout(int timeout) override { hx_->SetHTTPTimeout(timeout); }
  void SetCLIInfoEndpoint(const std::string& endpoint) override {
    hx_->SetCLIInfoEndpoint(endpoint);
  }
  void SetCheckCLIVersionDisabled(bool disabled) override {
    hx_->SetCheckCLIVersionDisabled(disabled);
  }
  void SetUsageStatsDisabled(bool disabled) override { hx_->SetUsageStatsDisabled(disabled); }
  void SetUpdateCheckInterval(std::chrono::nanoseconds interval) override {
    hx_->SetUpdateCheckInterval(interval);
  }
  void SetUpdateRetryCheckInterval(std::chrono::nanoseconds interval) override {
    hx_->SetUpdateRetryCheckInterval(interval);
  }
  void SetUpdateNotificationInterval(std::chrono::nanoseconds interval) override {
    hx_->SetUpdateNotificationInterval(interval);
  }
  // Both sessions must go. IsLoggedIn() and UserEmail() fall back to the Cloud Foundry store, so
  // clearing the core store alone could leave the user reported as logged in.
  void ClearSession() override {
    hx_->ClearSession();
    cf_->ClearSession();
  }
  // Drops the target in both stores. The last step goes through the wrapper, so it does the same
  // as a caller's own UnsetAPI() on the object from CFConfig().
  void UnsetAPI() override {
    hx_->UnsetAPI();
    // Without this reset, the next Cloud Foundry endpoint to be set could be reported as DOMA by
    // HasTargetedDOMA(), because the old answer would still be in the core store.
    hx_->SetDOMATargeted(false);
    hx_->SetDOMAEnvID("");
    wrapper_->UnsetAPI();
  }

 private:
  // hx_ and cf_ must stay declared before wrapper_. Members are initialised in declaration order,
  // whatever the order in the constructor's list, and wrapper_ is made from the other two.
  std::shared_ptr<hxConfig> hx_;
  std::shared_ptr<cfConfig> cf_;
  std::shared_ptr<cfConfigWrapper> wrapper_;
};

}  // namespace

std::shared_ptr<ReadWriter> NewCoreConfig(configuration::ErrorHandler errHandler) {
  return NewCoreConfigFromPath(config_helpers::CFConfigFilePath(), config_helpers::ConfigFilePath(),
                               std::move(errHandler));
}

std::shared_ptr<ReadWriter> NewCoreConfigFromPath(const std::string& cfConfigPath,
                                                  const std::string& hxConfigPath,
                                                  configuration::ErrorHandler errHandler) {
  // Making a disk persistor only stores the path; the disk is not touched by this step.
  return NewCoreConfigFromPersistor(configuration::NewDiskPersistor(cfConfigPath),
                                    configuration::NewDiskPersistor(hxConfigPath),
                                    std::move(errHandler));
}

// Takes ownership of both persistors, one for each store. This is the entry point for a persistor
// that is not backed by a disk file.
std::shared_ptr<ReadWriter> NewCoreConfigFromPersistor(
    std::unique_ptr<configuration::Persistor> cfPersistor,
    std::unique_ptr<configuration::Persistor> hxPersistor, configuration::ErrorHandler errHandler) {
  // errHandler is passed on without a move because the next line needs it too. Both stores
  // therefore report to the same handler, which has to cope with calls from either of them.
  auto hx = std::make_unique<hxConfig>(std::move(hxPersistor), errHandler);
  auto cf = createCFConfigFromPersistor(std::move(cfPersistor), errHandler);
  // The core store is made as a unique pointer and becomes shared here, since the repository and
  // its wrapper both hold on to it.
  return std::make_shared<repository>(std::move(hx), std::move(cf));
}

}  // namespace sdk::core_config
