/*
 * Answers questions about the core configuration and changes it by running small functions on the
 * record that the store base class holds. Getters go through read and setters through write,
 * except the two token setters, which use writeToken and name the key in the file. The getters for
 * the user's identity store nothing: they decode the current IAM token again on each call. Before
 * a record write, prepareRecordWrite puts the running SDK's version into the record. The Unicode
 * helpers serve the lookup and removal of plugin repositories by name.
 */
#include "sdk/halvex/configuration/core_config/hx_config.h"

#include <utf8proc.h>

#include "sdk/halvex/configuration/core_config/token_info.h"
#include "sdk/halvex/version.h"

namespace sdk::core_config {

namespace {

// Splits UTF-8 text into code points. Each pass uses up at least one byte, so the loop ends on any
// input: the bytes 61 FF 62 give 0x61, 0xFFFD, 0x62.
std::vector<std::int32_t> Runes(const std::string& text) {
  std::vector<std::int32_t> runes;
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  // Signed because utf8proc takes a negative length to mean text that ends at a zero byte. The
  // real size is passed, so zero bytes inside the text are decoded like others.
  utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(text.size());
  while (left > 0) {
    utf8proc_int32_t rune = 0;
    utf8proc_ssize_t n = utf8proc_iterate(p, left, &rune);
    // An error comes back as a negative count. Without setting it to 1, the pointer would step
    // backwards and the remaining length would grow.
    if (n <= 0) {
      rune = 0xFFFD;  // an invalid byte stands for itself as one replacement
      n = 1;
    }
    runes.push_back(rune);
    p += n;
    left -= n;
  }
  return runes;
}

}  // namespace

// Compares code point by code point, without normalizing. A precomposed é differs from e plus a
// combining accent, and ß differs from "ss". Malformed bytes all become 0xFFFD, so they equal one
// another.
bool EqualFoldUnicode(const std::string& a, const std::string& b) {
  auto x = Runes(a);
  auto y = Runes(b);
  // This counts code points, not bytes: the Kelvin sign takes three bytes and k takes one, yet
  // they can still match below.
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (x[i] == y[i]) continue;
    // Both directions are needed. The Kelvin sign and k meet only in lower case, while the two
    // small sigmas, σ and ς, are both lower case already and meet only in the capital Σ.
    if (utf8proc_tolower(x[i]) == utf8proc_tolower(y[i])) continue;
    if (utf8proc_toupper(x[i]) == utf8proc_toupper(y[i])) continue;
    return false;
  }
  return true;
}

// Maps each code point by itself. Malformed input does not survive: each bad byte comes out as the
// three-byte encoding of U+FFFD.
std::string ToLowerUnicode(const std::string& text) {
  std::string out;
  for (std::int32_t rune : Runes(text)) {
    // Four bytes is the longest UTF-8 form of one code point. No terminator is written, so the
    // append relies on n.
    utf8proc_uint8_t buffer[4];
    utf8proc_ssize_t n = utf8proc_encode_char(utf8proc_tolower(rune), buffer);
    out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
  }
  return out;
}

hxConfig::hxConfig(std::unique_ptr<configuration::Persistor> persistor,
                   configuration::ErrorHandler onError)
    : store(NewHXConfigData(), std::move(persistor), std::move(onError)) {}

void hxConfig::prepareRecordWrite(HXConfigData& data) {
  // Set before the base version runs, so that whatever it does with the record already sees the
  // current version.
  data.SDKVersion = halvex::Version.String();
  store::prepareRecordWrite(data);
}

// The lambda's return type is deduced as a plain value, so the getter receives a copy and not a
// reference into the record that would outlive the read.
#define HX_READ(expr) read([&](const HXConfigData& d) { return (expr); })
// Takes one or more statements split by semicolons. A comma outside round brackets would be read
// as a second macro argument, so longer changes call write directly.
#define HX_WRITE(stmt) write([&](HXConfigData& d) { stmt; })

