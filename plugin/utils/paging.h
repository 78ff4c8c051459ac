// The page loop that every list command shares: fetch page after page by the
// start token of the previous page's next link, and show nothing until the
// last page is in.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "models/item_words.h"
#include "models/listing.h"
#include "models/straight.h"
#include "plugin/utils/utils.h"
#include "sdk/common/json/writer.h"
#include "sdk/common/kept_texts/kept_texts.h"

namespace plugin::utils {

// The most that one listing takes in: the bytes of its answers and its
// pages. Far above anything real (a page holds at most a few hundred
// records, some hundred kB), far below what would strain memory (the 32-bit
// Windows build has 2 GiB of address space in all): a service that hands out
// fresh next links without end, or page after page of the largest answers,
// ends the listing with a failure instead of the memory.
inline constexpr std::size_t kMaxListingBytes = std::size_t{256} << 20;
inline constexpr std::size_t kMaxListingPages = 10000;

// One page as the list commands see it.
template <class Item>
struct Page {
  // Items read as records.
  std::vector<std::optional<Item>> items;
  std::optional<std::string> next_href;
  // The answer, when it holds items still to be read (after those above):
  // they are read only when shown, as often as they are shown.
  std::string text;
  models::decode::LeftItems left;
  // The size of the answer.
  std::size_t bytes = 0;
};

// The items of every page of a listing, in order: a page's records, or its
// answer with the items left in it, read again each time they are shown, so
// that a listing costs about the bytes of its answers.
template <class Item>
class Listing {
 public:
  void Add(Page<Item> page) {
    count_ += page.items.size() + page.left.count;
    bytes_ += page.bytes;
    ++pages_;
    if (page.items.empty() && page.left.size == 0) return;
    Part part{std::move(page.items), {}, {}, std::move(page.left)};
    // Past the first page, a page's answer and the words read of its items
    // are copied into the kept texts, whose blocks cost few page faults,
    // and their own memory goes to the next page. The first stays where it
    // is (most listings have one page: nothing to gain), and so does an
    // answer of kCopiedBelow bytes or more, so that nothing that large is
    // held twice.
    if (!parts_.empty() && page.text.size() < kCopiedBelow) {
      part.kept = kept_.Keep(page.text);
      models::decode::ItemWords& words = part.left.words;
      if (words.Used() != 0) {
        words.MoveTo(static_cast<std::uint32_t*>(kept_.Room(words.Used() * sizeof(std::uint32_t))));
      }
    } else {
      part.owned = std::move(page.text);
    }
    parts_.push_back(std::move(part));
  }

  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  std::size_t bytes() const { return bytes_; }
  std::size_t pages() const { return pages_; }

  // Calls show(item) for every item in order.
  template <class Show>
  void ForEach(Show show) const {
    Visit<false>(show);
  }

  // The same, but an item read straight is shown as its words
  // (show(const models::straight::Words&)), never filled into a record.
  template <class Show>
  void ForEachStraight(Show show) const {
    Visit<true>(show);
  }

 private:
  static constexpr std::size_t kCopiedBelow = std::size_t{1} << 20;
  struct Part {
    std::vector<std::optional<Item>> items;
    std::string owned;
    std::string_view kept;
    models::decode::LeftItems left;
    std::string_view Text() const { return owned.empty() ? kept : owned; }
  };

  template <bool kAsWords, class Show>
  void Visit(Show& show) const {
    for (const Part& part : parts_) {
      for (const auto& item : part.items) show(item);
      if (part.left.size == 0) continue;
      models::decode::LeftItemsReader<Item> reader(part.Text(), part.left);
      std::optional<Item> item;
      if constexpr (kAsWords) {
        std::optional<models::straight::Words> words;
        while (reader.NextStraight(item, words)) {
          if (words) {
            show(static_cast<const models::straight::Words&>(*words));
          } else {
            show(static_cast<const std::optional<Item>&>(item));
          }
        }
      } else {
        while (reader.Next(item)) show(static_cast<const std::optional<Item>&>(item));
      }
    }
  }

  sdk::kept_texts::KeptTexts kept_;
  std::vector<Part> parts_;
  std::size_t count_ = 0;
  std::size_t bytes_ = 0;
  std::size_t pages_ = 0;
};

// Collects the pages of a listing into out. fetch(start) returns the page
// for a start token ("" for the first page) or the operation's error. A
// failed page prints failure on the error stream and fails the command; a
// start token that comes back twice stops the listing instead of looping,
// and so do answers past kMaxListingBytes or kMaxListingPages.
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
    start = GetNext(page.value.next_href);
    out.Add(std::move(page.value));
    if (out.bytes() > kMaxListingBytes) return FailListingTooLarge(out.pages(), out.bytes(), ui);
    if (start.empty()) return nullptr;
    // The page past the cap is never asked for.
    if (out.pages() >= kMaxListingPages) {
      return FailListingTooLarge(out.pages(), out.bytes(), ui);
    }
    if (tokens.Repeats(start)) return FailRepeatedToken(start, ui);
  }
}

// The page of a list body whose items are in member items; the items are
// moved out of the body.
template <class Item, class Body, class Items>
Page<Item> PageOf(const Body& body, Items& items) {
  Page<Item> page;
  if (items) page.items = std::move(*items);
  page.next_href = body.Next ? body.Next->Href : std::nullopt;
  return page;
}

