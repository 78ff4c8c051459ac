#include "client/connection/connection.h"

namespace connection {

std::string GetTransitGatewaysGatewayIDConnectionsParams::PopulatePath(
    const std::string& path) const {
  return client::FillPath(path, {{"{gateway_id}", GatewayID}});
}

errors::Err GetTransitGatewaysGatewayIDConnectionsParams::PopulateRequest(
    rest::Request& request) const {
  client::AddPageQuery(request, Limit, Start);
  return nullptr;
}

std::string GetTransitGatewaysGatewayIDConnectionsIDParams::PopulatePath(
    const std::string& path) const {
  return client::FillPath(path, {{"{gateway_id}", GatewayID}, {"{id}", ID}});
}

std::string PostTransitGatewaysGatewayIDConnectionsParams::PopulatePath(
    const std::string& path) const {
  return client::FillPath(path, {{"{gateway_id}", GatewayID}});
}

errors::Err PostTransitGatewaysGatewayIDConnectionsParams::PopulateRequest(
    rest::Request& request) const {
  request.Body(Body.ToJSON());
  return nullptr;
}

std::string PatchTransitGatewaysGatewayIDConnectionsIDParams::PopulatePath(
    const std::string& path) const {
  return client::FillPath(path, {{"{gateway_id}", GatewayID}, {"{id}", ID}});
}

errors::Err PatchTransitGatewaysGatewayIDConnectionsIDParams::PopulateRequest(
    rest::Request& request) const {
  request.Body(Body.ToJSON());
  return nullptr;
}

std::string DeleteTransitGatewaysGatewayIDConnectionsIDParams::PopulatePath(
    const std::string& path) const {
  return client::FillPath(path, {{"{gateway_id}", GatewayID}, {"{id}", ID}});
}

Client::Client(plugin::PluginContext& context, client::APIClient api)
    : context_(&context), client_(std::move(api)) {}

errors::Result<DeleteTransitGatewaysGatewayIDConnectionsIDNoContent>
Client::DeleteTransitGatewaysGatewayIDConnectionsID(
    const DeleteTransitGatewaysGatewayIDConnectionsIDParams& params) {
  return client::Call<DeleteTransitGatewaysGatewayIDConnectionsIDOperation>(client_, params);
}

errors::Result<GetTransitGatewaysGatewayIDConnectionsOK>
Client::GetTransitGatewaysGatewayIDConnections(
    const GetTransitGatewaysGatewayIDConnectionsParams& params) {
  return client::Call<GetTransitGatewaysGatewayIDConnectionsOperation>(client_, params);
}

errors::Result<GetTransitGatewaysGatewayIDConnectionsIDOK>
Client::GetTransitGatewaysGatewayIDConnectionsID(
    const GetTransitGatewaysGatewayIDConnectionsIDParams& params) {
  return client::Call<GetTransitGatewaysGatewayIDConnectionsIDOperation>(client_, params);
}

errors::Result<PatchTransitGatewaysGatewayIDConnectionsIDOK>
Client::PatchTransitGatewaysGatewayIDConnectionsID(
    const PatchTransitGatewaysGatewayIDConnectionsIDParams& params) {
  return client::Call<PatchTransitGatewaysGatewayIDConnectionsIDOperation>(client_, params);
}

errors::Result<PostTransitGatewaysGatewayIDConnectionsCreated>
Client::PostTransitGatewaysGatewayIDConnections(
    const PostTransitGatewaysGatewayIDConnectionsParams& params) {
  return client::Call<PostTransitGatewaysGatewayIDConnectionsOperation>(client_, params);
}

std::unique_ptr<Client> NewClient(plugin::PluginContext& context,
                                  std::shared_ptr<http::Client> httpClient,
                                  const std::string& baseURL) {
  client::APIClient api = client::NewAPIClient(context, std::move(httpClient));
  api.BaseURL = [baseURL] { return baseURL; };
  return std::make_unique<Client>(context, std::move(api));
}

}  // namespace connection