std::string hxConfig::APIEndpoint() {
  return HX_READ(d.APIEndpoint);
}
bool hxConfig::HasAPIEndpoint() {
  return HX_READ(!d.APIEndpoint.empty());
}
std::string hxConfig::ConsoleEndpoint() {
  return HX_READ(d.ConsoleEndpoint);
}
config_records::Region hxConfig::CurrentRegion() {
  // The extra brackets keep the comma inside the braces from splitting the macro argument. The ID
  // comes first and the name second, mirroring SetRegion, which stores MCCPID as RegionID and Name
  // as Region.
  return HX_READ((config_records::Region{d.RegionID, d.Region}));
}
bool hxConfig::HasTargetedRegion() {
  // Only the name counts; a RegionID alone is not a targeted region.
  return HX_READ(!d.Region.empty());
}
std::string hxConfig::CloudName() {
  return HX_READ(d.CloudName);
}
std::string hxConfig::CloudType() {
  return HX_READ(d.CloudType);
}
std::string hxConfig::IAMEndpoint() {
  return HX_READ(d.IAMEndpoint);
}
std::string hxConfig::IAMToken() {
  return HX_READ(d.IAMToken);
}
std::string hxConfig::IAMRefreshToken() {
  return HX_READ(d.IAMRefreshToken);
}
std::string hxConfig::IAMID() {
  return NewIAMTokenInfo(IAMToken()).IAMID;
}
std::string hxConfig::IMSAccountID() {
  return NewIAMTokenInfo(IAMToken()).Accounts.IMSAccountID;
}
std::string hxConfig::UserEmail() {
  return NewIAMTokenInfo(IAMToken()).UserEmail;
}
std::string hxConfig::UserDisplayText() {
  IAMTokenInfo info = NewIAMTokenInfo(IAMToken());
  // Both values come from one decoded token, so the email and the subject used in its place cannot
  // belong to different logins.
  return info.UserEmail.empty() ? info.Subject : info.UserEmail;
}
bool hxConfig::IsLoggedIn() {
  // Tests only that a token is present. It is not decoded, so its expiry plays no part.
  return HX_READ(!d.IAMToken.empty());
}
bool hxConfig::IsLoggedInWithServiceID() {
  // The token is copied once, so both tests judge the same value even if another one is set in
  // between.
  std::string token = IAMToken();
  return !token.empty() && NewIAMTokenInfo(token).SubjectType == "ServiceId";
}
config_records::Account hxConfig::CurrentAccount() {
  return HX_READ(d.Account);
}
bool hxConfig::HasTargetedAccount() {
  return HX_READ(!d.Account.GUID.empty());
}
config_records::ResourceGroup hxConfig::CurrentResourceGroup() {
  return HX_READ(d.ResourceGroup);
}
bool hxConfig::HasTargetedResourceGroup() {
  // Needs both GUID and name, unlike an account, for which the GUID is enough.
  return HX_READ(!d.ResourceGroup.GUID.empty() && !d.ResourceGroup.Name.empty());
}
bool hxConfig::HasTargetedDOMA() {
  return HX_READ(d.DOMATargeted);
}
std::string hxConfig::DOMAEnvID() {
  return HX_READ(d.DOMAEnvID);
}
std::vector<config_records::PluginRepo> hxConfig::PluginRepos() {
  return HX_READ(d.PluginRepos);
}
// Returns a copy of the first match in list order. Without a match the record is blank and the
// flag is false.
std::pair<config_records::PluginRepo, bool> hxConfig::PluginRepo(const std::string& name) {
  return read([&](const HXConfigData& d) {
    for (const auto& repo : d.PluginRepos) {
      if (EqualFoldUnicode(repo.Name, name)) return std::make_pair(repo, true);
    }
    return std::make_pair(config_records::PluginRepo{}, false);
  });
}
bool hxConfig::IsSSLDisabled() {
  return HX_READ(d.SSLDisabled);
}
std::string hxConfig::Locale() {
  return HX_READ(d.Locale);
}
std::string hxConfig::Trace() {
  return HX_READ(d.Trace);
}
std::string hxConfig::ColorEnabled() {
  return HX_READ(d.ColorEnabled);
}
int hxConfig::HTTPTimeout() {
  return HX_READ(d.HTTPTimeout);
}
std::string hxConfig::CLIInfoEndpoint() {
  return HX_READ(d.CLIInfoEndpoint);
}
bool hxConfig::CheckCLIVersionDisabled() {
  return HX_READ(d.CheckCLIVersionDisabled);
}
bool hxConfig::UsageStatsDisabled() {
  return HX_READ(d.UsageStatsDisabled);
}
std::string hxConfig::SDKVersion() {
  return HX_READ(d.SDKVersion);
}
std::chrono::nanoseconds hxConfig::UpdateCheckInterval() {
  return HX_READ(d.UpdateCheckInterval);
}
std::chrono::nanoseconds hxConfig::UpdateRetryCheckInterval() {
  return HX_READ(d.UpdateRetryCheckInterval);
}
std::chrono::nanoseconds hxConfig::UpdateNotificationInterval() {
  return HX_READ(d.UpdateNotificationInterval);
}

