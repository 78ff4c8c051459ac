// The Cloud Foundry configuration store over the host's Cloud Foundry
// configuration file (format version 3 of the Cloud Foundry tools), and the
// CFConfig view of it that the repository hands out.
#pragma once

#include <memory>
#include <string>

#include "sdk/halvex/configuration/core_config/config_data.h"
#include "sdk/halvex/configuration/core_config/store.h"

namespace sdk::core_config {

// A forward declaration is enough, because this header only holds hxConfig through a shared_ptr.
// Code that calls its members has to include hx_config.h.
class hxConfig;

// The store for the Cloud Foundry record. Its getters return by value, so what a caller holds does
// not follow later sets, and changing it does not change the store. The method names do not match
// the record's keys one for one: CFConfigData has Target, AuthorizationEndpoint, UaaEndpoint and
// AccessToken, but no APIEndpoint, AuthenticationEndpoint, UAAEndpoint or UAAToken. Look up the
// field before relating a method to a key in the file.
class cfConfig : public store<CFConfigData> {
 public:
  // Takes over the persistor, so the caller has to move it in. The starting record comes from the
  // caller, who thereby decides whether it is a blank CFConfigData or one from NewCFConfigData()
  // with its "cf" client; hxConfig, in contrast, makes its own starting record.
  cfConfig(CFConfigData data, std::unique_ptr<configuration::Persistor> persistor,
           configuration::ErrorHandler onError);

  std::string APIEndpoint();
  bool HasAPIEndpoint();
  std::string APIVersion();
  std::string AuthenticationEndpoint();
  std::string DopplerEndpoint();
  std::string LoggregatorEndpoint();
  std::string RoutingAPIEndpoint();
  std::string UAAEndpoint();
  std::string SSHOAuthClient();
  std::string MinCFCLIVersion();
  std::string MinRecommendedCFCLIVersion();
  std::string UAAToken();
  std::string UAARefreshToken();
  bool IsLoggedIn();
  std::string UserEmail();
  std::string UserGUID();
  std::string Username();
  // To change one member, alter the returned copy and hand it to SetOrganization; the store sees
  // nothing before that. The same holds for CurrentSpace and SetSpace.
  config_records::OrganizationFields CurrentOrganization();
  bool HasTargetedOrganization();
  config_records::SpaceFields CurrentSpace();
  bool HasTargetedSpace();
  // This getter, the three after it and their setters are not part of CFConfig. Code that holds a
  // cfConfigWrapper reaches them through Store().
  bool IsSSLDisabled();
  std::string Trace();
  std::string ColorEnabled();
  std::string Locale();

  void SetAPIEndpoint(const std::string& endpoint);
  void SetAPIVersion(const std::string& version);
  void SetAuthenticationEndpoint(const std::string& endpoint);
  void SetDopplerEndpoint(const std::string& endpoint);
  void SetLoggregatorEndpoint(const std::string& endpoint);
  void SetRoutingAPIEndpoint(const std::string& endpoint);
  void SetUAAEndpoint(const std::string& endpoint);
  void SetSSHOAuthClient(const std::string& client);
  void SetMinCFCLIVersion(const std::string& version);
  void SetMinRecommendedCFCLIVersion(const std::string& version);
  void SetUAAToken(const std::string& token);
  void SetUAARefreshToken(const std::string& token);
  void SetOrganization(const config_records::OrganizationFields& org);
  void SetSpace(const config_records::SpaceFields& space);
  void SetSSLDisabled(bool disabled);
  void SetTrace(const std::string& trace);
  void SetColorEnabled(const std::string& enabled);
  void SetLocale(const std::string& locale);
  void ClearSession();
  // This class declares no link to the core configuration, so the clearing of the DOMA fields that
  // CFConfig promises for UnsetAPI belongs to the wrapper. Call it through the view when those
  // fields must go too.
  void UnsetAPI();

 protected:
  // Fills a hook of the store base class with a version for this record; hxConfig leaves the same
  // hook alone and overrides prepareRecordWrite instead. The record arrives as const, so any
  // change to it has to be made elsewhere.
  json::Value rawOfRecord(const CFConfigData& data) override;
};

// The new Cloud Foundry store; the "CF-Community" repository is added only
// when the file does not exist at this moment.
std::unique_ptr<cfConfig> createCFConfigFromPersistor(
    std::unique_ptr<configuration::Persistor> persistor, configuration::ErrorHandler errHandler);

// The Cloud Foundry configuration as the repository's CFConfig() offers it.
class CFConfig {
 public:
  // Virtual so that deleting a view through a CFConfig pointer also runs the derived destructor,
  // which gives up the wrapper's shares in both stores.
  virtual ~CFConfig() = default;

