/*
 * Answers questions about a checked JSON text by scanning it again on demand, without building a
 * document. A node is a pointer to a value's first byte, which already tells every kind but the
 * kind of number; iteration and member lookup step from one value's end to the next name or item.
 * The scans test for few errors, so the text must have passed the check beforehand. Strings that
 * need decoding are stored in the tree even by const calls, and their views last until Forget or
 * Clear drops them.
 */
#include "sdk/common/json/tree.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string>

#include "sdk/common/json/checked_text.h"
#include "sdk/common/json/checker.h"
#include "sdk/common/strconv/strconv.h"

namespace sdk::json {

namespace {

using Kind = nlohmann::json::value_t;

constexpr char kNullText[] = "null";

struct Number {
  Kind kind;
  std::uint64_t bits;
};

// A number classified as nlohmann does: an integer while strtoll or strtoull
// takes it without overflow, else a float.
Number ReadNumber(const char* at, const char* end) {
  const char* stop = ValueEnd(at, end);
  const std::string_view token(at, static_cast<std::size_t>(stop - at));
  if (token.find_first_of(".eE") == std::string_view::npos) {
    const bool negative = token[0] == '-';
    const std::string_view digits = token.substr(negative ? 1 : 0);
    std::uint64_t magnitude = 0;
    const auto [last, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    // 2^63, one more than the largest int64, because -9223372036854775808 still fits while
    // -9223372036854775809 must become a float.
    constexpr auto kNegativeLimit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
    if (error == std::errc() && (!negative || magnitude <= kNegativeLimit)) {
      // The negation wraps in unsigned arithmetic: for -5 the bits are 2^64 - 5, which Int() casts
      // back to -5. A -0 has bits 0 but stays number_integer.
      return {negative ? Kind::number_integer : Kind::number_unsigned,
              negative ? 0 - magnitude : magnitude};
    }
  }
  return {Kind::number_float, 0};
}

}  // namespace

Kind Node::type() const {
  switch (*at_) {
    case 'n':
      return Kind::null;
    case 't':
    case 'f':
      return Kind::boolean;
    case '"':
      return Kind::string;
    case '[':
      return Kind::array;
    case '{':
      return Kind::object;
    default:
      return ReadNumber(at_, tree_->text().data() + tree_->text().size()).kind;
  }
}

std::string_view Node::Text() const {
  return is_string() ? tree_->StringAt(at_, end_) : std::string_view();
}

void Node::CopyText(std::string& out) const {
  if (!is_string()) {
    out.clear();
    return;
  }
  tree_->CopyStringAt(at_, end_, out);
}

std::uint64_t Node::Uint() const {
  if (is_boolean()) return Boolean() ? 1 : 0;
  // Strings, containers and null stop here, since ReadNumber expects a number's text.
  if (*at_ != '-' && (*at_ < '0' || *at_ > '9')) return 0;
  const Number number = ReadNumber(at_, tree_->text().data() + tree_->text().size());
  return number.kind == Kind::number_float ? 0 : number.bits;
}

// A name with escapes is decoded on each call, and each call adds another copy to the tree.
std::string_view Node::Key() const {
  return key_ == nullptr ? std::string_view() : tree_->StringAt(key_);
}

// Walks the whole container every time, so a loop should not call it as its bound.
std::size_t Node::size() const {
  std::size_t count = 0;
  for (auto it = begin(); it != end(); ++it) ++count;
  return count;
}

Node::Iterator::Iterator(const Tree* tree, const char* at, bool object)
    : tree_(tree), object_(object) {
  if (at != nullptr) Enter(at);
}

// For a member, at is the name's opening quote: the steps go past the name, over blanks to the
// colon, one past it, then over blanks to the value.
void Node::Iterator::Enter(const char* at) {
  const char* end = tree_->text().data() + tree_->text().size();
  if (object_) {
    key_ = at;
    at = SkipSpace(SkipSpace(StringEnd(at, end), end) + 1, end);
  }
  value_ = at;
  value_end_ = tree_->End(at);
}

Node::Iterator& Node::Iterator::operator++() {
  const char* end = tree_->text().data() + tree_->text().size();
  const char* next = SkipSpace(value_end_, end);
  if (next != end && *next == ',') {
    Enter(SkipSpace(next + 1, end));
  } else {
    // No comma means the closing bracket; a null value_ is what makes this equal to end().
    key_ = nullptr;
    value_ = nullptr;
  }
  return *this;
}

Node::Iterator Node::begin() const {
  if (!is_array() && !is_object()) return end();
  const char* end = tree_->text().data() + tree_->text().size();
  const char* first = SkipSpace(at_ + 1, end);
  // An empty container has to be caught here, or Enter would take its closing bracket for an item.
  if (*first == ']' || *first == '}') return this->end();
  return Iterator(tree_, first, is_object());
}

std::optional<Node> Node::Member(std::string_view name) const {
  std::optional<Node> found;
  FindMembers(&name, 1, &found);
  return found;
}

void Node::FindMembers(const std::string_view* names, std::size_t count,
                       std::optional<Node>* found) const {
  constexpr std::size_t kAtOnce = 16;
  // The arrays below hold 16 names, so 40 names take three passes, of 16, 16 and 8.
  if (count > kAtOnce) {
    for (std::size_t from = 0; from < count; from += kAtOnce) {
      FindMembers(names + from, std::min(kAtOnce, count - from), found + from);
    }
    return;
  }
  // Done before the kind check, so that a non-object leaves no old results behind.
  for (std::size_t i = 0; i < count; ++i) found[i].reset();
  if (!is_object()) return;
  std::array<bool, kAtOnce> exact{};
  std::array<std::string_view, kAtOnce> folded;  // the name of each one found by folding
  std::string scratch;
  const char* end = tree_->text().data() + tree_->text().size();
  const char* at = SkipSpace(at_ + 1, end);
  if (*at == '}') return;
  for (;;) {
    // One member: its name, read once, then its value.
    const char* name_end = StringEnd(at, end);
    const std::string_view content(at + 1, static_cast<std::size_t>(name_end - at - 2));
    std::string_view key = content;
    if (!Plain(content)) {
      scratch.clear();
      DecodeString(content, scratch);
      key = scratch;
    }
    const char* value = SkipSpace(SkipSpace(name_end, end) + 1, end);
    const char* value_end = tree_->End(value);
    // No early exit: one key may serve several names, and a later member may replace an earlier
    // find.
    for (std::size_t i = 0; i < count; ++i) {
      if (key == names[i]) {
        found[i] = Node(tree_, value, at, value_end);
        exact[i] = true;
      } else if (!exact[i] && strconv::EqualFoldASCII(key, names[i]) &&
                 (!found[i] || key <= folded[i])) {
        found[i] = Node(tree_, value, at, value_end);
        // A decoded name is kept by the tree: scratch serves the next one.
        folded[i] = key.data() == scratch.data() ? tree_->Keep(key) : key;
      }
    }
    const char* next = SkipSpace(value_end, end);
    if (next == end || *next != ',') return;
    at = SkipSpace(next + 1, end);
  }
}

std::string_view Node::Source() const {
  const char* end = end_ != nullptr ? end_ : tree_->End(at_);
  return std::string_view(at_, static_cast<std::size_t>(end - at_));
}

Node Tree::Root() const {
  // The static text "null" gives an unread tree's node a first byte to read.
  return root_ == nullptr ? Node(this, kNullText) : Node(this, root_);
}

namespace {

// The characters between the quotes of the string at at.
std::string_view StringContent(const char* at, const char* end, std::string_view text) {
  if (end == nullptr) end = StringEnd(at, text.data() + text.size());
  const char* close = end - 1;
  return std::string_view(at + 1, static_cast<std::size_t>(close - at - 1));
}

}  // namespace

std::string_view Tree::StringAt(const char* at, const char* end) const {
  const std::string_view content = StringContent(at, end, text_);
  if (Plain(content)) return content;
  // A deque leaves its strings in place when it grows at the back, so views handed out earlier
  // stay valid.
  std::string& decoded = decoded_.emplace_back();
  DecodeString(content, decoded);
  return decoded;
}

void Tree::CopyStringAt(const char* at, const char* end, std::string& out) const {
  const std::string_view content = StringContent(at, end, text_);
  if (Plain(content)) {
    out.assign(content);
    return;
  }
  out.clear();
  DecodeString(content, out);
}

const char* Tree::End(const char* at) const {
  if ((*at == '{' || *at == '[') && !long_values_.empty()) {
    // Needs long_values_ sorted by start. The null end sorts before a real one, so the search
    // lands on the entry starting at at, if there is one; shorter containers are scanned.
    const auto known = std::lower_bound(long_values_.begin(), long_values_.end(),
                                        std::pair<const char*, const char*>(at, nullptr));
    if (known != long_values_.end() && known->first == at) return known->second;
  }
  return ValueEnd(at, text_.data() + text_.size());
}

std::string_view Tree::Keep(std::string_view text) const {
  return decoded_.emplace_back(text);
}

void Tree::Clear() {
  text_ = {};
  root_ = nullptr;
  decoded_.clear();
  owned_.clear();
  long_values_.clear();
}

void ParseCheckedTree(std::string_view data, Tree& out) {
  // Clearing comes first, so data must not lie in strings that out itself holds. It also empties
  // long_values_, which makes End scan every container of this tree.
  out.Clear();
  out.text_ = data;
  const char* start = data.data();
  const char* end = data.data() + data.size();
  if (ByteOrderMark(start, end)) start += 3;
  out.root_ = SkipSpace(start, end);
}

}  // namespace sdk::json
