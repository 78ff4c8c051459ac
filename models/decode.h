// Reading the service's JSON into records: missing members leave a field
// as it is, unknown members are ignored, a member name matches exactly or,
// when no member matches exactly, ignoring ASCII letter case; null leaves a
// field unchanged (a nested record or list becomes absent). A value of the
// wrong JSON type is a DecodeError.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/date_time.h"
#include "models/json_tree.h"
#include "sdk/common/errors/error.h"
#include "sdk/common/json/writer.h"

namespace models {

// JSON that could not be read: a syntax error or a value of the wrong type.
class DecodeError : public sdk::errors::Error {
 public:
  explicit DecodeError(std::string text) : text_(std::move(text)) {}
  std::string Text() const override { return text_; }

 private:
  std::string text_;
};

namespace decode {

// Where a value sits, for the error texts: the place of its record and the
// member's name, joined only when an error is made.
class Where {
 public:
  Where(std::string_view place) : place_(place) {}    // NOLINT: a whole place
  Where(const std::string& place) : place_(place) {}  // NOLINT: a whole place
  Where(const char* place) : place_(place) {}         // NOLINT: a whole place
  Where(std::string_view place, std::string_view member) : place_(place), member_(member) {}

  std::string Text() const {
    std::string text(place_);
    text += member_;
    return text;
  }
  // The same, as a view of the place when there is no member to join.
  std::string_view View(std::string& storage) const {
    if (member_.empty()) return place_;
    storage = Text();
    return storage;
  }

