// The gateway operations of the transit gateway API: list, read, create,
// update and delete transit gateways.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "client/api_client.h"
#include "client/gateway/bodies.h"
#include "client/gateway/list_body.h"
#include "client/operation.h"
#include "models/gateway.h"
#include "sdk/common/errors/error.h"
#include "sdk/common/rest/request.h"
#include "sdk/plugin_runtime/plugin_context.h"

namespace client::gateway {

// Parameter records.

struct GetTransitGatewaysParams {
  // Unset and 0 are different values, and the difference reaches client::AddPageQuery because the
  // optional itself is passed on. This is 32 bits wide, while the Limit read back in a page has
  // 64.
  std::optional<std::int32_t> Limit;
  std::optional<std::string> Start;

  // The list path has no placeholder, so it comes back unchanged; the method is there because
  // every parameter record here offers the same PopulatePath and PopulateRequest pair.
  std::string PopulatePath(const std::string& path) const { return path; }
  sdk::errors::Err PopulateRequest(sdk::rest::Request& request) const;
};

// Names one gateway to read. The id travels in the path alone, which is why PopulateRequest
// ignores its argument and reports success.
struct GetTransitGatewaysIDParams {
  std::string ID;

  std::string PopulatePath(const std::string& path) const;
  sdk::errors::Err PopulateRequest(sdk::rest::Request&) const { return nullptr; }
};

// Creation has no id to put in the path: all the caller's data is in Body, and the path is used as
// it stands.
struct PostTransitGatewaysParams {
  PostTransitGatewaysBody Body;

  std::string PopulatePath(const std::string& path) const { return path; }
  sdk::errors::Err PopulateRequest(sdk::rest::Request& request) const;
};

// A change is split over two places: ID fills the path and picks the gateway, Body becomes the
// JSON that says what to change.
struct PatchTransitGatewaysIDParams {
  // Unset members are dropped from the JSON: with just Name set to "a", the body is {"name":"a"}
  // and global is not mentioned.
  PatchTransitGatewaysIDBody Body;
  std::string ID;

  std::string PopulatePath(const std::string& path) const;
  sdk::errors::Err PopulateRequest(sdk::rest::Request& request) const;
};

// Has the same members as GetTransitGatewaysIDParams but is a type of its own, so the compiler
// refuses parameters meant for a read where a delete is called.
struct DeleteTransitGatewaysIDParams {
  std::string ID;

