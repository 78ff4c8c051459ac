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

using sdk::json::Node;
using sdk::json::Tree;

// Reads a whole document as Go's decoder reads it (sdk::json::ParseTree); a
// text that is no JSON is a DecodeError in the parser's words.
sdk::errors::Err ReadTree(std::string_view data, Tree& out,
                          sdk::json::ArrayReader* elements = nullptr);

// Where a value sits, for the error texts: the place of its record and the
// member's name, joined only when an error is made.
class Where {
 public:
  Where(std::string_view place) : place_(place) {}    // NOLINT: a whole place
  Where(const std::string& place) : place_(place) {}  // NOLINT: a whole place
  Where(const char* place) : place_(place) {}         // NOLINT: a whole place
  Where(std::string_view place, std::string_view member) : place_(place), member_(member) {}
  // The member called name of the record at place: "place.name".
  static Where Member(std::string_view place, std::string_view name) {
    Where where(place, name);
    where.dotted_ = true;
    return where;
  }

  std::string Text() const {
    std::string text(place_);
    if (dotted_) text += '.';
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
  bool dotted_ = false;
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
// Optional values: null leaves them as they are (an optional text becomes
// absent).
sdk::errors::Err OptionalInt64(const Node& node, const Where& where,
                               std::optional<std::int64_t>& out);
sdk::errors::Err OptionalString(const Node& node, const Where& where,
                                std::optional<std::string>& out);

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
  std::string storage;
  const std::string_view place = where.View(storage);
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
