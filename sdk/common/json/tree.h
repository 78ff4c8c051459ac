// The program's JSON reader: a document read as the records see it. Reading
// checks the whole text once and keeps nothing but the text itself: a value is the place where it
// starts, and the records find their members by passing over the text of an
// object. So a document costs what its text costs, whatever it holds: values
// in members that no record reads (unknown members, nested ever so deeply or
// holding millions of items) cost nothing at all, and the numbers in them
// are never converted. Strings are views of the text unless they hold
// escapes or invalid UTF-8; those are decoded when read, into the tree.
//
// tree.cpp reads values of a checked text; checker.cpp is the one pass that
// checks it (ParseTree); reference.cpp is nlohmann's reading, which gives
// the words of every error and which the reader is held to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/common/errors/error.h"

namespace sdk::json {

class Tree;
class ArrayReader;

// A text that is no JSON: the parser's words for it, or a DepthError's.
class SyntaxError : public errors::Error {
 public:
  explicit SyntaxError(std::string text) : text_(std::move(text)) {}
  std::string Text() const override { return text_; }

 private:
  std::string text_;
};

// nlohmann's message without its "[json.exception...] " prefix.
std::string ParserMessage(const std::exception& e);

// What a text may hold beside plain JSON, and how a refusal is told.
enum class Strictness {
  // What Go's decoder takes, which nlohmann's parser takes once the text is
  // prepared as go_text.h says: a leading byte order mark, invalid UTF-8 and
  // lone surrogate escapes inside strings (each read as U+FFFD). A refused
  // text's error is the parser's "invalid JSON: ...", in its words; a text
  // nested past kMaxDepth gets the DepthError.
  kLikeGo,
  // Plain JSON of our own making (the catalogues): no byte order mark, no
  // invalid UTF-8 (a lone surrogate escape is JSON, read as U+FFFD). A
  // refused text's error says at which byte reading stopped; the parser is
  // never asked.
  kStrict,
};

// One value of a Tree. The kinds are nlohmann's: a number without fraction
// or exponent is an integer (number_unsigned when it has no sign) while it
// fits 64 bits, else a float (also one past a double's range: no reader
// converts floats).
class Node {
 public:
  // end: past the value's last character, when known.
  Node(const Tree* tree, const char* at, const char* key = nullptr, const char* end = nullptr)
      : tree_(tree), at_(at), key_(key), end_(end) {}

  nlohmann::json::value_t type() const;
  bool is_null() const { return *at_ == 'n'; }
  bool is_boolean() const { return *at_ == 't' || *at_ == 'f'; }
  bool is_string() const { return *at_ == '"'; }
  bool is_array() const { return *at_ == '['; }
  bool is_object() const { return *at_ == '{'; }
  // True for signed and unsigned integers alike.
  bool is_number_integer() const {
    const auto kind = type();
    return kind == nlohmann::json::value_t::number_integer ||
           kind == nlohmann::json::value_t::number_unsigned;
  }
  bool is_number_unsigned() const { return type() == nlohmann::json::value_t::number_unsigned; }

  // A string's characters, decoded (empty for anything else). The view
  // stays valid while its tree keeps its decoded strings (Tree::Forget).
  std::string_view Text() const;
  // Text() made into out, decoded straight into it: the tree keeps no copy
  // of a string a record takes (it may be as large as the document).
  void CopyText(std::string& out) const;
  bool Boolean() const { return *at_ == 't'; }
  // An integer's two's complement bits, a boolean as 1 or 0; 0 otherwise.
  std::int64_t Int() const { return static_cast<std::int64_t>(Uint()); }
  std::uint64_t Uint() const;
  // The member's name when this value is one.
  std::string_view Key() const;

  // A container's items or members, counted.
  std::size_t size() const;

  class Iterator {
   public:
    // at: the first item (or member's name) of the container at open, or
    // null for the end.
    Iterator(const Tree* tree, const char* at, bool object);
    Node operator*() const { return Node(tree_, value_, key_, value_end_); }
    Iterator& operator++();
    bool operator==(const Iterator& other) const { return value_ == other.value_; }

   private:
    void Enter(const char* at);

    const Tree* tree_;
    bool object_;
    const char* key_ = nullptr;
    const char* value_ = nullptr;
    const char* value_end_ = nullptr;
  };
  // The items of an array or the members of an object, in the text's order.
  Iterator begin() const;
  Iterator end() const { return Iterator(tree_, nullptr, is_object()); }