 private:
  std::string_view place_;
  std::string_view member_;
};

// Parses a whole document into nlohmann's tree, whose map-based objects
// never copy their members while it is built, however deep it is. Invalid
// UTF-8 inside strings is read as U+FFFD.
sdk::errors::Err ParseDocument(std::string_view data, nlohmann::json& out);

// "json: cannot unmarshal <kind> into field <where> of type <type>".
sdk::errors::Err TypeError(const Node& node, const Where& where, std::string_view type);

sdk::errors::Err String(const Node& node, const Where& where, std::string& out);
sdk::errors::Err Bool(const Node& node, const Where& where, bool& out);
sdk::errors::Err Int64(const Node& node, const Where& where, std::int64_t& out);
sdk::errors::Err Time(const Node& node, const Where& where, DateTime& out);

using MemberReader = std::function<sdk::errors::Err(const Node&)>;
struct Member {
  std::string_view key;
  MemberReader read;
};

// Reads an object member by member into the readers. null is accepted and
// reads nothing; any other non-object is a type error.
sdk::errors::Err Object(const Node& node, std::string_view where, std::string_view type,
                        std::initializer_list<Member> members);

// A nested record: null makes it absent; otherwise a fresh record is read.
template <class T>
sdk::errors::Err Record(const Node& node, const Where& where, std::optional<T>& out) {
  if (node.is_null()) {
    out.reset();
    return nullptr;
  }
  T fresh;
  std::string storage;
  if (auto err = fresh.Read(node, where.View(storage))) return err;
  out = std::move(fresh);
  return nullptr;
}

// A list of nullable records: null makes the list absent; a null item stays
// an absent item.
template <class T>
sdk::errors::Err List(const Node& node, const Where& where, std::string_view type,
                      std::optional<std::vector<std::optional<T>>>& out) {
  if (node.is_null()) {
    out.reset();
    return nullptr;
  }
  if (!node.is_array()) return TypeError(node, where, type);
  std::vector<std::optional<T>> items;
  items.reserve(node.size());
  std::string storage;
  const std::string_view place = where.View(storage);
  for (const auto& item : node) {
    std::optional<T> value;
    if (auto err = Record(item, place, value)) return err;
    items.push_back(std::move(value));
  }
  out = std::move(items);
  return nullptr;
}

// Reads a whole document into a fresh record; out changes only on success.
template <class T>
sdk::errors::Err Document(std::string_view data, std::string_view type, T& out) {
  Tree tree;
  if (auto err = ParseTree(data, tree)) return err;
  T fresh;
  if (auto err = fresh.Read(tree.Root(), type)) return err;
  out = std::move(fresh);
  return nullptr;
}

// Where a page's items were left in its text, all of them read once:
// the array's place from its opening to its closing bracket, and how many
// items it holds. size 0: none left.
struct LeftItems {
  std::size_t at = 0;
  std::size_t size = 0;
  std::size_t count = 0;
};

// ListDocument's own way; false, with out unchanged, where it gives way.
// With left, when leave(record) says so once the rest is read, the items
// are only read, one into the other, and left in data: the list stays
// empty and left tells where they are.
template <class T, class Item, class Leave = bool (*)(const T&)>
bool ReadItemByItem(std::string_view data, std::string_view type, std::string_view key,
                    std::optional<std::vector<std::optional<Item>>> T::*list, T& out,
                    LeftItems* left = nullptr, Leave leave = nullptr) {
  T fresh;
  {
    Tree rest;
    SkippedList skipped;
    if (!ParsePlainTreeWithout(data, key, rest, skipped) || fresh.Read(rest.Root(), type)) {
      return false;
    }
    if (skipped.text.empty()) {
      out = std::move(fresh);
      return true;
    }
    // The passed-over array was read as an empty list: its items follow.
    if (!(fresh.*list)) return false;
    auto& items = *(fresh.*list);
    const bool leaving = left != nullptr && leave(static_cast<const T&>(fresh));
    // The count is trusted as far as items of at least 16 bytes go.
    if (!leaving) items.reserve(std::min(skipped.count, skipped.text.size() / 16));
    ArrayItems reader(skipped.text, 2);
    Tree item;
    std::size_t count = 0;
    while (reader.Next(item)) {
      std::optional<Item> value;
      if (Record(item.Root(), type, value)) return false;
      ++count;
      if (!leaving) items.push_back(std::move(value));
    }
    if (reader.Failed()) return false;
    if (leaving) {
      *left = {static_cast<std::size_t>(skipped.text.data() - data.data()), skipped.text.size(),
               count};
    }
  }
  out = std::move(fresh);
  return true;
}

// Reads a list page into a fresh record as Document does, but the items of
// its list member key one at a time, each into its record, so that the
// values of the whole list never exist at once: list is the record's member
// that key reads. Anything this does not take plainly (an error of any kind,
// text that is not plain JSON, the member twice) is read again by Document,
// whose result and error text it then is.
template <class T, class Item>
sdk::errors::Err ListDocument(std::string_view data, std::string_view type, std::string_view key,
                              std::optional<std::vector<std::optional<Item>>> T::*list, T& out) {
  if (ReadItemByItem(data, type, key, list, out)) return nullptr;
  return Document(data, type, out);
}

// ListDocument, but where leave(record) says so the items are left in data
// once all of them were read without error (see ReadItemByItem); left says
// where, and is empty when they were not left.
template <class T, class Item, class Leave>
sdk::errors::Err ListDocumentLeaving(std::string_view data, std::string_view type,
                                     std::string_view key,
                                     std::optional<std::vector<std::optional<Item>>> T::*list,
                                     T& out, LeftItems& left, Leave leave) {
  LeftItems place;
  if (ReadItemByItem(data, type, key, list, out, &place, leave)) {
    left = place;
    return nullptr;
  }
  left = {};
  return Document(data, type, out);
}

// The items left in text, read one at a time: each call reads the next into
// item, false after the last. text is kept by the reader.
template <class Item>
std::function<bool(std::optional<Item>&)> ReadLeftItems(std::string text, LeftItems left) {
  struct State {
    State(std::string from, LeftItems place)
        : text(std::move(from)), items(std::string_view(text).substr(place.at, place.size), 2) {}
    std::string text;
    ArrayItems items;
    Tree item;
  };
  auto state = std::make_shared<State>(std::move(text), left);
  return [state](std::optional<Item>& item) {
    if (!state->items.Next(state->item)) return false;
    item.reset();
    // Read once already: an error cannot come back.
    return !Record(state->item.Root(), "", item);
  };
}

}  // namespace decode

// A list of nullable records as JSON: null for an absent list, null items kept.
template <class T>
sdk::json::Value ListToJSON(const std::optional<std::vector<std::optional<T>>>& list) {
  if (!list) return nullptr;
  sdk::json::Value out = sdk::json::Value::array();
  for (const auto& item : *list) out.push_back(item ? item->ToJSON() : sdk::json::Value(nullptr));
  return out;
}

}  // namespace models
