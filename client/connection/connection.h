// The connection operations of the transit gateway API: list, read, create,
// rename and delete the connections of one transit gateway.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "client/api_client.h"
#include "client/connection/bodies.h"
#include "client/connection/list_body.h"
#include "client/operation.h"
#include "models/connection.h"
#include "sdk/common/errors/error.h"
#include "sdk/common/rest/request.h"
#include "sdk/plugin_runtime/plugin_context.h"

namespace client::connection {

// Parameter records.

struct GetTransitGatewaysGatewayIDConnectionsParams {
  // Fills {gateway_id}. PopulatePath returns a plain string and cannot report a missing value, so
  // the caller must set this first.
  std::string GatewayID;
  // Unset means that the caller gave no limit, which a plain integer could not tell from 0.
  std::optional<std::int32_t> Limit;
  // Unset is likewise distinct from an empty text.
  std::optional<std::string> Start;

  // Has the same signature as in RequestBuilder, though the record does not derive from it.
  // APIClient::form calls the builder's PopulatePath first and creates the request from its
  // result, so PopulateRequest works on a request that already has its URL.
  std::string PopulatePath(const std::string& path) const;
  sdk::errors::Err PopulateRequest(sdk::rest::Request& request) const;
};

// Addresses one connection, which takes both IDs: that of the gateway and that of the connection
// within it.
struct GetTransitGatewaysGatewayIDConnectionsIDParams {
  std::string GatewayID;
  std::string ID;

  std::string PopulatePath(const std::string& path) const;
  // The path says everything about this read, so nothing is added; the null result lets the call
  // go on to the send.
  sdk::errors::Err PopulateRequest(sdk::rest::Request&) const { return nullptr; }
};

struct PostTransitGatewaysGatewayIDConnectionsParams {
  // Held by value and turned into JSON when the request is populated, so changes made up to the
  // call are sent.
  PostTransitGatewaysGatewayIDConnectionsBody Body;
  std::string GatewayID;

  std::string PopulatePath(const std::string& path) const;
  sdk::errors::Err PopulateRequest(sdk::rest::Request& request) const;
};

struct PatchTransitGatewaysGatewayIDConnectionsIDParams {
  // Carries the new name, the one property this operation can change; the two IDs go into the path
  // and not into the JSON.
  PatchTransitGatewaysGatewayIDConnectionsIDBody Body;
  std::string GatewayID;
  std::string ID;

  std::string PopulatePath(const std::string& path) const;
  sdk::errors::Err PopulateRequest(sdk::rest::Request& request) const;
};

struct DeleteTransitGatewaysGatewayIDConnectionsIDParams {
  std::string GatewayID;
  std::string ID;