  // The member called name: the last one of exactly that name, else one
  // whose name differs only in ASCII letter case (the lowest such name in
  // byte order, its last occurrence); nothing for a non-object.
  std::optional<Node> Member(std::string_view name) const;
  // What Member finds for each of count names, in one pass over the object.
  void FindMembers(const std::string_view* names, std::size_t count,
                   std::optional<Node>* found) const;

  // The value's text, from its first to its last character.
  std::string_view Source() const;
  // Where that text starts.
  const char* Begin() const { return at_; }
  const Tree& tree() const { return *tree_; }

 private:
  const Tree* tree_;
  const char* at_;
  const char* key_;
  const char* end_;
};

// A whole read document. It refers to the text it was read from, which must
// outlive it and stay in place.
class Tree {
 public:
  Tree() = default;
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  // The document's value; a Tree that was never read is null.
  Node Root() const;

  // The strings decoded so far: Forget(Decoded()) later drops those decoded
  // after this point, whose views then end. A reader of many items keeps
  // the tree's memory to one item's strings that way.
  std::size_t Decoded() const { return decoded_.size(); }
  void Forget(std::size_t decoded) const { decoded_.resize(decoded); }

  // The text the values are in; for a string starting at at (and ending
  // before end, when known), its characters decoded.
  std::string_view text() const { return text_; }
  std::string_view StringAt(const char* at, const char* end = nullptr) const;
  // The string at at made into out, without a copy kept in decoded_.
  void CopyStringAt(const char* at, const char* end, std::string& out) const;
  // A copy of text among the decoded strings.
  std::string_view Keep(std::string_view text) const;
  // Past the value that starts at at: known without a pass over it for
  // the containers of kLongValue bytes or more that reading met.
  const char* End(const char* at) const;
  static constexpr std::ptrdiff_t kLongValue = 4096;

 private:
  friend errors::Err ParseTree(std::string_view data, Tree& out, Strictness strictness,
                               ArrayReader* elements);
  friend errors::Err ParseTreeByReference(std::string_view data, Tree& out);
  friend void ParseCheckedTree(std::string_view data, Tree& out);

  void Clear();

  std::string_view text_;
  const char* root_ = nullptr;
  mutable std::deque<std::string> decoded_;  // strings that held escapes or invalid UTF-8
  std::string owned_;                        // the text, when the tree holds it itself
  // The containers of kLongValue bytes or more, by where they start, and
  // where they end: a list of a thousand records is passed over once to
  // find its end, not once per member of the record that holds it.
  std::vector<std::pair<const char*, const char*>> long_values_;
};

// Reads the elements of one array while its text is checked, so that the
// array is passed over once: the array of the root object's member of
// exactly the name Name() (its last, when the name comes again). ParseTree
// calls Start with the array's opening bracket, then Read with each of its
// elements; Read returns past the element when it read it, checking it, or
// null to have it checked the usual way.
class ArrayReader {
 public:
  // The checker, for the values the reader checks as the checker does:
  // Check returns past the value at at, levels containers down from the
  // array, or null where the text is no JSON.
  class ValueCheck {
   public:
    virtual const char* Check(const char* at, int levels) = 0;

   protected:
    ~ValueCheck() = default;
  };

  virtual std::string_view Name() const = 0;
  virtual void Start(const char* array) = 0;
  virtual const char* Read(const char* at, const char* end, ValueCheck& check) = 0;

 protected:
  ~ArrayReader() = default;
};

// Reads a whole document: the text is checked once, nothing is built. A text
// that is no JSON gets a SyntaxError (or a DepthError) as strictness says.
// Read like Go, invalid UTF-8 and lone surrogate escapes inside strings are
// U+FFFD, numbers past a double floats. elements, when given, reads an
// array's elements on the way.
errors::Err ParseTree(std::string_view data, Tree& out, Strictness strictness = Strictness::kLikeGo,
                      ArrayReader* elements = nullptr);

// A text that ParseTree already read whole, or a value inside a document it
// read: read again without a second check.
void ParseCheckedTree(std::string_view data, Tree& out);

// The same through nlohmann's parser (on the text prepared as Go reads it),
// its document written out again and read: what ParseTree must agree with.
errors::Err ParseTreeByReference(std::string_view data, Tree& out);

}  // namespace sdk::json
