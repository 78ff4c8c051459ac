/*
 * Gives typed access to the Cloud Foundry configuration record and decides what a new one starts
 * with. cfConfig's getters and setters pass small lambdas to the read and write of its store base,
 * which holds the record and its persistor. User details are not fields of their own but are
 * decoded from the stored access token. cfConfigWrapper forwards to a cfConfig and, when the API
 * is unset, also resets two values in the hx configuration, so that path should go through the
 * wrapper.
 */
#include "sdk/halvex/configuration/core_config/cf_config.h"

#include "sdk/halvex/configuration/core_config/hx_config.h"
#include "sdk/halvex/configuration/core_config/token_info.h"

namespace sdk::core_config {

cfConfig::cfConfig(CFConfigData data, std::unique_ptr<configuration::Persistor> persistor,
                   configuration::ErrorHandler onError)
    : store(std::move(data), std::move(persistor), std::move(onError)) {}

json::Value cfConfig::rawOfRecord(const CFConfigData& data) {
  json::Value raw = data.ToJSON();
  // The version is stamped after the conversion, so it replaces a ConfigVersion that the record
  // itself may have written.
  raw["ConfigVersion"] = kCFConfigVersion;
  return raw;
}

// The persistor must not be null, as it is asked at once whether it exists.
std::unique_ptr<cfConfig> createCFConfigFromPersistor(
    std::unique_ptr<configuration::Persistor> persistor, configuration::ErrorHandler errHandler) {
  CFConfigData data = NewCFConfigData();
  // The community repository is added only when nothing is stored yet. This has to be asked before
  // the persistor is moved into the configuration below.
  if (!persistor->Exists()) {
    data.PluginRepos.push_back({kCFCommunityRepoName, kCFCommunityRepoURL});
  }
  return std::make_unique<cfConfig>(std::move(data), std::move(persistor), std::move(errHandler));
}

// The lambda returns by value, so a getter hands out a copy and not a reference into the record.
#define CF_READ(expr) read([&](const CFConfigData& d) { return (expr); })
// The lambda captures the setter's arguments by reference, so it must run before the setter
// returns. The argument is one macro parameter: a comma outside parentheses would split it, and
// longer changes call write directly.
#define CF_WRITE(stmt) write([&](CFConfigData& d) { stmt; })

std::string cfConfig::APIEndpoint() {
  return CF_READ(d.Target);
}
bool cfConfig::HasAPIEndpoint() {
  // Needs both the version and the target. After SetAPIEndpoint alone on an empty record this is
  // still false, until SetAPIVersion is called as well.
  return CF_READ(!d.APIVersion.empty() && !d.Target.empty());
}
std::string cfConfig::APIVersion() {
  return CF_READ(d.APIVersion);
}
std::string cfConfig::AuthenticationEndpoint() {
  return CF_READ(d.AuthorizationEndpoint);
}
std::string cfConfig::DopplerEndpoint() {
  return CF_READ(d.DopplerEndpoint);
}
std::string cfConfig::LoggregatorEndpoint() {
  return CF_READ(d.LoggregatorEndpoint);
}
std::string cfConfig::RoutingAPIEndpoint() {
  return CF_READ(d.RoutingAPIEndpoint);
}
std::string cfConfig::UAAEndpoint() {
  return CF_READ(d.UaaEndpoint);
}
std::string cfConfig::SSHOAuthClient() {
  return CF_READ(d.SSHOAuthClient);
}
std::string cfConfig::MinCFCLIVersion() {
  return CF_READ(d.MinCLIVersion);
}
std::string cfConfig::MinRecommendedCFCLIVersion() {
  return CF_READ(d.MinRecommendedCLIVersion);
}
std::string cfConfig::UAAToken() {
  return CF_READ(d.AccessToken);
}
std::string cfConfig::UAARefreshToken() {
  return CF_READ(d.RefreshToken);
}
bool cfConfig::IsLoggedIn() {
  // Any non-empty access token counts, whatever its expiry; a refresh token alone does not.
  return CF_READ(!d.AccessToken.empty());
}
std::string cfConfig::UserEmail() {
  // Decoded from the current token on each call, as in the two getters below, so the answer
  // follows SetUAAToken and ClearSession with nothing to refresh.
  return NewUAATokenInfo(UAAToken()).Email;
}
std::string cfConfig::UserGUID() {
  return NewUAATokenInfo(UAAToken()).UserGUID;
}
std::string cfConfig::Username() {
  return NewUAATokenInfo(UAAToken()).Username;
}
config_records::OrganizationFields cfConfig::CurrentOrganization() {
  // Changing the returned copy does not touch the configuration; it has to be passed back to
  // SetOrganization.
  return CF_READ(d.OrganizationFields);
}
bool cfConfig::HasTargetedOrganization() {
  // Both parts are needed: a GUID with an empty name does not count as targeted. HasTargetedSpace
  // follows the same rule.
  return CF_READ(!d.OrganizationFields.GUID.empty() && !d.OrganizationFields.Name.empty());
}
config_records::SpaceFields cfConfig::CurrentSpace() {
  return CF_READ(d.SpaceFields);
}
bool cfConfig::HasTargetedSpace() {
  return CF_READ(!d.SpaceFields.GUID.empty() && !d.SpaceFields.Name.empty());
}
bool cfConfig::IsSSLDisabled() {
  return CF_READ(d.SSLDisabled);
}
std::string cfConfig::Trace() {
  return CF_READ(d.Trace);
}
std::string cfConfig::ColorEnabled() {
  return CF_READ(d.ColorEnabled);
}
std::string cfConfig::Locale() {
  return CF_READ(d.Locale);
}

void cfConfig::SetAPIEndpoint(const std::string& endpoint) {
  // Changes the target alone. The API version and the other endpoints keep the values of the
  // previous target until they are set or UnsetAPI clears them.
  CF_WRITE(d.Target = endpoint);
}
void cfConfig::SetAPIVersion(const std::string& version) {
  CF_WRITE(d.APIVersion = version);
}
void cfConfig::SetAuthenticationEndpoint(const std::string& endpoint) {
  CF_WRITE(d.AuthorizationEndpoint = endpoint);
}
void cfConfig::SetDopplerEndpoint(const std::string& endpoint) {
  CF_WRITE(d.DopplerEndpoint = endpoint);
}
void cfConfig::SetLoggregatorEndpoint(const std::string& endpoint) {
  CF_WRITE(d.LoggregatorEndpoint = endpoint);
}
void cfConfig::SetRoutingAPIEndpoint(const std::string& endpoint) {
  CF_WRITE(d.RoutingAPIEndpoint = endpoint);
}
void cfConfig::SetUAAEndpoint(const std::string& endpoint) {
  CF_WRITE(d.UaaEndpoint = endpoint);
}
void cfConfig::SetSSHOAuthClient(const std::string& client) {
  CF_WRITE(d.SSHOAuthClient = client);
}
void cfConfig::SetMinCFCLIVersion(const std::string& version) {
  CF_WRITE(d.MinCLIVersion = version);
}
void cfConfig::SetMinRecommendedCFCLIVersion(const std::string& version) {
  CF_WRITE(d.MinRecommendedCLIVersion = version);
}
void cfConfig::SetUAAToken(const std::string& token) {
  // Tokens go through writeToken with a name and a setter rather than through CF_WRITE. The name
  // and the field set in the lambda must belong together, here and for the refresh token.
  writeToken("AccessToken", token,
             [](CFConfigData& d, const std::string& t) { d.AccessToken = t; });
}
void cfConfig::SetUAARefreshToken(const std::string& token) {
  writeToken("RefreshToken", token,
             [](CFConfigData& d, const std::string& t) { d.RefreshToken = t; });
}
void cfConfig::SetOrganization(const config_records::OrganizationFields& org) {
  // Replaces the whole record, quota included, so a caller who wants to change one field must
  // start from CurrentOrganization().
  CF_WRITE(d.OrganizationFields = org);
}
void cfConfig::SetSpace(const config_records::SpaceFields& space) {
  // Also replaces AllowSSH, not just the GUID and the name.
  CF_WRITE(d.SpaceFields = space);
}
void cfConfig::SetSSLDisabled(bool disabled) {
  CF_WRITE(d.SSLDisabled = disabled);
}
void cfConfig::SetTrace(const std::string& trace) {
  CF_WRITE(d.Trace = trace);
}
void cfConfig::SetColorEnabled(const std::string& enabled) {
  CF_WRITE(d.ColorEnabled = enabled);
}
void cfConfig::SetLocale(const std::string& locale) {
  CF_WRITE(d.Locale = locale);
}
void cfConfig::ClearSession() {
  // All four parts change within one write, so the tokens and the targets are dropped together.
  // The endpoints stay, and the user can log in again to the same API.
  write([](CFConfigData& d) {
    d.AccessToken.clear();
    d.RefreshToken.clear();
    // Resets the nested quota along with the GUID and name, after which HasTargetedOrganization()
    // is false.
    d.OrganizationFields = {};
    d.SpaceFields = {};
  });
}
void cfConfig::UnsetAPI() {
  // Clears the version, the target and the service endpoints in one write, which makes
  // HasAPIEndpoint() false. Tokens, organization, space, the SSH client and the minimum CLI
  // versions are left alone; ClearSession handles the session part.
  write([](CFConfigData& d) {
    d.APIVersion.clear();
    d.Target.clear();
    d.AuthorizationEndpoint.clear();
    d.UaaEndpoint.clear();
    d.RoutingAPIEndpoint.clear();
    d.LoggregatorEndpoint.clear();
    d.DopplerEndpoint.clear();
  });
}

#undef CF_READ
#undef CF_WRITE

std::string cfConfigWrapper::APIEndpoint() {
  // The wrapper keeps no copy of the values: this and the other getters ask cf_ each time, so a
  // change made directly on cf_ shows here too.
  return cf_->APIEndpoint();
}
bool cfConfigWrapper::HasAPIEndpoint() {
  return cf_->HasAPIEndpoint();
}
std::string cfConfigWrapper::APIVersion() {
  return cf_->APIVersion();
}
std::string cfConfigWrapper::AuthenticationEndpoint() {
  return cf_->AuthenticationEndpoint();
}
std::string cfConfigWrapper::DopplerEndpoint() {
  return cf_->DopplerEndpoint();
}
std::string cfConfigWrapper::LoggregatorEndpoint() {
  return cf_->LoggregatorEndpoint();
}
std::string cfConfigWrapper::RoutingAPIEndpoint() {
  return cf_->RoutingAPIEndpoint();
}
std::string cfConfigWrapper::UAAEndpoint() {
  return cf_->UAAEndpoint();
}
std::string cfConfigWrapper::SSHOAuthClient() {
  return cf_->SSHOAuthClient();
}
std::string cfConfigWrapper::MinCFCLIVersion() {
  return cf_->MinCFCLIVersion();
}
std::string cfConfigWrapper::MinRecommendedCFCLIVersion() {
  return cf_->MinRecommendedCFCLIVersion();
}
std::string cfConfigWrapper::UAAToken() {
  return cf_->UAAToken();
}
std::string cfConfigWrapper::UAARefreshToken() {
  return cf_->UAARefreshToken();
}
bool cfConfigWrapper::IsLoggedIn() {
  return cf_->IsLoggedIn();
}
std::string cfConfigWrapper::UserEmail() {
  return cf_->UserEmail();
}
std::string cfConfigWrapper::UserGUID() {
  return cf_->UserGUID();
}
std::string cfConfigWrapper::Username() {
  return cf_->Username();
}
config_records::OrganizationFields cfConfigWrapper::CurrentOrganization() {
  return cf_->CurrentOrganization();
}
bool cfConfigWrapper::HasTargetedOrganization() {
  return cf_->HasTargetedOrganization();
}
config_records::SpaceFields cfConfigWrapper::CurrentSpace() {
  return cf_->CurrentSpace();
}
bool cfConfigWrapper::HasTargetedSpace() {
  return cf_->HasTargetedSpace();
}

void cfConfigWrapper::SetAPIEndpoint(const std::string& endpoint) {
  cf_->SetAPIEndpoint(endpoint);
}
void cfConfigWrapper::SetAPIVersion(const std::string& version) {
  cf_->SetAPIVersion(version);
}
void cfConfigWrapper::SetAuthenticationEndpoint(const std::string& endpoint) {
  cf_->SetAuthenticationEndpoint(endpoint);
}
void cfConfigWrapper::SetDopplerEndpoint(const std::string& endpoint) {
  cf_->SetDopplerEndpoint(endpoint);
}
void cfConfigWrapper::SetLoggregatorEndpoint(const std::string& endpoint) {
  cf_->SetLoggregatorEndpoint(endpoint);
}
void cfConfigWrapper::SetRoutingAPIEndpoint(const std::string& endpoint) {
  cf_->SetRoutingAPIEndpoint(endpoint);
}
void cfConfigWrapper::SetUAAEndpoint(const std::string& endpoint) {
  cf_->SetUAAEndpoint(endpoint);
}
void cfConfigWrapper::SetSSHOAuthClient(const std::string& client) {
  cf_->SetSSHOAuthClient(client);
}
void cfConfigWrapper::SetMinCFCLIVersion(const std::string& version) {
  cf_->SetMinCFCLIVersion(version);
}
void cfConfigWrapper::SetMinRecommendedCFCLIVersion(const std::string& version) {
  cf_->SetMinRecommendedCFCLIVersion(version);
}
void cfConfigWrapper::SetUAAToken(const std::string& token) {
  // Later calls of UserEmail, UserGUID and Username through the wrapper decode this new token.
  cf_->SetUAAToken(token);
}
void cfConfigWrapper::SetUAARefreshToken(const std::string& token) {
  cf_->SetUAARefreshToken(token);
}
void cfConfigWrapper::SetOrganization(const config_records::OrganizationFields& org) {
  cf_->SetOrganization(org);
}
void cfConfigWrapper::SetSpace(const config_records::SpaceFields& space) {
  cf_->SetSpace(space);
}
void cfConfigWrapper::ClearSession() {
  // Touches only the Cloud Foundry record; hx_ keeps its values, unlike in UnsetAPI.
  cf_->ClearSession();
}
void cfConfigWrapper::UnsetAPI() {
  cf_->UnsetAPI();
  // The DOMA values live in the other configuration, so clearing cf_ alone would leave them
  // describing an API that is no longer set. These are separate calls after the first one, not a
  // single joint write.
  hx_->SetDOMAEnvID("");
  hx_->SetDOMATargeted(false);
}

}  // namespace sdk::core_config