  std::string PopulatePath(const std::string& path) const;
  sdk::errors::Err PopulateRequest(sdk::rest::Request&) const { return nullptr; }
};

// The operations.

struct GetTransitGatewaysOperation {
  // A pointer to a member function: the verb is fixed at compile time and is called on an
  // APIClient object. ListTransitGatewaysOperation inherits it with the path and statuses and
  // replaces Payload alone.
  static constexpr auto kForm = &client::APIClient::Get;
  static constexpr const char* kPath = "/transit_gateways";
  // The success status stands apart from Known, which lists error statuses. Each status in Known
  // has a StatusError alias further down, so the two lists are changed together.
  static constexpr int kSuccess = 200;
  using Known = client::Statuses<404, 500>;
  using Payload = GetTransitGatewaysOKBody;
};

// The same call as the listing reads it: the page's items left in the
// answer until they are shown.
struct ListTransitGatewaysOperation : GetTransitGatewaysOperation {
  using Payload = ListedGatewaysPage;
};

struct GetTransitGatewaysIDOperation {
  static constexpr auto kForm = &client::APIClient::Get;
  // The {id} text must stay the same as the key in GetTransitGatewaysIDParams::PopulatePath, or
  // the id has nowhere to go.
  static constexpr const char* kPath = "/transit_gateways/{id}";
  static constexpr int kSuccess = 200;
  using Known = client::Statuses<404, 500>;
  using Payload = models::Gateway;
};

struct PostTransitGatewaysOperation {
  static constexpr auto kForm = &client::APIClient::Post;
  static constexpr const char* kPath = "/transit_gateways";
  // 201 is Created, so a plain 200 is not the success status here, unlike for the reads and the
  // update.
  static constexpr int kSuccess = 201;
  using Known = client::Statuses<400, 404, 500>;
  using Payload = models::Gateway;
};

struct PatchTransitGatewaysIDOperation {
  static constexpr auto kForm = &client::APIClient::Patch;
  static constexpr const char* kPath = "/transit_gateways/{id}";
  static constexpr int kSuccess = 200;
  using Known = client::Statuses<400, 404, 409, 500>;
  using Payload = models::Gateway;
};

struct DeleteTransitGatewaysIDOperation {
  static constexpr auto kForm = &client::APIClient::Delete;
  static constexpr const char* kPath = "/transit_gateways/{id}";
  // 204 is No Content, so there is no body to decode and Payload is NoPayload. Known has no 500
  // for this operation, and there is no alias for one below either.
  static constexpr int kSuccess = 204;
  using Known = client::Statuses<400, 404, 409>;
  using Payload = client::NoPayload;
};

// Results.
using GetTransitGatewaysOK = client::OperationResult<GetTransitGatewaysOperation>;
using GetTransitGatewaysIDOK = client::OperationResult<GetTransitGatewaysIDOperation>;
using PostTransitGatewaysCreated = client::OperationResult<PostTransitGatewaysOperation>;
using PatchTransitGatewaysIDOK = client::OperationResult<PatchTransitGatewaysIDOperation>;
using DeleteTransitGatewaysIDNoContent = client::OperationResult<DeleteTransitGatewaysIDOperation>;

// Readers.
using GetTransitGatewaysReader = client::Reader<GetTransitGatewaysOperation>;
using GetTransitGatewaysIDReader = client::Reader<GetTransitGatewaysIDOperation>;
using PostTransitGatewaysReader = client::Reader<PostTransitGatewaysOperation>;
using PatchTransitGatewaysIDReader = client::Reader<PatchTransitGatewaysIDOperation>;
using DeleteTransitGatewaysIDReader = client::Reader<DeleteTransitGatewaysIDOperation>;

// Typed errors, one per operation and known error status.
using GetTransitGatewaysNotFound = client::StatusError<GetTransitGatewaysOperation, 404>;
using GetTransitGatewaysInternalServerError = client::StatusError<GetTransitGatewaysOperation, 500>;
using GetTransitGatewaysIDNotFound = client::StatusError<GetTransitGatewaysIDOperation, 404>;
using GetTransitGatewaysIDInternalServerError =
    client::StatusError<GetTransitGatewaysIDOperation, 500>;
using PostTransitGatewaysBadRequest = client::StatusError<PostTransitGatewaysOperation, 400>;
using PostTransitGatewaysNotFound = client::StatusError<PostTransitGatewaysOperation, 404>;
using PostTransitGatewaysInternalServerError =
    client::StatusError<PostTransitGatewaysOperation, 500>;
using PatchTransitGatewaysIDBadRequest = client::StatusError<PatchTransitGatewaysIDOperation, 400>;
using PatchTransitGatewaysIDNotFound = client::StatusError<PatchTransitGatewaysIDOperation, 404>;
using PatchTransitGatewaysIDConflict = client::StatusError<PatchTransitGatewaysIDOperation, 409>;
using PatchTransitGatewaysIDInternalServerError =
    client::StatusError<PatchTransitGatewaysIDOperation, 500>;
using DeleteTransitGatewaysIDBadRequest =
    client::StatusError<DeleteTransitGatewaysIDOperation, 400>;
using DeleteTransitGatewaysIDNotFound = client::StatusError<DeleteTransitGatewaysIDOperation, 404>;
using DeleteTransitGatewaysIDConflict = client::StatusError<DeleteTransitGatewaysIDOperation, 409>;

// The operations of the transit gateway API for this resource, over one APIClient.
class GatewayClient {
 public:
  // Takes the APIClient by value and moves it in; explicit keeps an APIClient from turning into a
  // GatewayClient unasked.
  explicit GatewayClient(client::APIClient api);

  sdk::errors::Result<DeleteTransitGatewaysIDNoContent> DeleteTransitGatewaysID(
      const DeleteTransitGatewaysIDParams& params);
  // Decodes the page into GetTransitGatewaysOKBody, gateways included; ListTransitGateways is the
  // form that can leave the items in the text.
  sdk::errors::Result<GetTransitGatewaysOK> GetTransitGateways(
      const GetTransitGatewaysParams& params);
  // GetTransitGateways for the listing: the page keeps the answer's text
  // when its items were left in it (client/listed_page.h).
  sdk::errors::Result<ListedGatewaysPage> ListTransitGateways(
      const GetTransitGatewaysParams& params);
  sdk::errors::Result<GetTransitGatewaysIDOK> GetTransitGatewaysID(
      const GetTransitGatewaysIDParams& params);
  sdk::errors::Result<PatchTransitGatewaysIDOK> PatchTransitGatewaysID(
      const PatchTransitGatewaysIDParams& params);
  sdk::errors::Result<PostTransitGatewaysCreated> PostTransitGateways(
      const PostTransitGatewaysParams& params);

 private:
  // Shared by all the operations, so the BaseURL set in NewClient holds for each of them.
  client::APIClient client_;
};

// The client over the given HTTP client (null: one made from the context's
// settings) with requests going to baseURL.
std::unique_ptr<GatewayClient> NewClient(sdk::plugin_runtime::PluginContext& context,
                                         std::shared_ptr<sdk::http::HTTPClient> httpClient,
                                         const std::string& baseURL);

}  // namespace client::gateway
