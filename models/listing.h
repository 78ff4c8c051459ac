// How the listings read a page: its list's items are only read to check
// them and stay in the answer's text (LeftItems), to be read again one at a
// time each time they are shown (LeftItemsReader), so that a listing costs
// the bytes of its answers and not records too. Items of a record that is
// read straight (members::Straight) are read member by member in the pass
// that checks the answer, and what they hold is kept as words.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "models/decode.h"
#include "models/item_words.h"
#include "models/members.h"
#include "models/straight.h"
#include "sdk/common/errors/error.h"
#include "sdk/common/errors/internal.h"
#include "sdk/common/json/checked_text.h"
#include "sdk/common/json/tree.h"

namespace models::decode {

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
  if constexpr (members::Straight<T>) {
    return kStraightItemWords + members::ShapeOf<T>().words;
  } else {
    return 0;
  }
}

// Places in the text are kept in 30 bits (straight::kMaxText): the text
// must be shorter, or it is read whole (far past any answer, which stops
// at 32 MiB).
inline bool Placeable(std::string_view text) {
  return text.size() < straight::kMaxText;
}

// Reads the item at at, from the text that starts at begin, with
// read(at, words of the record), into words kept in kept: past the item,
// or null when read did not read it. Its words stay only while Worth it.
template <class Read>
const char* KeepStraight(ItemWords& kept, const char* begin, const char* at, Read read) {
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

// The items of a listed page read straight while its answer is checked,
// their words kept as LeaveItems keeps them.
template <class T>
class StraightItems final : public sdk::json::ArrayReader {
 public:
  StraightItems(std::string_view list_name, std::string_view text)
      : list_name_(list_name), begin_(text.data()), words_(StraightWords<T>()) {}

  std::string_view Name() const override { return list_name_; }
  void Start(const char* list) override {
    list_ = list;
    words_ = ItemWords(StraightWords<T>());
  }
  const char* Read(const char* at, const char* end, ValueCheck& check) override {
    if constexpr (members::Straight<T>) {
      if (*at != '{') return nullptr;
      return KeepStraight(words_, begin_, at, [&](const char* item, std::uint32_t* words) {
        return straight::ReadAndCheckObject(members::ShapeOf<T>(), begin_, item, end, words, check);
      });
    } else {
      return nullptr;
    }
  }

  // The list whose items were read, and their words, taken.
  const char* List() const { return list_; }
  ItemWords TakeWords() { return std::move(words_); }

 private:
  std::string_view list_name_;
  const char* begin_;
  const char* list_ = nullptr;
  ItemWords words_;
};

// Reads every item of list, one at a time, as Record reads it, only to
// check it: straight when it can, else into one scratch record (only the
// errors count, and they do not depend on what the record held before).
// left then tells where the items are and keeps the words of those read
// straight. The items that read_before read as the answer was checked are
// known to be read without error: their words are taken.
template <class T>
sdk::errors::Err LeaveItems(const Node& list, std::string_view place, StraightItems<T>* read_before,
                            LeftItems& left) {
  const Tree& tree = list.tree();
  const char* begin = tree.text().data();
  const char* end = begin + tree.text().size();
  left = LeftItems();
  left.words = ItemWords(StraightWords<T>());
  const bool taken = read_before != nullptr && read_before->List() == list.Begin();
  if (taken) left.words = read_before->TakeWords();
  left.read_in_check = taken;
  // The next of the words taken.
  ItemWords::Cursor next(left.words);
  T scratch;
  const char* at = sdk::json::SkipSpace(list.Begin() + 1, end);
  while (*at != ']') {
    const char* item_end = nullptr;
    const std::uint32_t* words = taken ? next.Peek() : nullptr;
    if (words != nullptr && words[0] == static_cast<std::uint32_t>(at - begin)) {
      item_end = at + words[1];
      next.Next();
    } else if (*at == 'n') {
      item_end = at + 4;
    } else {
      if constexpr (members::Straight<T>) {
        if (!taken) {
          item_end =
              KeepStraight(left.words, begin, at, [&](const char* item, std::uint32_t* words) {
                return straight::ReadObject(members::ShapeOf<T>(), begin, item, end, words);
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
  // Every item read as the answer was checked stands in the list.
  if (taken && next.Peek() != nullptr) {
    sdk::errors::Broken("an item read straight is not in its list");
  }
  left.at = static_cast<std::size_t>(list.Begin() - begin);
  left.size = static_cast<std::size_t>(at + 1 - list.Begin());
  return nullptr;
}

// Leaves the list that starts at list when the record's reader comes to
// it, with what read_before read of it.
template <class T>
class Leaver final : public members::ListLeaver {
 public:
  Leaver(const char* list, StraightItems<T>* read_before)
      : list_(list), read_before_(read_before) {}

  bool Leaves(const Node& list) const override { return list.Begin() == list_; }
  sdk::errors::Err Leave(const Node& list, std::string_view place) override {
    return LeaveItems<T>(list, place, read_before_, left_);
  }
  LeftItems TakeLeft() { return std::move(left_); }

 private:
  const char* list_;
  StraightItems<T>* read_before_;
  LeftItems left_;
};

// Document, except that the list of the root object's member key (found as
// the record finds it) is only read to check its items, which stay in data:
// the record's list is then empty and left tells where they are (empty when
// the member is missing or no list). Every item is read exactly as Document
// reads it, in the same order of members, so the result and the error text
// are Document's. The items of Item are read straight as the answer is
// checked, when they can be.
template <members::Tabled T, class Item>
sdk::errors::Err DocumentLeaving(std::string_view data, std::string_view type, std::string_view key,
                                 T& out, LeftItems& left) {
  std::optional<StraightItems<Item>> items;
  if constexpr (members::Straight<Item>) {
    if (Placeable(data)) items.emplace(key, data);
  }
  Tree tree;
  if (auto err = ReadTree(data, tree, items ? &*items : nullptr)) return err;
  const Node root = tree.Root();
  std::optional<Leaver<Item>> leaver;
  if (auto list = root.Member(key); list && list->is_array() && Placeable(data)) {
    leaver.emplace(list->Begin(), items ? &*items : nullptr);
  }
  T fresh;
  if (auto err = members::Read(fresh, root, type, leaver ? &*leaver : nullptr)) return err;
  out = std::move(fresh);
  left = leaver ? leaver->TakeLeft() : LeftItems();
  return nullptr;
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
    if constexpr (members::Straight<Item>) {
      if (words) {
        if (!item) item.emplace();
        members::Fill(*item, *words);
      }
    }
    return true;
  }

  // Reads the next item: its words when it was read straight (item then
  // stays as it was), else the item into item (words then empty); false
  // after the last. An item that fails now was read without error when its
  // document was: that cannot be, and ends the command (InternalError)
  // rather than the listing.
  bool NextStraight(std::optional<Item>& item, std::optional<straight::Words>& words) {
    words.reset();
    if (at_ == end_ || *at_ == ']') {
      if (words_.Peek() != nullptr) sdk::errors::Broken("an item read straight was not shown");
      return false;
    }
    const char* item_end = nullptr;
    if constexpr (members::Straight<Item>) {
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
      if (auto err = Record(tree_.Root(), "", item)) {
        sdk::errors::Broken("an item read without error before fails now: " + err->Text());
      }
    }
    at_ = sdk::json::SkipSpace(item_end, end_);
    if (at_ != end_ && *at_ == ',') at_ = sdk::json::SkipSpace(at_ + 1, end_);
    return true;
  }

 private:
  std::string_view text_;
  const char* at_;
  const char* end_;
  ItemWords::Cursor words_;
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

}  // namespace models::decode
