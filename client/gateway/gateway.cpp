#include "client/gateway/gateway.h"

namespace gateway {

errors::Err GetTransitGatewaysParams::PopulateRequest(rest::Request& request) const {
  client::AddPageQuery(request, Limit, Start);
  return nullptr;
}

std::string GetTransitGatewaysIDParams::PopulatePath(const std::string& path) const {
  return client::FillPath(path, {{"{id}", ID}});
}

errors::Err PostTransitGatewaysParams::PopulateRequest(rest::Request& request) const {
  request.Body(Body.ToJSON());
  return nullptr;
}

std::string PatchTransitGatewaysIDParams::PopulatePath(const std::string& path) const {
  return client::FillPath(path, {{"{id}", ID}});
}

errors::Err PatchTransitGatewaysIDParams::PopulateRequest(rest::Request& request) const {
  request.Body(Body.ToJSON());
  return nullptr;
}

std::string DeleteTransitGatewaysIDParams::PopulatePath(const std::string& path) const {
  return client::FillPath(path, {{"{id}", ID}});
}

Client::Client(plugin::PluginContext& context, client::APIClient api)
    : context_(&context), client_(std::move(api)) {}

errors::Result<DeleteTransitGatewaysIDNoContent> Client::DeleteTransitGatewaysID(
    const DeleteTransitGatewaysIDParams& params) {
  return client::Call<DeleteTransitGatewaysIDOperation>(client_, params);
}

errors::Result<GetTransitGatewaysOK> Client::GetTransitGateways(
    const GetTransitGatewaysParams& params) {
  return client::Call<GetTransitGatewaysOperation>(client_, params);
}

errors::Result<GetTransitGatewaysIDOK> Client::GetTransitGatewaysID(
    const GetTransitGatewaysIDParams& params) {
  return client::Call<GetTransitGatewaysIDOperation>(client_, params);
}

errors::Result<PatchTransitGatewaysIDOK> Client::PatchTransitGatewaysID(
    const PatchTransitGatewaysIDParams& params) {
  return client::Call<PatchTransitGatewaysIDOperation>(client_, params);
}

errors::Result<PostTransitGatewaysCreated> Client::PostTransitGateways(
    const PostTransitGatewaysParams& params) {
  return client::Call<PostTransitGatewaysOperation>(client_, params);
}

std::unique_ptr<Client> NewClient(plugin::PluginContext& context,
                                  std::shared_ptr<http::Client> httpClient,
                                  const std::string& baseURL) {
  client::APIClient api = client::NewAPIClient(context, std::move(httpClient));
  api.BaseURL = [baseURL] { return baseURL; };
  return std::make_unique<Client>(context, std::move(api));
}

}  // namespace gateway