  // Every method from here on is pure virtual. One added here also needs an override in
  // cfConfigWrapper, or that class becomes abstract and can no longer be constructed.
  virtual std::string APIEndpoint() = 0;
  virtual bool HasAPIEndpoint() = 0;
  virtual std::string APIVersion() = 0;
  virtual std::string AuthenticationEndpoint() = 0;
  virtual std::string DopplerEndpoint() = 0;
  virtual std::string LoggregatorEndpoint() = 0;
  virtual std::string RoutingAPIEndpoint() = 0;
  virtual std::string UAAEndpoint() = 0;
  virtual std::string SSHOAuthClient() = 0;
  virtual std::string MinCFCLIVersion() = 0;
  virtual std::string MinRecommendedCFCLIVersion() = 0;
  virtual std::string UAAToken() = 0;
  virtual std::string UAARefreshToken() = 0;
  virtual bool IsLoggedIn() = 0;
  virtual std::string UserEmail() = 0;
  virtual std::string UserGUID() = 0;
  virtual std::string Username() = 0;
  virtual config_records::OrganizationFields CurrentOrganization() = 0;
  virtual bool HasTargetedOrganization() = 0;
  virtual config_records::SpaceFields CurrentSpace() = 0;
  virtual bool HasTargetedSpace() = 0;

  virtual void SetAPIEndpoint(const std::string& endpoint) = 0;
  virtual void SetAPIVersion(const std::string& version) = 0;
  virtual void SetAuthenticationEndpoint(const std::string& endpoint) = 0;
  virtual void SetDopplerEndpoint(const std::string& endpoint) = 0;
  virtual void SetLoggregatorEndpoint(const std::string& endpoint) = 0;
  virtual void SetRoutingAPIEndpoint(const std::string& endpoint) = 0;
  virtual void SetUAAEndpoint(const std::string& endpoint) = 0;
  virtual void SetSSHOAuthClient(const std::string& client) = 0;
  virtual void SetMinCFCLIVersion(const std::string& version) = 0;
  virtual void SetMinRecommendedCFCLIVersion(const std::string& version) = 0;
  virtual void SetUAAToken(const std::string& token) = 0;
  virtual void SetUAARefreshToken(const std::string& token) = 0;
  virtual void SetOrganization(const config_records::OrganizationFields& org) = 0;
  virtual void SetSpace(const config_records::SpaceFields& space) = 0;
  virtual void ClearSession() = 0;
  // Also clears DOMAEnvID and DOMATargeted of the core configuration.
  virtual void UnsetAPI() = 0;
};

// The Cloud Foundry store with a way back to the core store.
class cfConfigWrapper : public CFConfig {
 public:
  // Takes its shares by value and moves them into the members, so a caller that wants to keep its
  // own share passes a copy. cf must not be null, because Store() dereferences it without a test.
  cfConfigWrapper(std::shared_ptr<cfConfig> cf, std::shared_ptr<hxConfig> hx)
      : cf_(std::move(cf)), hx_(std::move(hx)) {}

  // These overrides repeat the signatures of CFConfig exactly. The override keyword turns a
  // signature that drifts from the interface into a build error instead of a second, unrelated
  // method.
  std::string APIEndpoint() override;
  bool HasAPIEndpoint() override;
  std::string APIVersion() override;
  std::string AuthenticationEndpoint() override;
  std::string DopplerEndpoint() override;
  std::string LoggregatorEndpoint() override;
  std::string RoutingAPIEndpoint() override;
  std::string UAAEndpoint() override;
  std::string SSHOAuthClient() override;
  std::string MinCFCLIVersion() override;
  std::string MinRecommendedCFCLIVersion() override;
  std::string UAAToken() override;
  std::string UAARefreshToken() override;
  bool IsLoggedIn() override;
  std::string UserEmail() override;
  std::string UserGUID() override;
  std::string Username() override;
  config_records::OrganizationFields CurrentOrganization() override;
  bool HasTargetedOrganization() override;
  config_records::SpaceFields CurrentSpace() override;
  bool HasTargetedSpace() override;

  void SetAPIEndpoint(const std::string& endpoint) override;
  void SetAPIVersion(const std::string& version) override;
  void SetAuthenticationEndpoint(const std::string& endpoint) override;
  void SetDopplerEndpoint(const std::string& endpoint) override;
  void SetLoggregatorEndpoint(const std::string& endpoint) override;
  void SetRoutingAPIEndpoint(const std::string& endpoint) override;
  void SetUAAEndpoint(const std::string& endpoint) override;
  void SetSSHOAuthClient(const std::string& client) override;
  void SetMinCFCLIVersion(const std::string& version) override;
  void SetMinRecommendedCFCLIVersion(const std::string& version) override;
  void SetUAAToken(const std::string& token) override;
  void SetUAARefreshToken(const std::string& token) override;
  void SetOrganization(const config_records::OrganizationFields& org) override;
  void SetSpace(const config_records::SpaceFields& space) override;
  void ClearSession() override;
  void UnsetAPI() override;

  // The reference points into the shared store and holds no share of its own, so it stays valid
  // only while this wrapper or another owner lives. Work done through it bypasses the wrapper,
  // including what its UnsetAPI adds for the core configuration.
  cfConfig& Store() { return *cf_; }

 private:
  // Shared with the repository: the view stays usable after the repository is gone.
  std::shared_ptr<cfConfig> cf_;
  // The core store that UnsetAPI needs for DOMAEnvID and DOMATargeted. Holding a share keeps it
  // alive as long as the view. hxConfig declares no pointer back, so the two do not keep each
  // other alive in a circle.
  std::shared_ptr<hxConfig> hx_;
};

}  // namespace sdk::core_config
