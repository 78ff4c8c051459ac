// The location operations of the transit gateway API: the list of locations
// and the details of one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "client/api_client.h"
#include "client/locations/list_body.h"
#include "client/operation.h"
#include "models/location.h"
#include "sdk/common/errors/error.h"
#include "sdk/common/rest/request.h"
#include "sdk/plugin_runtime/plugin_context.h"

namespace client::locations {

struct GetLocationsParams {
  std::optional<std::int32_t> Limit;
  std::optional<std::string> Start;

  std::string PopulatePath(const std::string& path) const { return path; }
  sdk::errors::Err PopulateRequest(sdk::rest::Request& request) const;
};

struct GetLocationsNameParams {
  std::string Name;

  std::string PopulatePath(const std::string& path) const;
  sdk::errors::Err PopulateRequest(sdk::rest::Request&) const { return nullptr; }
};

struct GetLocationsOperation {
  static constexpr auto kForm = &client::APIClient::Get;
  static constexpr const char* kPath = "/locations";
  static constexpr int kSuccess = 200;
  using Known = client::Statuses<404, 500>;
  using Payload = GetLocationsOKBody;
};

struct GetLocationsNameOperation {
  static constexpr auto kForm = &client::APIClient::Get;
  static constexpr const char* kPath = "/locations/{name}";
  static constexpr int kSuccess = 200;
  using Known = client::Statuses<404, 500>;
  using Payload = models::LocationDetail;
};

// The same calls as the commands read them: the items left in the answer
// until they are shown (client/listed_page.h).
struct ListLocationsOperation : GetLocationsOperation {
  using Payload = ListedLocationsPage;
};
struct ListLocationsNameOperation : GetLocationsNameOperation {
  using Payload = ListedLocationDetail;
};

using GetLocationsOK = client::OperationResult<GetLocationsOperation>;
using GetLocationsNameOK = client::OperationResult<GetLocationsNameOperation>;

using GetLocationsReader = client::Reader<GetLocationsOperation>;
using GetLocationsNameReader = client::Reader<GetLocationsNameOperation>;

using GetLocationsNotFound = client::StatusError<GetLocationsOperation, 404>;
using GetLocationsInternalServerError = client::StatusError<GetLocationsOperation, 500>;
using GetLocationsNameNotFound = client::StatusError<GetLocationsNameOperation, 404>;
using GetLocationsNameInternalServerError = client::StatusError<GetLocationsNameOperation, 500>;

// The operations of the transit gateway API for this resource, over one APIClient.
class LocationsClient {
 public:
  explicit LocationsClient(client::APIClient api);

  sdk::errors::Result<GetLocationsOK> GetLocations(const GetLocationsParams& params);
  sdk::errors::Result<GetLocationsNameOK> GetLocationsName(const GetLocationsNameParams& params);
  // GetLocations and GetLocationsName for the commands: the answer's text
  // kept with the items left in it (client/listed_page.h).
  sdk::errors::Result<ListedLocationsPage> ListLocations(const GetLocationsParams& params);
  sdk::errors::Result<ListedLocationDetail> ListLocationsName(const GetLocationsNameParams& params);

 private:
  client::APIClient client_;
};

// The client over the given HTTP client (null: one made from the context's
// settings) with requests going to baseURL.
std::unique_ptr<LocationsClient> NewClient(sdk::plugin_runtime::PluginContext& context,
                                           std::shared_ptr<sdk::http::HTTPClient> httpClient,
                                           const std::string& baseURL);

}  // namespace client::locations
