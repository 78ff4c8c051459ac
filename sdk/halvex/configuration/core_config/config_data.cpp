/*
 * Converts the two configuration records to JSON text and back. Writing goes from the typed fields
 * through ToJSON to an indented text. Reading pairs each key with the address of a field and
 * passes the table to DecodeInto, which fills the fields first and then keeps the whole object in
 * raw. Marshal of a record does not look at raw, so keys the record does not know are written only
 * when RawConfig itself is marshalled. A new field therefore has to be entered in both ToJSON and
 * Unmarshal under the same key, or it is lost in one direction.
 */
#include "sdk/halvex/configuration/core_config/config_data.h"

#include "sdk/common/json/fields.h"
#include "sdk/common/strconv/strconv.h"
#include "sdk/halvex/configuration/core_config/json_codec.h"

namespace sdk::core_config {

errors::Result<std::string> RawConfig::Marshal() {
  return {EncodeSorted(map), nullptr};
}

errors::Err RawConfig::Unmarshal(const std::string& bytes) {
  auto parsed = json::Parse(bytes);
  if (!parsed.ok()) return parsed.err;
  // A JSON null counts as success and leaves the map as it was; it does not empty it.
  if (parsed.value.is_null()) return nullptr;
  // Any other text that is not an object, such as [1] or 5, is refused before map is touched. The
  // map thus stays an object, which SetField needs to walk its keys.
  if (!parsed.value.is_object()) {
    return errors::Make<json::TypeError>(json::KindOf(parsed.value), "raw", "map");
  }
  map = std::move(parsed.value);
  return nullptr;
}

// Builds a new object and swaps it in at the end. With {"iamtoken": "a", "Region": "r"}, setting
// IAMToken to "b" drops iamtoken, copies Region and gives {"Region": "r", "IAMToken": "b"}.
void RawConfig::SetField(const std::string& key, json::Value value) {
  json::Value kept = json::Value::object();
  for (auto& [name, member] : map.items()) {
    // The exact spelling is let through and copied with its old value, which the assignment after
    // the loop then overwrites.
    if (name != key && strconv::EqualFoldASCII(name, key)) continue;
    kept[name] = member;
  }
  kept[key] = std::move(value);
  map = std::move(kept);
}

namespace {

// Reads bytes into the record through fields, and fills raw with every key
// of the object. A text that is no JSON leaves both as they were.
errors::Err DecodeInto(const std::string& bytes, const json::Fields& fields, RawConfig& raw) {
  auto parsed = json::Parse(bytes);
  if (!parsed.ok()) return parsed.err;
  // Decoding has to come before the move into raw, which empties parsed.value. Its error is held
  // back until raw is filled, so a member of the wrong type does not cost the other keys.
  errors::Err err = fields.Decode(parsed.value);
  if (parsed.value.is_object()) raw.map = std::move(parsed.value);
  return err;
}

}  // namespace

// Every field is written, even when it is empty, zero or false, so a record write always yields
// the full set of keys.
json::Value HXConfigData::ToJSON() const {
  json::Value v = json::Value::object();
  v["APIEndpoint"] = APIEndpoint;
  v["ConsoleEndpoint"] = ConsoleEndpoint;
  v["CloudType"] = CloudType;
  v["CloudName"] = CloudName;
  v["Region"] = Region;
  v["RegionID"] = RegionID;
  v["IAMEndpoint"] = IAMEndpoint;
  v["IAMToken"] = IAMToken;
  v["IAMRefreshToken"] = IAMRefreshToken;
  // The namespace is needed here: inside this member function a plain ToJSON would find the
  // member, which takes no argument, and hide the free functions.
  v["Account"] = core_config::ToJSON(Account);
  v["ResourceGroup"] = core_config::ToJSON(ResourceGroup);
  v["DOMATargeted"] = DOMATargeted;
  v["DOMAEnvID"] = DOMAEnvID;
  v["PluginRepos"] = core_config::ToJSON(PluginRepos);
  v["SSLDisabled"] = SSLDisabled;
  v["Locale"] = Locale;
  v["Trace"] = Trace;
  v["ColorEnabled"] = ColorEnabled;
  v["HTTPTimeout"] = HTTPTimeout;
  v["CLIInfoEndpoint"] = CLIInfoEndpoint;
  v["CheckCLIVersionDisabled"] = CheckCLIVersionDisabled;
  v["UsageStatsDisabled"] = UsageStatsDisabled;
  v["SDKVersion"] = SDKVersion;
  // The three intervals are stored as whole nanoseconds, so one hour becomes 3600000000000.
  v["UpdateCheckInterval"] = UpdateCheckInterval.count();
  v["UpdateRetryCheckInterval"] = UpdateRetryCheckInterval.count();
  v["UpdateNotificationInterval"] = UpdateNotificationInterval.count();
  return v;
}

errors::Result<std::string> HXConfigData::Marshal() {
  return {json::Encode(ToJSON(), 2), nullptr};
}

// The table holds pointers to this record's members and is used up before the function returns.
// For {"Region": 5, "CloudName": "x"} the error concerns Region, yet raw holds both keys
// afterwards.
errors::Err HXConfigData::Unmarshal(const std::string& bytes) {
  json::Fields fields("HXConfigData");
  fields.String("APIEndpoint", &APIEndpoint)
      .String("ConsoleEndpoint", &ConsoleEndpoint)
      .String("CloudType", &CloudType)
      .String("CloudName", &CloudName)
      .String("Region", &Region)
      .String("RegionID", &RegionID)
      .String("IAMEndpoint", &IAMEndpoint)
      .String("IAMToken", &IAMToken)
      .String("IAMRefreshToken", &IAMRefreshToken)
      .Custom("Account", Reader(&Account))
      .Custom("ResourceGroup", Reader(&ResourceGroup))
      .Bool("DOMATargeted", &DOMATargeted)
      .String("DOMAEnvID", &DOMAEnvID)
      .Custom("PluginRepos", Reader(&PluginRepos))
      .Bool("SSLDisabled", &SSLDisabled)
      .String("Locale", &Locale)
      .String("Trace", &Trace)
      .String("ColorEnabled", &ColorEnabled)
      .Int("HTTPTimeout", &HTTPTimeout)
      .String("CLIInfoEndpoint", &CLIInfoEndpoint)
      .Bool("CheckCLIVersionDisabled", &CheckCLIVersionDisabled)
      .Bool("UsageStatsDisabled", &UsageStatsDisabled)
      .String("SDKVersion", &SDKVersion)
      .Custom("UpdateCheckInterval", Reader(&UpdateCheckInterval))
      .Custom("UpdateRetryCheckInterval", Reader(&UpdateRetryCheckInterval))
      .Custom("UpdateNotificationInterval", Reader(&UpdateNotificationInterval));
  return DecodeInto(bytes, fields, raw);
}

// All defaults: empty texts, false flags, zero timeout and intervals. hxConfig starts from this
// record.
HXConfigData NewHXConfigData() {
  return HXConfigData();
}

json::Value CFConfigData::ToJSON() const {
  json::Value v = json::Value::object();
  v["ConfigVersion"] = ConfigVersion;
  v["Target"] = Target;
  v["APIVersion"] = APIVersion;
  v["AuthorizationEndpoint"] = AuthorizationEndpoint;
  v["LoggregatorEndpoint"] = LoggregatorEndpoint;
  v["DopplerEndpoint"] = DopplerEndpoint;
  v["UaaEndpoint"] = UaaEndpoint;
  v["RoutingAPIEndpoint"] = RoutingAPIEndpoint;
  v["AccessToken"] = AccessToken;
  v["RefreshToken"] = RefreshToken;
  v["UAAOAuthClient"] = UAAOAuthClient;
  v["UAAOAuthClientSecret"] = UAAOAuthClientSecret;
  v["SSHOAuthClient"] = SSHOAuthClient;
  v["OrganizationFields"] = core_config::ToJSON(OrganizationFields);
  v["SpaceFields"] = core_config::ToJSON(SpaceFields);
  v["SSLDisabled"] = SSLDisabled;
  v["AsyncTimeout"] = AsyncTimeout;
  v["Trace"] = Trace;
  v["ColorEnabled"] = ColorEnabled;
  v["Locale"] = Locale;
  v["PluginRepos"] = core_config::ToJSON(PluginRepos);
  v["MinCLIVersion"] = MinCLIVersion;
  v["MinRecommendedCLIVersion"] = MinRecommendedCLIVersion;
  return v;
}

errors::Result<std::string> CFConfigData::Marshal() {
  // The version is set in the record, not just in the output. A record from NewCFConfigData()
  // still has 0 here, and a file written with 0 would be discarded by the next Unmarshal.
  ConfigVersion = kCFConfigVersion;
  return {json::Encode(ToJSON(), 2), nullptr};
}

errors::Err CFConfigData::Unmarshal(const std::string& bytes) {
  json::Fields fields("CFConfigData");
  fields.Int("ConfigVersion", &ConfigVersion)
      .String("Target", &Target)
      .String("APIVersion", &APIVersion)
      .String("AuthorizationEndpoint", &AuthorizationEndpoint)
      .String("LoggregatorEndpoint", &LoggregatorEndpoint)
      .String("DopplerEndpoint", &DopplerEndpoint)
      .String("UaaEndpoint", &UaaEndpoint)
      .String("RoutingAPIEndpoint", &RoutingAPIEndpoint)
      .String("AccessToken", &AccessToken)
      .String("RefreshToken", &RefreshToken)
      .String("UAAOAuthClient", &UAAOAuthClient)
      .String("UAAOAuthClientSecret", &UAAOAuthClientSecret)
      .String("SSHOAuthClient", &SSHOAuthClient)
      .Custom("OrganizationFields", Reader(&OrganizationFields))
      .Custom("SpaceFields", Reader(&SpaceFields))
      .Bool("SSLDisabled", &SSLDisabled)
      .Uint("AsyncTimeout", &AsyncTimeout)
      .String("Trace", &Trace)
      .String("ColorEnabled", &ColorEnabled)
      .String("Locale", &Locale)
      .Custom("PluginRepos", Reader(&PluginRepos))
      .String("MinCLIVersion", &MinCLIVersion)
      .String("MinRecommendedCLIVersion", &MinRecommendedCLIVersion);
  // On an error the version test is not reached, so the fields read so far and raw stay in place.
  if (auto err = DecodeInto(bytes, fields, raw)) return err;
  // A file with ConfigVersion 2 ends here with success and a record whose own ConfigVersion is 0.
  // The caller gets no sign of the reset; the next Marshal sets 3. A file without the key is
  // judged by the value the record had before.
  if (ConfigVersion != kCFConfigVersion) {
    // Another format: start from nothing; the file stays until the next write.
    *this = CFConfigData();
  }
  return nullptr;
}

// ConfigVersion is left at 0, since Marshal sets it.
CFConfigData NewCFConfigData() {
  CFConfigData data;
  data.UAAOAuthClient = "cf";
  data.UAAOAuthClientSecret = "";
  return data;
}

}  // namespace sdk::core_config
