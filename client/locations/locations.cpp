/*
 * Binds the location parameter records and operation descriptions to the shared call templates,
 * which build the request from the former and decode the answer by the latter.
 */
#include "client/locations/locations.h"

namespace client::locations {

sdk::errors::Err GetLocationsParams::PopulateRequest(sdk::rest::Request& request) const {
  // A Limit of 0 is still sent as "limit=0", since just its absence is tested, while an empty
  // Start is dropped.
  client::AddPageQuery(request, Limit, Start);
  return nullptr;
}

std::string GetLocationsNameParams::PopulatePath(const std::string& path) const {
  // A Name of "a/b" gives "/locations/a%2Fb", so a slash in it can't add a path segment.
  return client::FillPath(path, {{"{name}", Name}});
}

LocationsClient::LocationsClient(client::APIClient api) : client_(std::move(api)) {}

sdk::errors::Result<GetLocationsOK> LocationsClient::GetLocations(
    const GetLocationsParams& params) {
  return client::Call<GetLocationsOperation>(client_, params);
}

sdk::errors::Result<GetLocationsNameOK> LocationsClient::GetLocationsName(
    const GetLocationsNameParams& params) {
  return client::Call<GetLocationsNameOperation>(client_, params);
}

sdk::errors::Result<ListedLocationsPage> LocationsClient::ListLocations(
    const GetLocationsParams& params) {
  // The body moves into the page's Text when items were left in it, because their places count
  // from its start.
  return client::CallListed<ListLocationsOperation>(client_, params);
}

sdk::errors::Result<ListedLocationDetail> LocationsClient::ListLocationsName(
    const GetLocationsNameParams& params) {
  return client::CallListed<ListLocationsNameOperation>(client_, params);
}

std::unique_ptr<LocationsClient> NewClient(sdk::plugin_runtime::PluginContext& context,
                                           std::shared_ptr<sdk::http::HTTPClient> httpClient,
                                           const std::string& baseURL) {
  client::APIClient api = client::NewAPIClient(context, std::move(httpClient));
  // The lambda keeps its own copy, as the client outlives the baseURL reference.
  api.BaseURL = [baseURL] { return baseURL; };
  return std::make_unique<LocationsClient>(std::move(api));
}

}  // namespace client::locations
