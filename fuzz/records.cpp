#include "client/connection/list_body.h"
#include "client/gateway/list_body.h"
#include "client/locations/list_body.h"
#include "fuzz/targets.h"
#include "models/connection.h"
#include "models/gateway.h"
#include "models/location.h"
#include "models/tgerror.h"

namespace fuzz {

namespace {

// Decodes, checks and writes back one kind of answer.
template <class Record>
void RoundTrip(std::string_view data) {
  Record record;
  if (record.UnmarshalBinary(data)) return;
  (void)record.Validate(models::Formats::Default());
  (void)record.MarshalBinary();
}

}  // namespace

// An answer of the transit gateway API: every record, list page and the
// error body.
int Records(std::string_view data) {
  RoundTrip<models::Gateway>(data);
  RoundTrip<models::Connection>(data);
  RoundTrip<models::Locations>(data);
  RoundTrip<models::LocationDetail>(data);
  RoundTrip<client::gateway::GetTransitGatewaysOKBody>(data);
  RoundTrip<client::connection::GetTransitGatewaysGatewayIDConnectionsOKBody>(data);
  RoundTrip<client::locations::GetLocationsOKBody>(data);
  models::Tgerror error;
  if (!error.UnmarshalBinary(data)) {
    (void)error.Validate(models::Formats::Default());
    (void)error.MarshalBinary();
    (void)error.Text();
  }
  return 0;
}

}  // namespace fuzz
