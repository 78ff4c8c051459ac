/*
 * Gives a plugin one object through which it reads the host's configuration and login state and
 * renews its logins. Host settings are read from the shared store anew at each call, save those
 * that an environment variable supplies or overrides, and the Cloud Foundry side is a second
 * adapter over the same store. Both token refreshes take one path: a client with the user's
 * time-out exchanges the stored refresh token, the answer is checked, and then both new tokens are
 * stored. A version comparison decides which of the two sides supplies the API endpoint.
 */
#include "sdk/plugin_runtime/plugin_context.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "sdk/halvex/authentication/iam/iam.h"
#include "sdk/halvex/authentication/uaa/uaa.h"
#include "sdk/halvex/configuration/config_helpers/config_helpers.h"
#include "sdk/halvex/env.h"
#include "sdk/halvex/http/http.h"
#include "sdk/halvex/terminal/streams.h"

namespace sdk::plugin_runtime {

namespace {

// The token refresh sends through the process's default HTTP transport:
// system proxies and TLS settings, no trace of the command's own. The HTTP
// time-out that the user set (environment or configuration) bounds it too,
// so that an identity service that never answers cannot hang the run.
std::shared_ptr<const rest::Client> RefreshRESTClient(int configured_timeout) {
  rest::Client client = rest::NewClient();
  const auto timeout = http::TimeoutOfSeconds(halvex::HTTPTimeoutSeconds(configured_timeout));
  if (timeout.count() > 0) {
    // Only the time-out differs from the default: the transport is taken from the default client.
    // With a count of zero or less the client stays as NewClient made it.
    client.HTTPClient =
        std::make_shared<http::HTTPClient>(http::DefaultClient()->Transport(), timeout);
  }
  return std::make_shared<const rest::Client>(std::move(client));
}

// A new token pair that may be stored: an answer without an access token
// (stored, it would replace a working login with a bare "Bearer ") and a
// token holding a control character (a CR LF would start a header line of
// its own in every later request, a NUL would cut it) are refused, and
// nothing is stored. access is the token proper, authorization the header
// value made of it.
errors::Err CheckNewTokens(const std::string& access, const std::string& authorization,
                           const std::string& refresh) {
  // Emptiness is tested on the bare token, because the header value is never empty: the space
  // between type word and token is in it even when the token is missing.
  if (access.empty()) return errors::New("the token service answered without an access token");
  // Both halves are tested before the caller stores either, so a bad refresh token also keeps the
  // new access token out. The message quotes neither value.
  if (http::ValidHeaderFieldValue(authorization) && http::ValidHeaderFieldValue(refresh)) {
    return nullptr;
  }
  return errors::New("the token service answered with a token that holds a control character");
}

// Works on the CFConfig that the core store hands out. The time-out comes as a function, so a
// refresh reads the value in force at that moment and not the one at construction.
class cfContextAdapter : public CFContext {
 public:
  // configured_timeout reads the host configuration's HTTP time-out.
  cfContextAdapter(std::shared_ptr<core_config::CFConfig> config,
                   std::function<int()> configured_timeout)
      : config_(std::move(config)), configured_timeout_(std::move(configured_timeout)) {}

  std::string APIEndpoint() override { return config_->APIEndpoint(); }
  std::string APIVersion() override { return config_->APIVersion(); }
  config_records::OrganizationFields CurrentOrganization() override {
    return config_->CurrentOrganization();
  }
  config_records::SpaceFields CurrentSpace() override { return config_->CurrentSpace(); }
  std::string DopplerEndpoint() override { return config_->DopplerEndpoint(); }
  bool HasAPIEndpoint() override { return config_->HasAPIEndpoint(); }
  bool HasTargetedOrganization() override { return config_->HasTargetedOrganization(); }
  bool HasTargetedSpace() override { return config_->HasTargetedSpace(); }
  bool IsLoggedIn() override { return config_->IsLoggedIn(); }
  std::string UAAEndpoint() override { return config_->UAAEndpoint(); }
  std::string UAARefreshToken() override { return config_->UAARefreshToken(); }
  std::string UAAToken() override { return config_->UAAToken(); }
  std::string UserEmail() override { return config_->UserEmail(); }
  std::string UserGUID() override { return config_->UserGUID(); }
  std::string Username() override { return config_->Username(); }

