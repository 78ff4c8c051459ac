#include <cstdio>
#include <cstdlib>
#include <memory>

#include "client/connection/list_body.h"
#include "client/gateway/list_body.h"
#include "client/locations/list_body.h"
#include "fuzz/targets.h"
#include "models/connection.h"
#include "models/gateway.h"
#include "models/location.h"
#include "models/tgerror.h"
#include "sdk/common/json/tree.h"
#include "sdk/common/utf8/utf8.h"

// The heap in use, where a sanitizer's allocator counts it (the fuzz and
// sanitizer builds); elsewhere the symbol is missing and nothing is
// measured.
extern "C" std::size_t
__sanitizer_get_current_allocated_bytes()  // NOLINT(bugprone-reserved-identifier)
    __attribute__((weak));

namespace fuzz {

namespace {

using sdk::json::Node;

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
  sdk::json::Tree ours;
  sdk::json::Tree reference;
  const auto ours_err = sdk::json::ParseTree(data, ours);
  const auto reference_err = sdk::json::ParseTreeByReference(data, reference);
  if (sdk::errors::TextOf(ours_err) != sdk::errors::TextOf(reference_err)) std::abort();
  if (!ours_err && !Same(ours.Root(), reference.Root())) std::abort();
  // Read strictly, a text is JSON exactly when it is read like Go and holds
  // no byte order mark and no invalid UTF-8, and then it reads the same.
  sdk::json::Tree strict;
  const bool strict_read = !sdk::json::ParseTree(data, strict, sdk::json::Strictness::kStrict);
  const bool plain = !data.starts_with("\xEF\xBB\xBF") && sdk::utf8::Valid(data);
  if (strict_read != (!ours_err && plain)) std::abort();
  if (strict_read && !Same(strict.Root(), ours.Root())) std::abort();
}

std::size_t HeapInUse() {
  return __sanitizer_get_current_allocated_bytes != nullptr
             ? __sanitizer_get_current_allocated_bytes()
             : 0;
}

// Aborts when more than factor times the answer's size plus slack bytes
// were taken since before.
void CheckHeld(std::size_t before, std::size_t size, std::size_t factor, std::size_t slack,
               const char* what) {
  const std::size_t now = HeapInUse();
  if (now <= before || now - before <= factor * size + slack) return;
  std::fprintf(stderr, "%s holds %zu bytes for an answer of %zu\n", what, now - before, size);
  std::abort();
}

// The bound of a decoded answer: eight times its size and 20 MiB.
constexpr std::size_t kAnswerFactor = 8;
constexpr std::size_t kAnswerSlack = std::size_t{20} << 20;
// What a listing may hold of a page it read, and of the one item it shows:
// the page's other members, whose strings may grow threefold where bytes of
// invalid UTF-8 become U+FFFD, and no records of its items.
constexpr std::size_t kListedFactor = 4;
constexpr std::size_t kListedSlack = 16 << 10;

// A page as a listing reads it (its items left in the text, checked, then
// read again one at a time) must come to the page or error text of the
// whole reading, holding no more than kListedFactor times its size at any
// step.
template <class Body, class Item>
void ListedReadsAsWhole(std::string_view data,
                        std::optional<std::vector<std::optional<Item>>> Body::*list) {
  const std::size_t base = HeapInUse();
  auto listed = std::make_unique<client::ListedPage<Body>>();
  const auto listed_err = listed->UnmarshalBinary(data);
  CheckHeld(base, data.size(), kListedFactor, kListedSlack, "a listed page");
  if (!listed_err && listed->Left.size != 0) {
    models::decode::LeftItemsReader<Item> reader(data, listed->Left);
    std::optional<Item> item;
    std::size_t count = 0;
    while (reader.Next(item)) {
      ++count;
      CheckHeld(base, data.size(), kListedFactor, kListedSlack, "a listed page's item");
    }
    if (count != listed->Left.count) std::abort();
  }
  Body whole;
  const auto whole_err = models::decode::Document(data, Body::kType, whole);
  if (sdk::errors::TextOf(listed_err) != sdk::errors::TextOf(whole_err)) std::abort();
  if (listed_err) return;
  if (listed->Left.size != 0) {
    auto read = models::decode::ReadLeftItems<Item>(std::string(data), listed->Left);
    std::optional<Item> item;
    while (read(item)) (listed->Body.*list)->push_back(item);
  }
  if (listed->Body.MarshalBinary() != whole.MarshalBinary()) std::abort();
}

// Decodes, checks and writes back one kind of answer.
template <class Record>
void RoundTrip(std::string_view data) {
  const std::size_t base = HeapInUse();
  auto record = std::make_unique<Record>();
  const auto err = record->UnmarshalBinary(data);
  CheckHeld(base, data.size(), kAnswerFactor, kAnswerSlack, "a decoded answer");
  if (err) return;
  (void)record->Validate(models::Formats::Default());
  (void)record->MarshalBinary();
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
  ListedReadsAsWhole(data, &client::gateway::GetTransitGatewaysOKBody::TransitGateways);
  ListedReadsAsWhole(
      data, &client::connection::GetTransitGatewaysGatewayIDConnectionsOKBody::Connections);
  ListedReadsAsWhole(data, &client::locations::GetLocationsOKBody::Locations);
  ListedReadsAsWhole(data, &models::LocationDetail::LocalConnectionLocations);
  RoundTrip<models::Tgerror>(data);
  models::Tgerror error;
  if (!error.UnmarshalBinary(data)) {
    (void)error.Validate(models::Formats::Default());
    (void)error.MarshalBinary();
    (void)error.Text();
  }
  return 0;
}

}  // namespace fuzz
