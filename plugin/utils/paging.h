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
    if (out.empty()) {
      out = std::move(page.value.items);
    } else {
      out.insert(out.end(), std::make_move_iterator(page.value.items.begin()),
                 std::make_move_iterator(page.value.items.end()));
    }
    start = GetNext(page.value.next_href);
    if (start.empty()) return nullptr;
    if (tokens.Repeats(start)) return FailRepeatedToken(start, ui);
  }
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

template <class Item, class AppendRecord = void (*)(std::string&, const Item&, int, int)>
void WriteJSONList(const std::vector<std::optional<Item>>& items, sdk::terminal::UI& ui,
                   AppendRecord append_record = AppendEncodedRecord<Item>) {
  if (items.empty()) return WriteJSON(sdk::json::Value::array(), ui);
  constexpr int kIndent = 4;
  constexpr std::size_t kFlushAt = 64 * 1024;
  const std::string nested_break = "\n" + std::string(kIndent, ' ');
  std::string buffer;
  buffer.reserve(kFlushAt + 4096);
  buffer += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    buffer += i == 0 ? "" : ",";
    buffer += nested_break;
    if (!items[i]) {
      buffer += "null";
    } else {
      append_record(buffer, *items[i], kIndent, 1);
    }
    if (buffer.size() >= kFlushAt) {
      ui.Writer() << buffer;
      buffer.clear();
    }
  }
  buffer += "\n]";
  ui.Writer() << buffer;
  ui.Writer().flush();
}

}  // namespace plugin::utils