  errors::Result<std::string> RefreshUAAToken() override {
    if (!config_->HasAPIEndpoint())
      return {"", errors::New("CloudFoundry API endpoint is not set")};
    auto client = uaa::NewClient(uaa::DefaultConfig(config_->AuthenticationEndpoint()),
                                 RefreshRESTClient(configured_timeout_()));
    auto token = client->GetToken(authentication::RefreshTokenRequest(config_->UAARefreshToken()));
    if (!token.ok()) return {"", token.err};
    std::string uaa_token = token.value.TokenType + " " + token.value.AccessToken;
    if (auto err = CheckNewTokens(token.value.AccessToken, uaa_token, token.value.RefreshToken)) {
      return {"", err};
    }
    // Reached only with a checked pair, so a refused or failed exchange leaves the stored login as
    // it was. The refresh token is replaced too, because a service may issue a new one with each
    // exchange and drop the old.
    config_->SetUAAToken(uaa_token);
    config_->SetUAARefreshToken(token.value.RefreshToken);
    return {uaa_token, nullptr};
  }

 private:
  std::shared_ptr<core_config::CFConfig> config_;
  std::function<int()> configured_timeout_;
};

class pluginContext : public PluginContext {
 public:
  // core must not be null, as it is dereferenced while the members are built. The lambda holds its
  // own reference to the store, so a CFContext that a caller keeps from CF() can still refresh
  // after this context is gone.
  pluginContext(std::shared_ptr<core_config::ReadWriter> core, std::string plugin_path)
      : core_(std::move(core)),
        cfConfig_(std::make_shared<cfContextAdapter>(
            core_->CFConfig(), [core = core_] { return core->HTTPTimeout(); })),
        pluginConfig_(NewPluginConfig(config_helpers::Join({plugin_path, "config.json"}), nullptr)),
        pluginPath_(std::move(plugin_path)) {}

  std::string APIEndpoint() override {
    // Hosts with SDK version 0.1.1 or later supply the endpoint from the core configuration, older
    // ones from the CF part. An empty version reads as 0 and so counts as older, and so does
    // "0.1.1-rc", whose last part is not a number.
    if (compareVersion(core_->SDKVersion(), "0.1.1") >= 0) return core_->APIEndpoint();
    return cfConfig_->APIEndpoint();
  }
  std::shared_ptr<CFContext> CF() override { return cfConfig_; }
  std::string DOMAEnvID() override { return core_->DOMAEnvID(); }
  std::string CLIName() override { return halvex::EnvCLIName.Get(); }
  std::string CloudName() override { return core_->CloudName(); }
  std::string CloudType() override { return core_->CloudType(); }
  std::string ColorEnabled() override {
    // A variable that is set but empty lets the configured value through; other text is handed on
    // unparsed.
    std::string value = halvex::EnvColor.Get();
    return value.empty() ? core_->ColorEnabled() : value;
  }
  std::string CommandNamespace() override { return halvex::EnvPluginNamespace.Get(); }
  std::string ConsoleEndpoint() override { return core_->ConsoleEndpoint(); }
  config_records::Account CurrentAccount() override { return core_->CurrentAccount(); }
  config_records::Region CurrentRegion() override { return core_->CurrentRegion(); }
  config_records::ResourceGroup CurrentResourceGroup() override {
    return core_->CurrentResourceGroup();
  }
  int HTTPTimeout() override { return core_->HTTPTimeout(); }
  // Goes through APIEndpoint, so the answer follows the same choice by host version as the address
  // itself.
  bool HasAPIEndpoint() override { return !APIEndpoint().empty(); }
  bool HasTargetedAccount() override { return core_->HasTargetedAccount(); }
  bool HasTargetedCF() override { return core_->HasTargetedCF(); }
  bool HasTargetedDOMA() override { return core_->HasTargetedDOMA(); }
  bool HasTargetedPublicCF() override { return core_->HasTargetedPublicCF(); }
  bool HasTargetedRegion() override { return core_->HasTargetedRegion(); }
  bool HasTargetedResourceGroup() override { return core_->HasTargetedResourceGroup(); }
  std::string IAMEndpoint() override { return core_->IAMEndpoint(); }
  std::string IAMRefreshToken() override { return core_->IAMRefreshToken(); }
  std::string IAMToken() override { return core_->IAMToken(); }
  std::string IMSAccountID() override { return core_->IMSAccountID(); }
  bool IsLoggedIn() override { return core_->IsLoggedIn(); }
  bool IsLoggedInWithServiceID() override { return core_->IsLoggedInWithServiceID(); }
  bool IsSSLDisabled() override { return core_->IsSSLDisabled(); }
  std::string Locale() override { return core_->Locale(); }
  std::shared_ptr<plugin_runtime::PluginConfig> PluginConfig() override { return pluginConfig_; }
  std::string PluginDirectory() override { return pluginPath_; }
  std::string Trace() override {
    std::string value = halvex::EnvTrace.Get();
    return value.empty() ? core_->Trace() : value;
  }
  std::string UserEmail() override { return core_->UserEmail(); }
  bool VersionCheckEnabled() override { return !core_->CheckCLIVersionDisabled(); }

