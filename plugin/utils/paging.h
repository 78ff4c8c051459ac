// The page loop that every list command shares: fetch page after page by the
// start token of the previous page's next link, and show nothing until the
// last page is in.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plugin/utils/utils.h"
#include "sdk/common/json/writer.h"

namespace plugin::utils {

// Items still to be read, one at a time and in order: each call reads the
// next into its argument, false after the last.
template <class Item>
using ItemSource = std::function<bool(std::optional<Item>&)>;

// Moves what source reads to the end of out.
template <class Item>
void Drain(const ItemSource<Item>& source, std::vector<std::optional<Item>>& out) {
  std::optional<Item> item;
  while (source(item)) out.push_back(std::move(item));
}

// One page as the list commands see it.
template <class Item>
struct Page {
  std::vector<std::optional<Item>> items;
  std::optional<std::string> next_href;
  // Items after those, read only when asked: those a page left in its text.
  ItemSource<Item> rest;
  std::size_t rest_count = 0;
};

// The items of every page: those read, then those the last page left to
// read when they are shown.
template <class Item>
struct Listing {
  std::vector<std::optional<Item>> items;
  ItemSource<Item> rest;
  std::size_t rest_count = 0;

  bool empty() const { return items.empty() && rest_count == 0; }
  // Calls show(item) for every item in order; the rest can be read once.
  template <class Show>
  void ForEach(Show show) {
    for (const auto& item : items) show(item);
    if (!rest) return;
    std::optional<Item> item;
    while (rest(item)) show(static_cast<const std::optional<Item>&>(item));
  }
};

// Collects the items of every page into out. fetch(start) returns the page
// for a start token ("" for the first page) or the operation's error. A
// failed page prints failure on the error stream and fails the command; a
// start token that comes back twice stops the listing instead of looping.
// Only the last page's items may stay unread.
template <class Item, class Fetch>
sdk::errors::Err CollectPages(sdk::terminal::UI& ui, const std::string& failure, Fetch fetch,
                              Listing<Item>& out) {
  PageTokens tokens;
  std::string start;
  while (true) {
    sdk::errors::Result<Page<Item>> page = fetch(start);
    if (!page.ok()) {
      ui.Failed(failure);
      return FailGotError(page.err, ui);
    }
    if (out.items.empty()) {
      out.items = std::move(page.value.items);
    } else {
      out.items.insert(out.items.end(), std::make_move_iterator(page.value.items.begin()),
                       std::make_move_iterator(page.value.items.end()));
    }
    start = GetNext(page.value.next_href);
    if (start.empty()) {
      out.rest = std::move(page.value.rest);
      out.rest_count = page.value.rest_count;
      return nullptr;
    }
    if (page.value.rest) Drain(page.value.rest, out.items);
    if (tokens.Repeats(start)) return FailRepeatedToken(start, ui);
  }
}

// The same with every item read into out.
template <class Item, class Fetch>
sdk::errors::Err CollectPages(sdk::terminal::UI& ui, const std::string& failure, Fetch fetch,
                              std::vector<std::optional<Item>>& out) {
  Listing<Item> listing;
  auto err = CollectPages(ui, failure, fetch, listing);
  out = std::move(listing.items);
  if (!err && listing.rest) Drain(listing.rest, out);
  return err;
}

// The page of a list body whose items are in member items; the items are
// moved out of the body.
template <class Item, class Body, class Items>
Page<Item> PageOf(const Body& body, Items& items) {
  return {items ? std::move(*items) : std::vector<std::optional<Item>>{},
          body.Next ? body.Next->Href : std::nullopt};
}

// The records as a JSON list (null for an absent one): the text WriteJSON
// writes for the whole list, made one record at a time into a buffer that is
// written whenever it fills, so neither the whole document nor its whole
// text is ever held. Each record is written as it reads one level down, by
// append_record(buffer, record, indent, depth) when given, which must write
// what AppendEncoded writes for the record's ToJSON.
template <class Item>
void AppendEncodedRecord(std::string& out, const Item& item, int indent, int depth) {
  sdk::json::AppendEncoded(out, item.ToJSON(), indent, depth);
}

// WriteJSONList of the items for_each(show) shows.
template <class Item, class ForEach, class AppendRecord>
void WriteJSONItems(bool empty, ForEach for_each, sdk::terminal::UI& ui,
                    AppendRecord append_record) {
  if (empty) return WriteJSON(sdk::json::Value::array(), ui);
  constexpr int kIndent = 4;
  constexpr std::size_t kFlushAt = 64 * 1024;
  const std::string nested_break = "\n" + std::string(kIndent, ' ');
  std::string buffer;
  buffer.reserve(kFlushAt + 4096);
  buffer += '[';
  bool first = true;
  for_each([&](const std::optional<Item>& item) {
    buffer += first ? "" : ",";
    first = false;
    buffer += nested_break;
    if (!item) {
      buffer += "null";
    } else {
      append_record(buffer, *item, kIndent, 1);
    }
    if (buffer.size() >= kFlushAt) {
      ui.Writer() << buffer;
      buffer.clear();
    }
  });
  buffer += "\n]";
  ui.Writer() << buffer;
  ui.Writer().flush();
}

template <class Item, class AppendRecord = void (*)(std::string&, const Item&, int, int)>
void WriteJSONList(const std::vector<std::optional<Item>>& items, sdk::terminal::UI& ui,
                   AppendRecord append_record = AppendEncodedRecord<Item>) {
  WriteJSONItems<Item>(
      items.empty(),
      [&items](const auto& show) {
        for (const auto& item : items) show(item);
      },
      ui, append_record);
}

// The same for a listing, whose rest is read as it is written.
template <class Item, class AppendRecord = void (*)(std::string&, const Item&, int, int)>
void WriteJSONList(Listing<Item>& items, sdk::terminal::UI& ui,
                   AppendRecord append_record = AppendEncodedRecord<Item>) {
  WriteJSONItems<Item>(
      items.empty(), [&items](const auto& show) { items.ForEach(show); }, ui, append_record);
}

}  // namespace plugin::utils
