// Reading the service's JSON into records: missing members leave a field
// as it is, unknown members are ignored (only their syntax counts), a member
// name matches exactly or, when no member matches exactly, ignoring ASCII
// letter case; null leaves a field unchanged (a nested record or list
// becomes absent). A value of the wrong JSON type is a DecodeError.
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
#include "models/straight.h"
#include "sdk/common/errors/error.h"
#include "sdk/common/json/checked_text.h"
#include "sdk/common/json/tree.h"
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

using sdk::json::LeftItems;
using sdk::json::Node;
using sdk::json::Tree;

// Reads a whole document as Go's decoder reads it (sdk::json::ParseTree); a
// text that is no JSON is a DecodeError in the parser's words.
sdk::errors::Err ReadTree(std::string_view data, Tree& out, sdk::json::ItemReader* items = nullptr);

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

// Parses a whole document into nlohmann's tree (for texts of our own, such
// as the simulator's state), read as Go's decoder reads it
// (sdk/common/json/go_text.h).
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

// The most items a list read into records may hold: far above any list of
// the service's records (a page holds at most a few hundred, an error
// answer a few errors), and far below what would strain memory, since a
// record without members still costs some hundred bytes where its text
// costs three. The lists of the listings are not held as records (Leave).
inline constexpr std::size_t kMaxRecordListItems = 10000;

// The error of a list past kMaxRecordListItems.
sdk::errors::Err TooManyItems(const Where& where, std::size_t count);

// The words kept of an item read straight, before those of its record:
// where its text starts and its size. Only items read straight have words,
// and only those whose words take no more than twice their text (Worth):
// the words of a listing stay within a small multiple of its answers,
// whatever they hold. The others are read again from the text when shown.
inline constexpr std::size_t kStraightItemWords = 2;

inline bool Worth(const char* at, const char* end, std::size_t words) {
  return static_cast<std::size_t>(end - at) * 2 >= words * sizeof(std::uint32_t);
}

template <class T>
std::size_t StraightWords() {
  if constexpr (straight::Readable<T>) {
    return kStraightItemWords + T::StraightShape().words;
  } else {
    return 0;
  }
}

// Reads the item at at, from the text that starts at begin, with
// read(at, words of the record), into words kept in kept: past the item,
// or null when read did not read it. Its words stay only while Worth it.
template <class Read>
const char* KeepStraight(sdk::json::ItemWords& kept, const char* begin, const char* at, Read read) {
  std::uint32_t* words = kept.Add();
  const char* item_end = read(at, words + kStraightItemWords);
  if (item_end != nullptr && Worth(at, item_end, kept.PerItem())) {
    words[0] = static_cast<std::uint32_t>(at - begin);
    words[1] = static_cast<std::uint32_t>(item_end - at);
  } else {
    kept.DropLast();
  }
  return item_end;
}

// The items of a listed page read straight while its answer is checked
// (sdk::json::ItemReader), their words kept as LeaveItems keeps them.
template <class T>
class StraightItems : public sdk::json::ItemReader {
 public:
  StraightItems(std::string_view list_name, std::string_view text)
      : list_name_(list_name), begin_(text.data()), words_(StraightWords<T>()) {}

  std::string_view ListName() const override { return list_name_; }
  void Start(const char* list) override {
    list_ = list;
    words_ = sdk::json::ItemWords(StraightWords<T>());
  }
  const char* Read(const char* at, const char* end, ValueCheck& check) override {
    if (*at != '{') return nullptr;
    return KeepStraight(words_, begin_, at, [&](const char* item, std::uint32_t* words) {
      return straight::ReadAndCheckObject(T::StraightShape(), begin_, item, end, words, check);
    });
  }

  // The list whose items were read, and their words, taken.
  const char* List() const { return list_; }
  sdk::json::ItemWords TakeWords() { return std::move(words_); }

 private:
  std::string_view list_name_;
  const char* begin_;
  const char* list_ = nullptr;
  sdk::json::ItemWords words_;
};