  std::string PopulatePath(const std::string& path) const;
  // A delete has neither query nor body, so null is returned and the request goes out as form made
  // it.
  sdk::errors::Err PopulateRequest(sdk::rest::Request&) const { return nullptr; }
};

// The operations.

struct GetTransitGatewaysGatewayIDConnectionsOperation {
  // A pointer to the APIClient method that sends this operation, so the verb is fixed at compile
  // time. With auto the name must stay unambiguous: a second overload of Get would stop this from
  // compiling.
  static constexpr auto kForm = &client::APIClient::Get;
  // Has no scheme, so APIClient::FullURL puts the base URL in front. The text in braces must equal
  // the key that the parameter record gives to FillPath, or the placeholder has no value to take.
  static constexpr const char* kPath = "/transit_gateways/{gateway_id}/connections";
  // The status that stands for success, with Payload as the type of its body. The error statuses
  // in Known have matching StatusError aliases further down, so a status added there needs an
  // alias as well.
  static constexpr int kSuccess = 200;
  using Known = client::Statuses<404, 500>;
  using Payload = GetTransitGatewaysGatewayIDConnectionsOKBody;
};

// The same call as the listing reads it: the page's items left in the
// answer until they are shown (client/listed_page.h).
struct ListTransitGatewaysGatewayIDConnectionsOperation
    : GetTransitGatewaysGatewayIDConnectionsOperation {
  using Payload = ListedConnectionsPage;
};

struct GetTransitGatewaysGatewayIDConnectionsIDOperation {
  static constexpr auto kForm = &client::APIClient::Get;
  // Read, patch and delete share this path and differ in kForm, so a change to the path has to be
  // made in all three.
  static constexpr const char* kPath = "/transit_gateways/{gateway_id}/connections/{id}";
  static constexpr int kSuccess = 200;
  using Known = client::Statuses<404, 500>;
  using Payload = models::Connection;
};

// Creating uses the collection path of the listing with POST. It has the longest Known list: 400
// and 409 appear here and in no other operation, as the BadRequest and Conflict aliases below.
struct PostTransitGatewaysGatewayIDConnectionsOperation {
  static constexpr auto kForm = &client::APIClient::Post;
  static constexpr const char* kPath = "/transit_gateways/{gateway_id}/connections";
  // 201 Created rather than 200; the body is the new connection, the same type that a read
  // returns.
  static constexpr int kSuccess = 201;
  using Known = client::Statuses<400, 404, 409, 500>;
  using Payload = models::Connection;
};

// Answers with the connection as a whole, although the request carries just the name.
struct PatchTransitGatewaysGatewayIDConnectionsIDOperation {
  static constexpr auto kForm = &client::APIClient::Patch;
  static constexpr const char* kPath = "/transit_gateways/{gateway_id}/connections/{id}";
  static constexpr int kSuccess = 200;
  using Known = client::Statuses<404, 500>;
  using Payload = models::Connection;
};

struct DeleteTransitGatewaysGatewayIDConnectionsIDOperation {
  static constexpr auto kForm = &client::APIClient::Delete;
  static constexpr const char* kPath = "/transit_gateways/{gateway_id}/connections/{id}";
  // 204 means No Content, hence NoPayload instead of a model. Known holds 404 alone, so a 500 has
  // no typed error for this operation, unlike for the others.
  static constexpr int kSuccess = 204;
  using Known = client::Statuses<404>;
  using Payload = client::NoPayload;
};

// Results.
using GetTransitGatewaysGatewayIDConnectionsOK =
    client::OperationResult<GetTransitGatewaysGatewayIDConnectionsOperation>;
using GetTransitGatewaysGatewayIDConnectionsIDOK =
    client::OperationResult<GetTransitGatewaysGatewayIDConnectionsIDOperation>;
using PostTransitGatewaysGatewayIDConnectionsCreated =
    client::OperationResult<PostTransitGatewaysGatewayIDConnectionsOperation>;
using PatchTransitGatewaysGatewayIDConnectionsIDOK =
    client::OperationResult<PatchTransitGatewaysGatewayIDConnectionsIDOperation>;
using DeleteTransitGatewaysGatewayIDConnectionsIDNoContent =
    client::OperationResult<DeleteTransitGatewaysGatewayIDConnectionsIDOperation>;

// Readers.
using GetTransitGatewaysGatewayIDConnectionsReader =
    client::Reader<GetTransitGatewaysGatewayIDConnectionsOperation>;
using GetTransitGatewaysGatewayIDConnectionsIDReader =
    client::Reader<GetTransitGatewaysGatewayIDConnectionsIDOperation>;
using PostTransitGatewaysGatewayIDConnectionsReader =
    client::Reader<PostTransitGatewaysGatewayIDConnectionsOperation>;
using PatchTransitGatewaysGatewayIDConnectionsIDReader =
    client::Reader<PatchTransitGatewaysGatewayIDConnectionsIDOperation>;
using DeleteTransitGatewaysGatewayIDConnectionsIDReader =
    client::Reader<DeleteTransitGatewaysGatewayIDConnectionsIDOperation>;

// Typed errors, one per operation and known error status.
using GetTransitGatewaysGatewayIDConnectionsNotFound =
    client::StatusError<GetTransitGatewaysGatewayIDConnectionsOperation, 404>;
using GetTransitGatewaysGatewayIDConnectionsInternalServerError =
    client::StatusError<GetTransitGatewaysGatewayIDConnectionsOperation, 500>;
using GetTransitGatewaysGatewayIDConnectionsIDNotFound =
    client::StatusError<GetTransitGatewaysGatewayIDConnectionsIDOperation, 404>;
using GetTransitGatewaysGatewayIDConnectionsIDInternalServerError =
    client::StatusError<GetTransitGatewaysGatewayIDConnectionsIDOperation, 500>;
using PostTransitGatewaysGatewayIDConnectionsBadRequest =
    client::StatusError<PostTransitGatewaysGatewayIDConnectionsOperation, 400>;
using PostTransitGatewaysGatewayIDConnectionsNotFound =
    client::StatusError<PostTransitGatewaysGatewayIDConnectionsOperation, 404>;
using PostTransitGatewaysGatewayIDConnectionsConflict =
    client::StatusError<PostTransitGatewaysGatewayIDConnectionsOperation, 409>;
using PostTransitGatewaysGatewayIDConnectionsInternalServerError =
    client::StatusError<PostTransitGatewaysGatewayIDConnectionsOperation, 500>;
using PatchTransitGatewaysGatewayIDConnectionsIDNotFound =
    client::StatusError<PatchTransitGatewaysGatewayIDConnectionsIDOperation, 404>;
using PatchTransitGatewaysGatewayIDConnectionsIDInternalServerError =
    client::StatusError<PatchTransitGatewaysGatewayIDConnectionsIDOperation, 500>;
using DeleteTransitGatewaysGatewayIDConnectionsIDNotFound =
    client::StatusError<DeleteTransitGatewaysGatewayIDConnectionsIDOperation, 404>;

// The operations of the transit gateway API for this resource, over one APIClient.
class ConnectionClient {
 public:
  // Taken by value so that the caller can move a configured client in; explicit keeps an APIClient
  // from turning into a ConnectionClient unnoticed.
  explicit ConnectionClient(client::APIClient api);

