#include <cstdlib>

#include "client/connection/list_body.h"
#include "client/gateway/list_body.h"
#include "client/locations/list_body.h"
#include "fuzz/targets.h"
#include "models/connection.h"
#include "models/gateway.h"
#include "models/json_tree.h"
#include "models/location.h"
#include "models/tgerror.h"

namespace fuzz {

namespace {

using models::decode::Node;

// The same document as the records see it: kinds, values, and every member
// that a name of either finds.
bool Same(const Node& a, const Node& b) {
  if (a.type() != b.type()) return false;
  if (a.is_string()) return a.Text() == b.Text();
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
      if (!Same(*i, *j)) return false;
    }
    return true;
  }
  if (a.is_object()) {
    for (const Node* side : {&a, &b}) {
      for (const Node member : *side) {
        const auto in_a = a.Member(member.Key());
        const auto in_b = b.Member(member.Key());
        if (!in_a || !in_b || !Same(*in_a, *in_b)) return false;
      }
    }
    return true;
  }
  return a.Uint() == b.Uint();  // a boolean's or an integer's bits; 0 otherwise
}

// Our reader and nlohmann's parser must read every text alike.
void ReadersAgree(std::string_view data) {
  models::decode::Tree ours;
  models::decode::Tree reference;
  const auto ours_err = models::decode::ParseTree(data, ours);
  const auto reference_err = models::decode::ParseTreeByReference(data, reference);
  if (sdk::errors::TextOf(ours_err) != sdk::errors::TextOf(reference_err)) std::abort();
  if (!ours_err && !Same(ours.Root(), reference.Root())) std::abort();
}

// A list page read item by item (its own decoder) and read whole must come
// to the same record or the same error text.
template <class Page>
void PageReadersAgree(std::string_view data, std::string_view type) {
  Page items;
  Page whole;
  const auto items_err = items.UnmarshalBinary(data);
  const auto whole_err = models::decode::Document(data, type, whole);
  if (sdk::errors::TextOf(items_err) != sdk::errors::TextOf(whole_err)) std::abort();
  if (!items_err && items.MarshalBinary() != whole.MarshalBinary()) std::abort();
}

// The listing's reading of a gateway page, its left items read afterwards,
// must come to the same page or error text as the whole reading.
void ListingReadsAsWhole(std::string_view data) {
  client::gateway::ListedGatewaysPage listed;
  client::gateway::GetTransitGatewaysOKBody whole;
  const auto listed_err = listed.UnmarshalBinary(data);
  const auto whole_err = models::decode::Document(data, "GetTransitGatewaysOKBody", whole);
  if (sdk::errors::TextOf(listed_err) != sdk::errors::TextOf(whole_err)) std::abort();
  if (listed_err) return;
  if (listed.Left.size != 0) {
    auto read = models::decode::ReadLeftItems<models::Gateway>(std::string(data), listed.Left);
    std::optional<models::Gateway> item;
    while (read(item)) listed.Body.TransitGateways->push_back(item);
  }
  if (listed.Body.MarshalBinary() != whole.MarshalBinary()) std::abort();
}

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
  ReadersAgree(data);
  RoundTrip<models::Gateway>(data);
  RoundTrip<models::Connection>(data);
  RoundTrip<models::Locations>(data);
  RoundTrip<models::LocationDetail>(data);
  RoundTrip<client::gateway::GetTransitGatewaysOKBody>(data);
  RoundTrip<client::connection::GetTransitGatewaysGatewayIDConnectionsOKBody>(data);
  RoundTrip<client::locations::GetLocationsOKBody>(data);
  PageReadersAgree<client::gateway::GetTransitGatewaysOKBody>(data, "GetTransitGatewaysOKBody");
  PageReadersAgree<client::connection::GetTransitGatewaysGatewayIDConnectionsOKBody>(
      data, "GetTransitGatewaysGatewayIDConnectionsOKBody");
  PageReadersAgree<client::locations::GetLocationsOKBody>(data, "GetLocationsOKBody");
  ListingReadsAsWhole(data);
  models::Tgerror error;
  if (!error.UnmarshalBinary(data)) {
    (void)error.Validate(models::Formats::Default());
    (void)error.MarshalBinary();
    (void)error.Text();
  }
  return 0;
}

}  // namespace fuzz