// Reads every item of the list its tree leaves (Tree::Leave), one at a
// time, as Record reads it, only to check it: straight when it can, else
// into one scratch record (only the errors count, and they do not depend on
// what the record held before). The tree then tells where the items are
// and keeps the words of those read straight (Tree::Left). When the items
// were read as the answer was checked, those words are taken, and the
// items read straight then are known to be read without error.
template <class T>
sdk::errors::Err LeaveItems(const Node& list, std::string_view place) {
  const Tree& tree = list.tree();
  const char* begin = tree.text().data();
  const char* end = begin + tree.text().size();
  LeftItems left;
  left.words = sdk::json::ItemWords(StraightWords<T>());
  bool read_before = false;
  if constexpr (straight::Readable<T>) {
    auto* items = dynamic_cast<StraightItems<T>*>(tree.LeftItemReader());
    if (items != nullptr && items->List() == list.Begin()) {
      left.words = items->TakeWords();
      read_before = true;
    }
  }
  // The next of the words taken.
  sdk::json::ItemWords::Cursor next(left.words);
  T scratch;
  const char* at = sdk::json::SkipSpace(list.Begin() + 1, end);
  while (*at != ']') {
    const char* item_end = nullptr;
    const std::uint32_t* taken = read_before ? next.Peek() : nullptr;
    if (taken != nullptr && taken[0] == static_cast<std::uint32_t>(at - begin)) {
      item_end = at + taken[1];
      next.Next();
    } else if (*at == 'n') {
      item_end = at + 4;
    } else {
      if constexpr (straight::Readable<T>) {
        if (!read_before) {
          item_end =
              KeepStraight(left.words, begin, at, [&](const char* item, std::uint32_t* words) {
                return straight::ReadObject(T::StraightShape(), begin, item, end, words);
              });
        }
      }
      if (item_end == nullptr) {
        item_end = tree.End(at);
        const std::size_t decoded = tree.Decoded();
        auto err = scratch.Read(Node(&tree, at, nullptr, item_end), place);
        tree.Forget(decoded);
        if (err) return err;
      }
    }
    ++left.count;
    at = sdk::json::SkipSpace(item_end, end);
    if (*at == ',') at = sdk::json::SkipSpace(at + 1, end);
  }
  left.at = static_cast<std::size_t>(list.Begin() - begin);
  left.size = static_cast<std::size_t>(at + 1 - list.Begin());
  tree.SetLeft(std::move(left));
  return nullptr;
}

// A list of nullable records: null makes the list absent; a null item stays
// an absent item. The list that its tree leaves (Tree::Leave) is only read
// to check its items, one at a time, and stays an empty list: the tree then
// tells where its items are (Tree::Left).
template <class T>
sdk::errors::Err List(const Node& node, const Where& where, std::string_view type,
                      std::optional<std::vector<std::optional<T>>>& out) {
  if (node.is_null()) {
    out.reset();
    return nullptr;
  }
  if (!node.is_array()) return TypeError(node, where, type);
  std::string storage;
  const std::string_view place = where.View(storage);
  const Tree& tree = node.tree();
  if (tree.Leaves(node)) {
    if (auto err = LeaveItems<T>(node, place)) return err;
    out.emplace();
    return nullptr;
  }
  const std::size_t count = node.size();
  if (count > kMaxRecordListItems) return TooManyItems(where, count);
  std::vector<std::optional<T>> items;
  items.reserve(count);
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
  if (auto err = ReadTree(data, tree)) return err;
  T fresh;
  if (auto err = fresh.Read(tree.Root(), type)) return err;
  out = std::move(fresh);
  return nullptr;
}

