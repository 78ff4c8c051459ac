// A read JSON document held as one flat list of values, each container
// followed by its contents: the records read it member by member and then
// it goes. Strings without escapes point into the text they were read from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/common/errors/error.h"

namespace models::decode {

namespace tree {

// One value of the list; a container's members or items follow it.
struct Entry {
  std::string_view key;     // the member's name when the value is an object member
  std::string_view text;    // a string's characters
  std::uint64_t bits = 0;   // a boolean, or an integer's two's complement bits
  std::uint32_t span = 1;   // this value and everything inside it
  std::uint32_t count = 0;  // a container's members or items
  nlohmann::json::value_t kind = nlohmann::json::value_t::null;
};

}  // namespace tree

// The array a reading passed over: its text from the opening to the closing
// bracket (empty when there was none) and the number of its items, counted
// by commas only, so right for a plain array alone.
struct SkippedList {
  std::string_view text;
  std::size_t count = 0;
};

// One value of a Tree. The kinds are nlohmann's: a number without fraction
// or exponent is an integer (number_unsigned when it has no sign) while it
// fits 64 bits, else a float.
class Node {
 public:
  explicit Node(const tree::Entry* entry) : entry_(entry) {}

  nlohmann::json::value_t type() const { return entry_->kind; }
  bool is_null() const { return type() == nlohmann::json::value_t::null; }
  bool is_boolean() const { return type() == nlohmann::json::value_t::boolean; }
  bool is_string() const { return type() == nlohmann::json::value_t::string; }
  bool is_array() const { return type() == nlohmann::json::value_t::array; }
  bool is_object() const { return type() == nlohmann::json::value_t::object; }
  // True for signed and unsigned integers alike.
  bool is_number_integer() const {
    return type() == nlohmann::json::value_t::number_integer || is_number_unsigned();
  }
  bool is_number_unsigned() const { return type() == nlohmann::json::value_t::number_unsigned; }

  std::string_view Text() const { return entry_->text; }
  bool Boolean() const { return entry_->bits != 0; }
  std::int64_t Int() const { return static_cast<std::int64_t>(entry_->bits); }
  std::uint64_t Uint() const { return entry_->bits; }
  // The member's name when this value is one.
  std::string_view Key() const { return entry_->key; }

  // A container's items or members.
  std::size_t size() const { return entry_->count; }

  class Iterator {
   public:
    explicit Iterator(const tree::Entry* at) : at_(at) {}
    Node operator*() const { return Node(at_); }
    Iterator& operator++() {
      at_ += at_->span;
      return *this;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    const tree::Entry* at_;
  };
  // The items of an array or the members of an object, in the text's order.
  Iterator begin() const { return Iterator(entry_ + 1); }
  Iterator end() const { return Iterator(entry_ + entry_->span); }

  // The member called name: the last one of exactly that name, else one
  // whose name differs only in ASCII letter case (the lowest such name in
  // byte order, its last occurrence); nothing for a non-object.
  std::optional<Node> Member(std::string_view name) const;

 private:
  const tree::Entry* entry_;
};

// A whole read document. It refers to the text it was read from, which must
// outlive it, and it cannot move: its values point into one another.
class Tree {
 public:
  Tree() = default;
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  // The document's value; a Tree that was never read is null.
  Node Root() const { return entries_.empty() ? Node(&kNull) : Node(entries_.data()); }

 private:
  friend class Builder;
  friend sdk::errors::Err ParseTree(std::string_view data, Tree& out);
  friend sdk::errors::Err ParseTreeByReference(std::string_view data, Tree& out);
  friend class ArrayItems;
  friend bool ParsePlainTreeWithout(std::string_view data, std::string_view key, Tree& out,
                                    SkippedList& list);

  // Empty again, keeping the room of its list for the next document.
  void Clear() {
    entries_.clear();
    unescaped_.clear();
  }

  static const tree::Entry kNull;
  std::vector<tree::Entry> entries_;
  std::deque<std::string> unescaped_;  // strings that held escapes
  nlohmann::json source_;              // the document when nlohmann read it
};

// Reads a whole document: a syntax error is the DecodeError nlohmann's
// parser gives, as is a document nested past sdk::json::kMaxDepth. Invalid
// UTF-8 inside strings is read as U+FFFD. Plain documents are read here in
// one pass over the bytes; anything unusual (an error, invalid UTF-8, a
// byte order mark, a number past a double) is left to nlohmann's parser,
// so that both read every text alike.
sdk::errors::Err ParseTree(std::string_view data, Tree& out);

// The first part of reading a list page item by item: reads a plain
// document as ParseTree does, except that the array value of the root
// object's member key (exactly that name) is passed over and left in the
// tree as an empty array. False for anything else than plain JSON and for a
// document with that member twice: the whole document's reading takes those.
bool ParsePlainTreeWithout(std::string_view data, std::string_view key, Tree& out,
                           SkippedList& list);

// The items of a passed-over array, read one at a time into a reused Tree,
// each as ParseTree would read it inside the whole document.
class ArrayItems {
 public:
  // text from the opening to the closing bracket; depth: the levels of
  // the array itself in its document.
  ArrayItems(std::string_view text, int depth);

  // Reads the next item into item; false after the last one or where the
  // text is not plain JSON, which Failed() then tells.
  bool Next(Tree& item);
  bool Failed() const { return failed_; }

 private:
  void SkipSpace();
  bool Fail();

  const char* at_;
  const char* end_;
  int depth_;
  bool first_ = true;
  bool done_ = false;
  bool failed_ = false;
};

// The same through nlohmann's parser alone: what ParseTree must agree with.
sdk::errors::Err ParseTreeByReference(std::string_view data, Tree& out);

}  // namespace models::decode
