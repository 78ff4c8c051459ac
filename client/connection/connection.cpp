/*
 * Connects the connection operations to the shared API client. The parameter records fill the path
 * placeholders and add the page query or JSON body, while the ConnectionClient methods pair a
 * record with its operation type and leave the exchange to client::Call or client::CallListed.
 * NewClient puts the pieces together with a fixed base URL.
 */
#include "client/connection/connection.h"

namespace client::connection {

std::string GetTransitGatewaysGatewayIDConnectionsParams::PopulatePath(
    const std::string& path) const {
  // path arrives with the base URL in front and its slashes already cleaned. The key must match
  // the placeholder in the operation's kPath, braces included.
  return client::FillPath(path, {{"{gateway_id}", GatewayID}});
}

sdk::errors::Err GetTransitGatewaysGatewayIDConnectionsParams::PopulateRequest(
    sdk::rest::Request& request) const {
  // The optionals are passed on as they are, so an unset value stays distinct from 0 or "".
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

sdk::errors::Err PostTransitGatewaysGatewayIDConnectionsParams::PopulateRequest(
    sdk::rest::Request& request) const {
  // Members with empty text are missing from this JSON, but a body is set even when none is left.
  request.Body(Body.ToJSON());
  return nullptr;
}

std::string PatchTransitGatewaysGatewayIDConnectionsIDParams::PopulatePath(
    const std::string& path) const {
  return client::FillPath(path, {{"{gateway_id}", GatewayID}, {"{id}", ID}});
}

sdk::errors::Err PatchTransitGatewaysGatewayIDConnectionsIDParams::PopulateRequest(
    sdk::rest::Request& request) const {
  request.Body(Body.ToJSON());
  return nullptr;
}

std::string DeleteTransitGatewaysGatewayIDConnectionsIDParams::PopulatePath(
    const std::string& path) const {
  return client::FillPath(path, {{"{gateway_id}", GatewayID}, {"{id}", ID}});
}

// Takes the client over by move and offers no access to it afterwards, so BaseURL and the other
// settings must be in place before.
ConnectionClient::ConnectionClient(client::APIClient api) : client_(std::move(api)) {}

sdk::errors::Result<DeleteTransitGatewaysGatewayIDConnectionsIDNoContent>
ConnectionClient::DeleteTransitGatewaysGatewayIDConnectionsID(
    const DeleteTransitGatewaysGatewayIDConnectionsIDParams& params) {
  return client::Call<DeleteTransitGatewaysGatewayIDConnectionsIDOperation>(client_, params);
}

sdk::errors::Result<GetTransitGatewaysGatewayIDConnectionsOK>
ConnectionClient::GetTransitGatewaysGatewayIDConnections(
    const GetTransitGatewaysGatewayIDConnectionsParams& params) {
  return client::Call<GetTransitGatewaysGatewayIDConnectionsOperation>(client_, params);
}

sdk::errors::Result<ListedConnectionsPage>
ConnectionClient::ListTransitGatewaysGatewayIDConnections(
    const GetTransitGatewaysGatewayIDConnectionsParams& params) {
  // Goes through CallListed and returns the page itself, where the other methods return an
  // OperationResult.
  return client::CallListed<ListTransitGatewaysGatewayIDConnectionsOperation>(client_, params);
}

sdk::errors::Result<GetTransitGatewaysGatewayIDConnectionsIDOK>
ConnectionClient::GetTransitGatewaysGatewayIDConnectionsID(
    const GetTransitGatewaysGatewayIDConnectionsIDParams& params) {
  return client::Call<GetTransitGatewaysGatewayIDConnectionsIDOperation>(client_, params);
}

sdk::errors::Result<PatchTransitGatewaysGatewayIDConnectionsIDOK>
ConnectionClient::PatchTransitGatewaysGatewayIDConnectionsID(
    const PatchTransitGatewaysGatewayIDConnectionsIDParams& params) {
  return client::Call<PatchTransitGatewaysGatewayIDConnectionsIDOperation>(client_, params);
}

sdk::errors::Result<PostTransitGatewaysGatewayIDConnectionsCreated>
ConnectionClient::PostTransitGatewaysGatewayIDConnections(
    const PostTransitGatewaysGatewayIDConnectionsParams& params) {
  return client::Call<PostTransitGatewaysGatewayIDConnectionsOperation>(client_, params);
}

std::unique_ptr<ConnectionClient> NewClient(sdk::plugin_runtime::PluginContext& context,
                                            std::shared_ptr<sdk::http::HTTPClient> httpClient,
                                            const std::string& baseURL) {
  client::APIClient api = client::NewAPIClient(context, std::move(httpClient));
  // The lambda captures a copy of the text because it is called on later requests, when the
  // baseURL reference may no longer be valid.
  api.BaseURL = [baseURL] { return baseURL; };
  return std::make_unique<ConnectionClient>(std::move(api));
}

}  // namespace client::connection