// Document, except that the list of the root object's member key (found as
// the record finds it) is only read to check its items, which stay in data:
// the record's list is then empty and left tells where they are (empty when
// the member is missing or no list). Every item is read exactly as Document
// reads it, in the same order of members, so the result and the error text
// are Document's.
template <class T>
sdk::errors::Err DocumentLeavingWith(std::string_view data, std::string_view type,
                                     std::string_view key, T& out, LeftItems& left,
                                     sdk::json::ItemReader* items) {
  Tree tree;
  if (auto err = ReadTree(data, tree, items)) return err;
  const Node root = tree.Root();
  // Places in the text are kept in 30 bits: a larger text (far past any
  // answer) is read whole.
  if (auto list = root.Member(key); list && list->is_array() && data.size() < straight::kMaxText) {
    tree.Leave(*list, items);
  }
  T fresh;
  if (auto err = fresh.Read(root, type)) return err;
  out = std::move(fresh);
  left = tree.TakeLeft();
  return nullptr;
}

// DocumentLeaving for a list of items of type Item: read straight as the
// answer is checked, when the items can be.
template <class T, class Item>
sdk::errors::Err DocumentLeaving(std::string_view data, std::string_view type, std::string_view key,
                                 T& out, LeftItems& left) {
  if constexpr (straight::Readable<Item>) {
    StraightItems<Item> items(key, data);
    return DocumentLeavingWith(data, type, key, out, left, &items);
  } else {
    return DocumentLeavingWith(data, type, key, out, left, nullptr);
  }
}

// The items a document left (DocumentLeaving), read one at a time from the
// document's text, each as DocumentLeaving read it: text is the whole
// document, which must outlive the reader and stay in place.
template <class Item>
class LeftItemsReader {
 public:
  LeftItemsReader(std::string_view text, const LeftItems& left)
      : text_(text),
        at_(text.data() + left.at),
        end_(text.data() + left.at + left.size),
        words_(left.words) {
    if (left.size != 0) at_ = sdk::json::SkipSpace(at_ + 1, end_);
  }
  LeftItemsReader(const LeftItemsReader&) = delete;
  LeftItemsReader& operator=(const LeftItemsReader&) = delete;

  // Reads the next item into item; false after the last.
  bool Next(std::optional<Item>& item) {
    std::optional<straight::Words> words;
    if (!NextStraight(item, words)) return false;
    if constexpr (straight::Readable<Item>) {
      if (words) {
        if (!item) item.emplace();
        item->FillStraight(*words);
      }
    }
    return true;
  }

  // Reads the next item: its words when it was read straight (item then
  // stays as it was), else the item into item (words then empty); false
  // after the last.
  bool NextStraight(std::optional<Item>& item, std::optional<straight::Words>& words) {
    words.reset();
    if (at_ == end_ || *at_ == ']') return false;
    const char* item_end = nullptr;
    bool read = true;
    if constexpr (straight::Readable<Item>) {
      const std::uint32_t* kept = words_.Peek();
      if (kept != nullptr && kept[0] == static_cast<std::uint32_t>(at_ - text_.data())) {
        words_.Next();
        words.emplace(text_, kept + kStraightItemWords);
        item_end = at_ + kept[1];
      }
    }
    if (item_end == nullptr) {
      // Checked when its document was read.
      item_end = sdk::json::ValueEnd(at_, end_);
      sdk::json::ParseCheckedTree(std::string_view(at_, static_cast<std::size_t>(item_end - at_)),
                                  tree_);
      item.reset();
      // Read once already: an error cannot come back.
      read = !Record(tree_.Root(), "", item);
    }
    at_ = sdk::json::SkipSpace(item_end, end_);
    if (at_ != end_ && *at_ == ',') at_ = sdk::json::SkipSpace(at_ + 1, end_);
    return read;
  }

 private:
  std::string_view text_;
  const char* at_;
  const char* end_;
  sdk::json::ItemWords::Cursor words_;
  Tree tree_;
};

// The items left in text, read one at a time: each call reads the next into
// item, false after the last. text is kept by the reader; left must
// outlive it.
template <class Item>
std::function<bool(std::optional<Item>&)> ReadLeftItems(std::string text, const LeftItems& left) {
  struct State {
    State(std::string from, const LeftItems& place) : text(std::move(from)), items(text, place) {}
    std::string text;
    LeftItemsReader<Item> items;
  };
  auto state = std::make_shared<State>(std::move(text), left);
  return [state](std::optional<Item>& item) { return state->items.Next(item); };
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