void hxConfig::SetAPIEndpoint(const std::string& endpoint) {
  HX_WRITE(d.APIEndpoint = endpoint);
}
void hxConfig::SetConsoleEndpoint(const std::string& endpoint) {
  HX_WRITE(d.ConsoleEndpoint = endpoint);
}
void hxConfig::SetRegion(const config_records::Region& region) {
  // Name and ID change within one write, so the record is not saved with one new and one old.
  HX_WRITE(d.Region = region.Name; d.RegionID = region.MCCPID);
}
void hxConfig::SetCloudType(const std::string& ctype) {
  HX_WRITE(d.CloudType = ctype);
}
void hxConfig::SetCloudName(const std::string& cname) {
  HX_WRITE(d.CloudName = cname);
}
void hxConfig::SetIAMEndpoint(const std::string& endpoint) {
  HX_WRITE(d.IAMEndpoint = endpoint);
}
void hxConfig::SetIAMToken(const std::string& token) {
  // The key has to be spelled as in HXConfigData::ToJSON, while the lambda sets the matching typed
  // field. If the two named different fields, the file and the record in memory would disagree.
  writeToken("IAMToken", token, [](HXConfigData& d, const std::string& t) { d.IAMToken = t; });
}
void hxConfig::SetIAMRefreshToken(const std::string& token) {
  writeToken("IAMRefreshToken", token,
             [](HXConfigData& d, const std::string& t) { d.IAMRefreshToken = t; });
}
void hxConfig::SetAccount(const config_records::Account& account) {
  HX_WRITE(d.Account = account);
}
void hxConfig::SetResourceGroup(const config_records::ResourceGroup& group) {
  HX_WRITE(d.ResourceGroup = group);
}
void hxConfig::SetDOMATargeted(bool targeted) {
  HX_WRITE(d.DOMATargeted = targeted);
}
void hxConfig::SetDOMAEnvID(const std::string& envID) {
  HX_WRITE(d.DOMAEnvID = envID);
}
void hxConfig::SetPluginRepo(const config_records::PluginRepo& pluginRepo) {
  // Appends without looking for the same name. After two entries named "a", PluginRepo("a")
  // returns the older one and UnsetPluginRepo("a") removes only that one.
  HX_WRITE(d.PluginRepos.push_back(pluginRepo));
}
void hxConfig::UnsetPluginRepo(const std::string& repoName) {
  write([&](HXConfigData& d) {
    const std::string wanted = ToLowerUnicode(repoName);
    for (auto it = d.PluginRepos.begin(); it != d.PluginRepos.end(); ++it) {
      if (ToLowerUnicode(it->Name) == wanted) {
        d.PluginRepos.erase(it);
        // erase makes the iterator invalid, so the loop has to stop here. If no name matches, the
        // list stays as it was.
        break;
      }
    }
  });
}
void hxConfig::SetSSLDisabled(bool disabled) {
  HX_WRITE(d.SSLDisabled = disabled);
}
void hxConfig::SetLocale(const std::string& locale) {
  HX_WRITE(d.Locale = locale);
}
void hxConfig::SetTrace(const std::string& trace) {
  HX_WRITE(d.Trace = trace);
}
void hxConfig::SetColorEnabled(const std::string& enabled) {
  HX_WRITE(d.ColorEnabled = enabled);
}
void hxConfig::SetHTTPTimeout(int timeout) {
  HX_WRITE(d.HTTPTimeout = timeout);
}
void hxConfig::SetCLIInfoEndpoint(const std::string& endpoint) {
  HX_WRITE(d.CLIInfoEndpoint = endpoint);
}
void hxConfig::SetCheckCLIVersionDisabled(bool disabled) {
  HX_WRITE(d.CheckCLIVersionDisabled = disabled);
}
void hxConfig::SetUsageStatsDisabled(bool disabled) {
  HX_WRITE(d.UsageStatsDisabled = disabled);
}
void hxConfig::SetUpdateCheckInterval(std::chrono::nanoseconds interval) {
  HX_WRITE(d.UpdateCheckInterval = interval);
}
void hxConfig::SetUpdateRetryCheckInterval(std::chrono::nanoseconds interval) {
  HX_WRITE(d.UpdateRetryCheckInterval = interval);
}
void hxConfig::SetUpdateNotificationInterval(std::chrono::nanoseconds interval) {
  HX_WRITE(d.UpdateNotificationInterval = interval);
}
// Ends the login in a single write. Endpoints, region, DOMA fields and preferences stay, so a new
// login can go to the same target.
void hxConfig::ClearSession() {
  write([](HXConfigData& d) {
    d.IAMToken.clear();
    d.IAMRefreshToken.clear();
    d.Account = {};
    d.ResourceGroup = {};
  });
}
// Forgets the target but not the login: HasAPIEndpoint and HasTargetedRegion turn false, while
// IsLoggedIn keeps its answer.
void hxConfig::UnsetAPI() {
  write([](HXConfigData& d) {
    d.APIEndpoint.clear();
    d.Region.clear();
    d.RegionID.clear();
    d.ConsoleEndpoint.clear();
    d.IAMEndpoint.clear();
    d.CloudName.clear();
    d.CloudType.clear();
  });
}

#undef HX_READ
#undef HX_WRITE

}  // namespace sdk::core_config
