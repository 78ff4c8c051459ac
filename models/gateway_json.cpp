#include "models/gateway_json.h"

#include "sdk/common/json/object_writer.h"

namespace models {

// The members and their order are those of Gateway::ToJSON.
void AppendGatewayJSON(std::string& out, const Gateway& gateway, int indent, int depth) {
  sdk::json::ObjectWriter object(out, indent, depth);
  char created_at[DateTime::kMaxWritten];
  object.String("created_at", gateway.CreatedAt.Write(created_at));
  if (!gateway.Crn.empty()) object.String("crn", gateway.Crn);
  if (gateway.Global) object.Bool("global", true);
  if (!gateway.ID.empty()) object.String("id", gateway.ID);
  if (!gateway.Location.empty()) object.String("location", gateway.Location);
  if (!gateway.Name.empty()) object.String("name", gateway.Name);
  if (gateway.ResourceGroup) {
    sdk::json::ObjectWriter group = object.Object("resource_group");
    if (!gateway.ResourceGroup->Href.empty()) group.String("href", gateway.ResourceGroup->Href);
    if (!gateway.ResourceGroup->ID.empty()) group.String("id", gateway.ResourceGroup->ID);
    group.End();
  }
  if (!gateway.Status.empty()) object.String("status", gateway.Status);
  object.End();
}

}  // namespace models
