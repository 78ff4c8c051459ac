/*
 * Turns the value records into JSON objects and back. Each ToJSON builds its object member by
 * member, while each Reader returns a callback that holds the raw out pointer and fills the target
 * only when it is run, so the target must outlive the callback. The key spellings are the same in
 * both directions, and changing one side alone would stop stored values from being found again.
 * EncodeSorted turns a finished object into text.
 */
#include "sdk/halvex/configuration/core_config/json_codec.h"

namespace sdk::core_config {

json::Value ToJSON(const config_records::Account& account) {
  json::Value v = json::Value::object();
  v["GUID"] = account.GUID;
  v["Name"] = account.Name;
  v["Owner"] = account.Owner;
  return v;
}

json::Value ToJSON(const config_records::ResourceGroup& group) {
  json::Value v = json::Value::object();
  v["GUID"] = group.GUID;
  v["Name"] = group.Name;
  v["State"] = group.State;
  v["Default"] = group.Default;
  v["QuotaID"] = group.QuotaID;
  return v;
}

// These keys are lower case with underscores, unlike the capitalised keys of the other records.
// The nested reader in the OrganizationFields Reader uses the same spellings, so the two must
// change together.
json::Value ToJSON(const config_records::QuotaFields& quota) {
  json::Value v = json::Value::object();
  // Only the GUID is left out when empty. The other seven members are written even when zero or
  // false, so a default quota still gives an object with seven keys.
  if (!quota.GUID.empty()) v["guid"] = quota.GUID;
  v["name"] = quota.Name;
  v["memory_limit"] = quota.MemoryLimit;
  v["instance_memory_limit"] = quota.InstanceMemoryLimit;
  v["total_routes"] = quota.RoutesLimit;
  v["total_services"] = quota.ServicesLimit;
  v["non_basic_services_allowed"] = quota.NonBasicServicesAllowed;
  v["app_instance_limit"] = quota.AppInstanceLimit;
  return v;
}

json::Value ToJSON(const config_records::OrganizationFields& org) {
  json::Value v = json::Value::object();
  v["GUID"] = org.GUID;
  v["Name"] = org.Name;
  // The nested object is present even when the organization has no quota set, because the quota
  // overload returns an object in every case.
  v["QuotaDefinition"] = ToJSON(org.QuotaDefinition);
  return v;
}

json::Value ToJSON(const config_records::SpaceFields& space) {
  json::Value v = json::Value::object();
  v["GUID"] = space.GUID;
  v["Name"] = space.Name;
  v["AllowSSH"] = space.AllowSSH;
  return v;
}

json::Value ToJSON(const std::vector<config_records::PluginRepo>& repos) {
  // The matching Reader turns this null back into an empty vector, so an empty list survives a
  // save and a load.
  if (repos.empty()) return nullptr;
  json::Value list = json::Value::array();
  for (const auto& repo : repos) {
    json::Value v = json::Value::object();
    v["Name"] = repo.Name;
    v["URL"] = repo.URL;
    list.push_back(std::move(v));
  }
  return list;
}

json::Fields::Reader Reader(config_records::Account* out) {
  return [out](const json::Value& value, const std::string&) {
    return json::Fields("Account")
        .String("GUID", &out->GUID)
        .String("Name", &out->Name)
        .String("Owner", &out->Owner)
        .Decode(value);
  };
}

json::Fields::Reader Reader(config_records::ResourceGroup* out) {
  return [out](const json::Value& value, const std::string&) {
    return json::Fields("ResourceGroup")
        .String("GUID", &out->GUID)
        .String("Name", &out->Name)
        .String("State", &out->State)
        .Bool("Default", &out->Default)
        .String("QuotaID", &out->QuotaID)
        .Decode(value);
  };
}

json::Fields::Reader Reader(config_records::OrganizationFields* out) {
  return [out](const json::Value& value, const std::string&) {
    // Points into *out, so the nested callback can copy the pointer and needs nothing to live
    // longer than out itself.
    config_records::QuotaFields* quota = &out->QuotaDefinition;
    return json::Fields("OrganizationFields")
        .String("GUID", &out->GUID)
        .String("Name", &out->Name)
        .Custom("QuotaDefinition",
                [quota](const json::Value& v, const std::string&) {
                  return json::Fields("QuotaFields")
                      .String("guid", &quota->GUID)
                      .String("name", &quota->Name)
                      .Int("memory_limit", &quota->MemoryLimit)
                      .Int("instance_memory_limit", &quota->InstanceMemoryLimit)
                      .Int("total_routes", &quota->RoutesLimit)
                      .Int("total_services", &quota->ServicesLimit)
                      .Bool("non_basic_services_allowed", &quota->NonBasicServicesAllowed)
                      .Int("app_instance_limit", &quota->AppInstanceLimit)
                      .Decode(v);
                })
        .Decode(value);
  };
}

json::Fields::Reader Reader(config_records::SpaceFields* out) {
  return [out](const json::Value& value, const std::string&) {
    return json::Fields("SpaceFields")
        .String("GUID", &out->GUID)
        .String("Name", &out->Name)
        .Bool("AllowSSH", &out->AllowSSH)
        .Decode(value);
  };
}

// Null empties the list, and a value that is not an array is a type error that leaves *out as it
// was. An array replaces the whole list even when some elements fail: with three elements and a
// bad second one, *out gets three entries and the second one's error is returned.
json::Fields::Reader Reader(std::vector<config_records::PluginRepo>* out) {
  return [out](const json::Value& value, const std::string& field) -> errors::Err {
    if (value.is_null()) {
      out->clear();
      return nullptr;
    }
    if (!value.is_array()) {
      return errors::Make<json::TypeError>(json::KindOf(value), field, "[]PluginRepo");
    }
    // Sized before the loop so that slot i belongs to element i and the field addresses handed to
    // the decoder do not move, as they could if the vector grew.
    std::vector<config_records::PluginRepo> repos(value.size());
    errors::Err first;
    for (std::size_t i = 0; i < value.size(); ++i) {
      auto err = json::Fields("PluginRepo")
                     .String("Name", &repos[i].Name)
                     .String("URL", &repos[i].URL)
                     .Decode(value[i]);
      // Keeps the first error and goes on, so that good entries after a bad one are still read.
      if (err && !first) first = err;
    }
    *out = std::move(repos);
    return first;
  };
}

json::Fields::Reader Reader(std::chrono::nanoseconds* out) {
  return [out](const json::Value& value, const std::string& field) -> errors::Err {
    // Null keeps the current value here, while the list reader above clears its target.
    if (value.is_null()) return nullptr;
    std::int64_t count = 0;
    // Reads into a local first, so a failed read leaves *out unchanged. A stored 1500000000
    // becomes one and a half seconds.
    if (auto err = json::ReadInt(value, field, 64, &count)) return err;
    *out = std::chrono::nanoseconds(count);
    return nullptr;
  };
}

// The writers add keys in their own order, so sorting has to come before encoding. A resource
// group is built as GUID, Name, State, Default, QuotaID and comes out as Default, GUID, Name,
// QuotaID, State.
std::string EncodeSorted(const json::Value& object) {
  return json::Encode(json::SortKeys(object), 2);
}

}  // namespace sdk::core_config