// The page of a listed page (client::ListedPage): its items left in its
// answer, which moves into the page.
template <class Item, class Listed>
Page<Item> PageOfListed(Listed& listed) {
  Page<Item> page;
  page.next_href = listed.Body.Next ? listed.Body.Next->Href : std::nullopt;
  page.text = std::move(listed.Text);
  page.left = std::move(listed.Left);
  page.bytes = listed.Bytes;
  return page;
}

// What append(buffer, item) appends for every item of a listing that is
// there (a null item adds nothing), written to ui whenever the buffer fills:
// in a write per 64 kB instead of one per table.
template <class Item, class Append>
void WriteItemTables(const Listing<Item>& items, sdk::terminal::UI& ui, Append append) {
  constexpr std::size_t kFlushAt = 64 * 1024;
  std::string buffer;
  buffer.reserve(kFlushAt + 4096);
  items.ForEach([&](const std::optional<Item>& item) {
    if (!item) return;
    append(buffer, *item);
    if (buffer.size() >= kFlushAt) {
      ui.Writer() << buffer;
      buffer.clear();
    }
  });
  ui.Writer() << buffer;
  ui.Writer().flush();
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

// The list of the items for_each(show) shows, as AppendEncoded writes the
// whole list depth levels down in a document indented by four blanks ("[]"
// when there are none), appended to buffer, which goes to ui whenever it
// fills.
template <class Item, class ForEach, class AppendRecord>
void AppendJSONItems(std::string& buffer, bool empty, ForEach for_each, sdk::terminal::UI& ui,
                     AppendRecord append_record, int depth) {
  constexpr int kIndent = 4;
  constexpr std::size_t kFlushAt = 64 * 1024;
  if (empty) {
    buffer += "[]";
    return;
  }
  const std::string nested_break =
      "\n" + std::string(static_cast<std::size_t>(kIndent * (depth + 1)), ' ');
  buffer += '[';
  bool first = true;
  for_each([&](const auto& item) {
    buffer += first ? "" : ",";
    first = false;
    buffer += nested_break;
    if constexpr (std::is_same_v<std::decay_t<decltype(item)>, models::straight::Words>) {
      append_record(buffer, item, kIndent, depth + 1);
    } else if (!item) {
      buffer += "null";
    } else {
      append_record(buffer, *item, kIndent, depth + 1);
    }
    if (buffer.size() >= kFlushAt) {
      ui.Writer() << buffer;
      buffer.clear();
    }
  });
  buffer += "\n" + std::string(static_cast<std::size_t>(kIndent * depth), ' ') + "]";
}

// WriteJSONList of the items for_each(show) shows.
template <class Item, class ForEach, class AppendRecord>
void WriteJSONItems(bool empty, ForEach for_each, sdk::terminal::UI& ui,
                    AppendRecord append_record) {
  std::string buffer;
  buffer.reserve(64 * 1024 + 4096);
  AppendJSONItems<Item>(buffer, empty, for_each, ui, append_record, 0);
  ui.Writer() << buffer;
  ui.Writer().flush();
}

// WriteJSON of record, an object one of whose members, key, is a list of
// the items for_each(show) shows (null when absent): the list is written a
// record at a time, as WriteJSONList writes one.
template <class Item, class ForEach,
          class AppendRecord = void (*)(std::string&, const Item&, int, int)>
void WriteJSONWithList(const sdk::json::Value& record, std::string_view key, bool absent,
                       bool empty, ForEach for_each, sdk::terminal::UI& ui,
                       AppendRecord append_record = AppendEncodedRecord<Item>) {
  if (record.empty()) return WriteJSON(record, ui);
  std::string buffer;
  buffer.reserve(64 * 1024 + 4096);
  buffer += '{';
  bool first = true;
  for (const auto& [name, value] : record.items()) {
    buffer += first ? "\n    " : ",\n    ";
    first = false;
    sdk::json::AppendQuoted(buffer, name);
    buffer += ": ";
    if (name != key) {
      // A text is written at least at its size: made room for at once (and
      // for what follows it), it is not copied as the buffer grows to it.
      if (value.is_string()) {
        buffer.reserve(buffer.size() + value.template get_ref<const std::string&>().size() +
                       64 * 1024);
      }
      sdk::json::AppendEncoded(buffer, value, 4, 1);
    } else if (absent) {
      buffer += "null";
    } else {
      AppendJSONItems<Item>(buffer, empty, for_each, ui, append_record, 1);
    }
  }
  buffer += "\n}";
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

// The same for a listing, whose items are read as they are written: those
// read straight written from their words when append_record takes them.
template <class Item, class AppendRecord = void (*)(std::string&, const Item&, int, int)>
void WriteJSONList(const Listing<Item>& items, sdk::terminal::UI& ui,
                   AppendRecord append_record = AppendEncodedRecord<Item>) {
  if constexpr (std::is_invocable_v<AppendRecord&, std::string&, const models::straight::Words&,
                                    int, int>) {
    WriteJSONItems<Item>(
        items.empty(), [&items](const auto& show) { items.ForEachStraight(show); }, ui,
        append_record);
  } else {
    WriteJSONItems<Item>(
        items.empty(), [&items](const auto& show) { items.ForEach(show); }, ui, append_record);
  }
}

}  // namespace plugin::utils
