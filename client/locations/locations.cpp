#include "client/locations/locations.h"

namespace locations {

errors::Err GetLocationsParams::PopulateRequest(rest::Request& request) const {
  client::AddPageQuery(request, Limit, Start);
  return nullptr;
}

std::string GetLocationsNameParams::PopulatePath(const std::string& path) const {
  return client::FillPath(path, {{"{name}", Name}});
}

Client::Client(plugin::PluginContext& context, client::APIClient api)
    : context_(&context), client_(std::move(api)) {}

errors::Result<GetLocationsOK> Client::GetLocations(const GetLocationsParams& params) {
  return client::Call<GetLocationsOperation>(client_, params);
}

errors::Result<GetLocationsNameOK> Client::GetLocationsName(const GetLocationsNameParams& params) {
  return client::Call<GetLocationsNameOperation>(client_, params);
}

std::unique_ptr<Client> NewClient(plugin::PluginContext& context,
                                  std::shared_ptr<http::Client> httpClient,
                                  const std::string& baseURL) {
  client::APIClient api = client::NewAPIClient(context, std::move(httpClient));
  api.BaseURL = [baseURL] { return baseURL; };
  return std::make_unique<Client>(context, std::move(api));
}

}  // namespace locations