  // Success carries no connection, so the result tells that the delete was accepted and nothing
  // about what was removed.
  sdk::errors::Result<DeleteTransitGatewaysGatewayIDConnectionsIDNoContent>
  DeleteTransitGatewaysGatewayIDConnectionsID(
      const DeleteTransitGatewaysGatewayIDConnectionsIDParams& params);
  // Fetches a single page as chosen by Limit and Start; going on to a further page takes another
  // call with a new Start.
  sdk::errors::Result<GetTransitGatewaysGatewayIDConnectionsOK>
  GetTransitGatewaysGatewayIDConnections(
      const GetTransitGatewaysGatewayIDConnectionsParams& params);
  // GetTransitGatewaysGatewayIDConnections for the listing: the page keeps
  // the answer's text when its items were left in it.
  sdk::errors::Result<ListedConnectionsPage> ListTransitGatewaysGatewayIDConnections(
      const GetTransitGatewaysGatewayIDConnectionsParams& params);
  sdk::errors::Result<GetTransitGatewaysGatewayIDConnectionsIDOK>
  GetTransitGatewaysGatewayIDConnectionsID(
      const GetTransitGatewaysGatewayIDConnectionsIDParams& params);
  sdk::errors::Result<PatchTransitGatewaysGatewayIDConnectionsIDOK>
  PatchTransitGatewaysGatewayIDConnectionsID(
      const PatchTransitGatewaysGatewayIDConnectionsIDParams& params);
  // params holds the body as well as the gateway ID; the connection's own ID is not an input and
  // comes back in the created record.
  sdk::errors::Result<PostTransitGatewaysGatewayIDConnectionsCreated>
  PostTransitGatewaysGatewayIDConnections(
      const PostTransitGatewaysGatewayIDConnectionsParams& params);

 private:
  // Shared by all the operations, so they use the same context, base URL and HTTP client. Its
  // request methods are not const, as the first exchange may create that HTTP client, and so the
  // methods above are not const either.
  client::APIClient client_;
};

// The client over the given HTTP client (null: one made from the context's
// settings) with requests going to baseURL.
std::unique_ptr<ConnectionClient> NewClient(sdk::plugin_runtime::PluginContext& context,
                                            std::shared_ptr<sdk::http::HTTPClient> httpClient,
                                            const std::string& baseURL);

}  // namespace client::connection
