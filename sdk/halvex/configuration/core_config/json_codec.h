// JSON forms of the value records, shared by the configuration records.
#pragma once

#include <chrono>
#include <vector>

#include "sdk/common/json/fields.h"
#include "sdk/halvex/config_records/config_records.h"

namespace sdk::core_config {

json::Value ToJSON(const config_records::Account& account);
json::Value ToJSON(const config_records::ResourceGroup& group);
json::Value ToJSON(const config_records::QuotaFields& quota);
json::Value ToJSON(const config_records::OrganizationFields& org);
json::Value ToJSON(const config_records::SpaceFields& space);
// null for no repositories, as the host writes an unset list.
json::Value ToJSON(const std::vector<config_records::PluginRepo>& repos);

json::Fields::Reader Reader(config_records::Account* out);
json::Fields::Reader Reader(config_records::ResourceGroup* out);
json::Fields::Reader Reader(config_records::OrganizationFields* out);
json::Fields::Reader Reader(config_records::SpaceFields* out);
json::Fields::Reader Reader(std::vector<config_records::PluginRepo>* out);
// Whole nanoseconds.
json::Fields::Reader Reader(std::chrono::nanoseconds* out);

// The object with every key in byte order, two-space indented, no line break
// after the closing brace.
std::string EncodeSorted(const json::Value& object);

}  // namespace sdk::core_config
