#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "client/connection/list_body.h"
#include "client/gateway/list_body.h"
#include "client/locations/list_body.h"
#include "fuzz/targets.h"
#include "models/members.h"
#include "plugin/utils/paging.h"
#include "sdk/common/json/writer.h"
#include "sdk/halvex/terminal/streams.h"
#include "sdk/halvex/terminal/ui.h"

namespace fuzz {

namespace {

// The byte between two answers of a listing.
constexpr char kPageBreak = '\x1e';
// More pages add nothing a few do not show.
constexpr std::size_t kMostPages = 8;

std::vector<std::string_view> Pages(std::string_view data) {
  std::vector<std::string_view> pages;
  for (std::size_t start = 0;;) {
    const std::size_t end = data.find(kPageBreak, start);
    pages.push_back(data.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return pages;
    start = end + 1;
  }
}

// What the command writes to its UI.
template <class Write>
std::string Written(Write write) {
  sdk::terminal::StringReader in("");
  std::ostringstream out;
  std::ostringstream err;
  auto ui = sdk::terminal::NewUI(in, out, err);
  write(*ui);
  return out.str();
}

// The pages as a listing collects and writes them (items left in their
// answers, read straight where they can be, written from their words or
// filled into a record) must write what the pages read whole write: the
// JSON list as Encode writes it, and a record after record.
template <class Body, class Item>
void ListingWritesTheWholeReading(const std::vector<std::string_view>& pages,
                                  std::optional<std::vector<std::optional<Item>>> Body::*list) {
  plugin::utils::Listing<Item> listing;
  sdk::json::Value whole = sdk::json::Value::array();
  std::string whole_records;
  for (const std::string_view page : pages) {
    client::ListedPage<Body> listed;
    // A page the listing refuses, the whole reading refuses alike (the
    // records target holds the two to one error).
    if (listed.UnmarshalBinary(page)) return;
    if (listed.Left.size != 0) listed.Text = std::string(page);  // as the operation keeps it
    Body read;
    if (models::decode::Document(page, Body::kType, read)) std::abort();
    if (read.*list) {
      for (const auto& item : *(read.*list)) {
        whole.push_back(item ? item->ToJSON() : sdk::json::Value(nullptr));
        if (item) whole_records += item->MarshalBinary();
      }
    }
    listing.Add(plugin::utils::PageOfListed<Item>(listed));
  }
  if (listing.size() != whole.size()) std::abort();
  const std::string json = Written([&](sdk::terminal::UI& ui) {
    plugin::utils::WriteJSONList(listing, ui, models::members::JSONWriter<Item>());
  });
  if (json != sdk::json::Encode(whole, 4)) std::abort();
  const std::string records = Written([&](sdk::terminal::UI& ui) {
    plugin::utils::WriteItemTables(
        listing, ui, [](std::string& out, const Item& item) { out += item.MarshalBinary(); });
  });
  if (records != whole_records) std::abort();
}

}  // namespace

int Listing(std::string_view data) {
  const std::vector<std::string_view> pages = Pages(data);
  if (pages.size() > kMostPages) return 0;
  ListingWritesTheWholeReading(pages, &client::gateway::GetTransitGatewaysOKBody::TransitGateways);
  ListingWritesTheWholeReading(
      pages, &client::connection::GetTransitGatewaysGatewayIDConnectionsOKBody::Connections);
  ListingWritesTheWholeReading(pages, &client::locations::GetLocationsOKBody::Locations);
  return 0;
}

}  // namespace fuzz