  errors::Result<std::string> RefreshIAMToken() override {
    // The environment's endpoint wins over the configured one. Only when both are empty is the
    // refresh refused, before a request is made.
    std::string endpoint = halvex::EnvIAMEndpoint.Get();
    if (endpoint.empty()) endpoint = core_->IAMEndpoint();
    if (endpoint.empty()) return {"", errors::New("IAM endpoint is not set")};
    auto client =
        iam::NewClient(iam::DefaultConfig(endpoint), RefreshRESTClient(core_->HTTPTimeout()));
    auto token = client->GetToken(authentication::RefreshTokenRequest(core_->IAMRefreshToken()));
    if (!token.ok()) return {"", token.err};
    std::string iam_token = token.value.TokenType + " " + token.value.AccessToken;
    if (auto err = CheckNewTokens(token.value.AccessToken, iam_token, token.value.RefreshToken)) {
      return {"", err};
    }
    core_->SetIAMToken(iam_token);
    core_->SetIAMRefreshToken(token.value.RefreshToken);
    return {iam_token, nullptr};
  }

 private:
  // The declaration order matters, as members are built in it: cfConfig_ reads core_, and
  // pluginPath_ moves from the constructor's path argument, so it must come after pluginConfig_,
  // which still needs the text.
  std::shared_ptr<core_config::ReadWriter> core_;
  std::shared_ptr<cfContextAdapter> cfConfig_;
  std::shared_ptr<plugin_runtime::PluginConfig> pluginConfig_;
  std::string pluginPath_;
};

// Yields at least one part: "" gives one empty part, "1.2" gives "1" and "2", and "1." gives "1"
// and an empty one.
std::vector<std::string> SplitDots(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string::npos ? dot : dot - start));
    if (dot == std::string::npos) return parts;
    start = dot + 1;
  }
}

// A sign is accepted, so "+5" is 5 and "-1" sorts below a missing part. At most 18 digits are
// taken, as such a number fits in a long long and std::stoll cannot throw; longer parts count as
// 0.
long long PartValue(const std::vector<std::string>& parts, std::size_t i) {
  if (i >= parts.size() || parts[i].empty()) return 0;
  const std::string& part = parts[i];
  std::size_t digits = part[0] == '+' || part[0] == '-' ? 1 : 0;
  if (digits == part.size() || part.size() - digits > 18) return 0;
  for (std::size_t k = digits; k < part.size(); ++k) {
    if (part[k] < '0' || part[k] > '9') return 0;
  }
  return std::stoll(part);
}

}  // namespace

// Compares numbers, not text: "1.10" against "1.9" meets 10 and 9 in the second part and gives 1.
// The shorter version is padded with zeros, so "1.2" equals "1.2.0".
int compareVersion(const std::string& v1, const std::string& v2) {
  auto a = SplitDots(v1), b = SplitDots(v2);
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    long long x = PartValue(a, i), y = PartValue(b, i);
    if (x > y) return 1;
    if (x < y) return -1;
  }
  return 0;
}

std::shared_ptr<PluginContext> NewPluginContext(std::shared_ptr<core_config::ReadWriter> core,
                                                const std::string& pluginPath) {
  return std::make_shared<pluginContext>(std::move(core), pluginPath);
}

std::shared_ptr<core_config::ReadWriter> NewContextCoreConfig() {
  // The handler does not return: std::exit ends the process with status 1, so no caller goes on
  // after a configuration error.
  return core_config::NewCoreConfig([](const errors::Err& err) {
    // Through the UI's error stream: the path in the message reaches a
    // console as the characters it holds.
    terminal::ErrOutput() << "configuration error: " << errors::TextOf(err) << "\n";
    std::fflush(stdout);
    std::exit(1);
  });
}

std::shared_ptr<PluginContext> InitPluginContext(const std::string& pluginName,
                                                 std::shared_ptr<core_config::ReadWriter> core) {
  return NewPluginContext(std::move(core), config_helpers::PluginDir(pluginName));
}

}  // namespace sdk::plugin_runtime
