// The page loop that every list command shares: fetch page after page by the
// start token of the previous page's next link, and show nothing until the
// last page is in.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plugin/utils/utils.h"
#include "sdk/common/json/writer.h"

namespace plugin::utils {

// One page as the list commands see it.
template <class Item>
struct Page {
  std::vector<std::optional<Item>> items;
  std::optional<std::string> next_href;
};

// Collects the items of every page into out. fetch(start) returns the page
// for a start token ("" for the first page) or the operation's error. A
// failed page prints failure on the error stream and fails the command; a
// start token that comes back twice stops the listing instead of looping.
template <class Item, class Fetch>
sdk::errors::Err CollectPages(sdk::terminal::UI& ui, const std::string& failure, Fetch fetch,
                              std::vector<std::optional<Item>>& out) {
  PageTokens tokens;
  std::string start;
  while (true) {
    sdk::errors::Result<Page<Item>> page = fetch(start);
    if (!page.ok()) {
      ui.Failed(failure);
      return FailGotError(page.err, ui);
    }
    out.insert(out.end(), page.value.items.begin(), page.value.items.end());
    start = GetNext(page.value.next_href);
    if (start.empty()) return nullptr;
    if (tokens.Repeats(start)) return FailRepeatedToken(start, ui);
  }
}

// The page of a list body whose items are in member items.
template <class Item, class Body, class Items>
Page<Item> PageOf(const Body& body, const Items& items) {
  return {items.value_or(std::vector<std::optional<Item>>{}),
          body.Next ? body.Next->Href : std::nullopt};
}

// The records as a JSON list (null for an absent one), written by WriteJSON.
template <class Item>
void WriteJSONList(const std::vector<std::optional<Item>>& items, sdk::terminal::UI& ui) {
  sdk::json::Value list = sdk::json::Value::array();
  for (const auto& item : items) list.push_back(item ? item->ToJSON() : sdk::json::Value(nullptr));
  WriteJSON(list, ui);
}

}  // namespace plugin::utils
