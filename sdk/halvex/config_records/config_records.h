// The value records of the host's configuration files.
#pragma once

#include <cstdint>
#include <string>

namespace sdk::config_records {

struct Account {
  std::string GUID;
  std::string Name;
  std::string Owner;
  friend bool operator==(const Account&, const Account&) = default;
};

struct ResourceGroup {
  std::string GUID;
  std::string Name;
  std::string State;
  bool Default = false;
  std::string QuotaID;
  friend bool operator==(const ResourceGroup&, const ResourceGroup&) = default;
};

struct Region {
  std::string MCCPID;
  std::string Name;
  friend bool operator==(const Region&, const Region&) = default;
};

struct PluginRepo {
  std::string Name;
  std::string URL;
  friend bool operator==(const PluginRepo&, const PluginRepo&) = default;
};

// The Cloud Foundry organization's quota, as the Cloud Foundry tools write it.
struct QuotaFields {
  std::string GUID;                      // guid, left out when empty
  std::string Name;                      // name
  std::int64_t MemoryLimit = 0;          // memory_limit, MB
  std::int64_t InstanceMemoryLimit = 0;  // instance_memory_limit, MB
  int RoutesLimit = 0;                   // total_routes
  int ServicesLimit = 0;                 // total_services
  bool NonBasicServicesAllowed = false;  // non_basic_services_allowed
  int AppInstanceLimit = 0;              // app_instance_limit
  friend bool operator==(const QuotaFields&, const QuotaFields&) = default;
};

struct OrganizationFields {
  std::string GUID;
  std::string Name;
  QuotaFields QuotaDefinition;
  friend bool operator==(const OrganizationFields&, const OrganizationFields&) = default;
};

struct SpaceFields {
  std::string GUID;
  std::string Name;
  bool AllowSSH = false;
  friend bool operator==(const SpaceFields&, const SpaceFields&) = default;
};

}  // namespace sdk::config_records
