// JSON forms of the value records, shared by the configuration records.
#pragma once

#include <chrono>
#include <vector>

#include "sdk/common/json/fields.h"
#include "sdk/halvex/models/models.h"

namespace core_config {

json::Value ToJSON(const models::Account& account);
json::Value ToJSON(const models::ResourceGroup& group);
json::Value ToJSON(const models::QuotaFields& quota);
json::Value ToJSON(const models::OrganizationFields& org);
json::Value ToJSON(const models::SpaceFields& space);
// null for no repositories, as the host writes an unset list.
json::Value ToJSON(const std::vector<models::PluginRepo>& repos);

json::Fields::Reader Reader(models::Account* out);
json::Fields::Reader Reader(models::ResourceGroup* out);
json::Fields::Reader Reader(models::OrganizationFields* out);
json::Fields::Reader Reader(models::SpaceFields* out);
json::Fields::Reader Reader(std::vector<models::PluginRepo>* out);
// Whole nanoseconds.
json::Fields::Reader Reader(std::chrono::nanoseconds* out);

// The object with every key in byte order, two-space indented, no line break
// after the closing brace.
std::string EncodeSorted(const json::Value& object);

}  // namespace core_config
