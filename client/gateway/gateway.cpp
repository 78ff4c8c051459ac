/*
 * Turns typed calls on transit gateways into HTTP requests over one APIClient. A parameter record
 * contributes its query, path or body, and the operation type given as template argument
 * contributes the verb, path, statuses and payload type. The client methods do no more than pair
 * the two. NewClient prepares the APIClient, fixes its base URL and hands it to the GatewayClient.
 */
#include "client/gateway/gateway.h"

namespace client::gateway {

sdk::errors::Err GetTransitGatewaysParams::PopulateRequest(sdk::rest::Request& request) const {
  client::AddPageQuery(request, Limit, Start);
  return nullptr;
}

std::string GetTransitGatewaysIDParams::PopulatePath(const std::string& path) const {
  // The key must match the placeholder in the operation's kPath, braces included: with ID "abc",
  // /transit_gateways/{id} becomes /transit_gateways/abc.
  return client::FillPath(path, {{"{id}", ID}});
}

sdk::errors::Err PostTransitGatewaysParams::PopulateRequest(sdk::rest::Request& request) const {
  // ToJSON copies the fields into a new value, so changing Body afterwards does not change this
  // request.
  request.Body(Body.ToJSON());
  return nullptr;
}

std::string PatchTransitGatewaysIDParams::PopulatePath(const std::string& path) const {
  return client::FillPath(path, {{"{id}", ID}});
}

sdk::errors::Err PatchTransitGatewaysIDParams::PopulateRequest(sdk::rest::Request& request) const {
  request.Body(Body.ToJSON());
  return nullptr;
}

std::string DeleteTransitGatewaysIDParams::PopulatePath(const std::string& path) const {
  return client::FillPath(path, {{"{id}", ID}});
}

GatewayClient::GatewayClient(client::APIClient api) : client_(std::move(api)) {}

sdk::errors::Result<DeleteTransitGatewaysIDNoContent> GatewayClient::DeleteTransitGatewaysID(
    const DeleteTransitGatewaysIDParams& params) {
  return client::Call<DeleteTransitGatewaysIDOperation>(client_, params);
}

sdk::errors::Result<GetTransitGatewaysOK> GatewayClient::GetTransitGateways(
    const GetTransitGatewaysParams& params) {
  return client::Call<GetTransitGatewaysOperation>(client_, params);
}

sdk::errors::Result<ListedGatewaysPage> GatewayClient::ListTransitGateways(
    const GetTransitGatewaysParams& params) {
  // The operation inherits verb, path and statuses from the one GetTransitGateways uses; the
  // payload type is what differs.
  return client::CallListed<ListTransitGatewaysOperation>(client_, params);
}

sdk::errors::Result<GetTransitGatewaysIDOK> GatewayClient::GetTransitGatewaysID(
    const GetTransitGatewaysIDParams& params) {
  return client::Call<GetTransitGatewaysIDOperation>(client_, params);
}

sdk::errors::Result<PatchTransitGatewaysIDOK> GatewayClient::PatchTransitGatewaysID(
    const PatchTransitGatewaysIDParams& params) {
  return client::Call<PatchTransitGatewaysIDOperation>(client_, params);
}

sdk::errors::Result<PostTransitGatewaysCreated> GatewayClient::PostTransitGateways(
    const PostTransitGatewaysParams& params) {
  return client::Call<PostTransitGatewaysOperation>(client_, params);
}

std::unique_ptr<GatewayClient> NewClient(sdk::plugin_runtime::PluginContext& context,
                                         std::shared_ptr<sdk::http::HTTPClient> httpClient,
                                         const std::string& baseURL) {
  client::APIClient api = client::NewAPIClient(context, std::move(httpClient));
  // The callable outlives this function, so it holds its own copy of baseURL; a captured reference
  // could dangle. It has to be set before api is moved into the client.
  api.BaseURL = [baseURL] { return baseURL; };
  return std::make_unique<GatewayClient>(std::move(api));
}

}  // namespace client::gateway
