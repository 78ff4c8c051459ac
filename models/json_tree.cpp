/*
 * Parses JSON text into a flat list of entries in document order, which Node walks by adding
 * spans. ParseTree tries the quick Builder first; whatever that refuses is parsed again by
 * nlohmann's parser, and Copy turns the result into the same entries, so errors come from that
 * second reading. ParsePlainTreeWithout sets one array of the root object aside, and ArrayItems
 * later reads its items one by one. Entry texts are views into the input or into strings the Tree
 * owns, so both must outlive the nodes.
 */
#include "models/json_tree.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "models/decode.h"
#include "sdk/common/json/depth.h"
#include "sdk/common/strconv/strconv.h"
#include "sdk/common/utf8/utf8.h"

namespace models::decode {

const tree::Entry Tree::kNull{};

// An exact name beats one that differs in case, and the last of several exact duplicates wins.
// Among names that differ in case, the smallest in byte order wins: looking for "id" in
// {"ID":1,"Id":2} gives 1, as "ID" sorts before "Id".
std::optional<Node> Node::Member(std::string_view name) const {
  if (!is_object()) return std::nullopt;
  const tree::Entry* exact = nullptr;
  const tree::Entry* folded = nullptr;
  // The first child directly follows its object, and a span covers an entry with all its
  // descendants, so adding it lands on the next sibling. An empty object has span 1 and ends the
  // loop at once.
  for (const tree::Entry* at = entry_ + 1; at != entry_ + entry_->span; at += at->span) {
    if (at->key == name) {
      exact = at;
    } else if (exact == nullptr && sdk::strconv::EqualFoldASCII(at->key, name) &&
               (folded == nullptr || at->key <= folded->key)) {
      folded = at;
    }
  }
  if (exact != nullptr) return Node(exact);
  if (folded != nullptr) return Node(folded);
  return std::nullopt;
}

// Fills a Tree; every method returns false where the text is anything but
// plain JSON, leaving the verdict to nlohmann's parser.
class Builder {
 public:
  // depth: the levels the text is nested in its document.
  Builder(std::string_view data, Tree& out, int depth = 0)
      : at_(data.data()), end_(data.data() + data.size()), out_(out), depth_(depth) {}

  bool Document() {
    // A guess of one entry per 32 bytes, to save regrowth; the list still grows when the text is
    // denser.
    out_.entries_.reserve(static_cast<std::size_t>(end_ - at_) / 32 + 1);
    return Value({}) && AtEnd();
  }

  // The document without the array of the root object's member key, which
  // stays in the tree as an empty array; its text and items go to list. A
  // second member of that name is left to the whole document's reading.
  bool DocumentWithout(std::string_view key, SkippedList& list) {
    skip_key_ = key;
    list_ = &list;
    return Value({}) && AtEnd();
  }

  // One value, as the next item of an array: the text continues after it.
  bool Item(const char*& next) {
    // What follows the value is not looked at here: ArrayItems checks the comma or bracket.
    if (!Value({})) return false;
    next = at_;
    return true;
  }

  // nlohmann's tree as entries: its strings stay where they are.
  void Copy(const nlohmann::json& value, std::string_view key) {
    // An index rather than a reference, because the recursive calls add entries and may move the
    // whole list.
    const std::size_t index = out_.entries_.size();
    out_.entries_.push_back({key, {}, 0, 1, 0, value.type()});
    switch (value.type()) {
      case nlohmann::json::value_t::object:
        for (auto it = value.begin(); it != value.end(); ++it) Copy(*it, it.key());
        break;
      case nlohmann::json::value_t::array:
        for (const auto& item : value) Copy(item, {});
        break;
      case nlohmann::json::value_t::string:
        out_.entries_[index].text = value.get_ref<const std::string&>();
        break;
      case nlohmann::json::value_t::boolean:
        out_.entries_[index].bits = value.get<bool>() ? 1 : 0;
        break;
      case nlohmann::json::value_t::number_integer:
        // Negative numbers are kept as their two's complement bits, the same form Number stores.
        out_.entries_[index].bits = static_cast<std::uint64_t>(value.get<std::int64_t>());
        break;
      case nlohmann::json::value_t::number_unsigned:
        out_.entries_[index].bits = value.get<std::uint64_t>();
        break;
      // Null and floats keep only their type; a float's value is not held in the tree.
      default:
        break;
    }
    tree::Entry& entry = out_.entries_[index];
    entry.span = static_cast<std::uint32_t>(out_.entries_.size() - index);
    if (value.is_structured()) entry.count = static_cast<std::uint32_t>(value.size());
  }

 private:
  using Kind = nlohmann::json::value_t;

  bool AtEnd() {
    SkipSpace();
    return at_ == end_;
  }

  void SkipSpace() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
  }

  bool Take(char c) {
    SkipSpace();
    if (at_ == end_ || *at_ != c) return false;
    ++at_;
    return true;
  }

  // Doesn't look at the character after the word: in "truex" the x is refused by the caller, which
  // expects a comma, a closing bracket or the end.
  bool Word(std::string_view word) {
    if (static_cast<std::size_t>(end_ - at_) < word.size() ||
        std::string_view(at_, word.size()) != word) {
      return false;
    }
    at_ += word.size();
    return true;
  }

  // A new entry has span 1 and count 0, which is right for a scalar; Container corrects both once
  // its children are in.
  std::size_t Add(std::string_view key, Kind kind) {
    out_.entries_.push_back({key, {}, 0, 1, 0, kind});
    return out_.entries_.size() - 1;
  }

  bool Value(std::string_view key) {
    SkipSpace();
    if (at_ == end_) return false;
    switch (*at_) {
      case '{':
        return Container(key, Kind::object, '}');
      case '[':
        return Container(key, Kind::array, ']');
      case '"': {
        std::string_view text;
        if (!String(text)) return false;
        out_.entries_[Add(key, Kind::string)].text = text;
        return true;
      }
      case 't':
        if (!Word("true")) return false;
        out_.entries_[Add(key, Kind::boolean)].bits = 1;
        return true;
      case 'f':
        if (!Word("false")) return false;
        Add(key, Kind::boolean);
        return true;
      case 'n':
        if (!Word("null")) return false;
        Add(key, Kind::null);
        return true;
      default:
        return Number(key);
    }
  }

  bool Container(std::string_view key, Kind kind, char close) {
    // Levels outside the text count too, through the constructor's depth, so an item read alone
    // meets the same limit as in its document. The failing paths don't restore depth_, as the
    // whole build is given up.
    if (++depth_ > sdk::json::kMaxDepth) return false;
    ++at_;
    const std::size_t index = Add(key, kind);
    std::uint32_t count = 0;
    SkipSpace();
    // An empty container is accepted only here, before any item. After a comma another item is
    // required, so [1,] fails when Value meets the bracket.
    if (at_ != end_ && *at_ == close) {
      ++at_;
    } else {
      for (;;) {
        std::string_view name;
        if (kind == Kind::object) {
          SkipSpace();
          if (at_ == end_ || *at_ != '"' || !String(name) || !Take(':')) return false;
        }
        // At depth 1 only the root object's own members match; a deeper member of the same name is
        // read as usual.
        if (kind == Kind::object && depth_ == 1 && list_ != nullptr && name == skip_key_) {
          if (!SkipList(name)) return false;
        } else if (!Value(name)) {
          return false;
        }
        ++count;
        SkipSpace();
        if (at_ == end_) return false;
        if (*at_ == ',') {
          ++at_;
          continue;
        }
        if (*at_ != close) return false;
        ++at_;
        break;
      }
    }
    // Taken after the children, whose entries may have moved the list. For [1,[2,3]] the outer
    // array gets span 5 and count 2, the inner one span 3 and count 2.
    tree::Entry& entry = out_.entries_[index];
    entry.span = static_cast<std::uint32_t>(out_.entries_.size() - index);
    entry.count = count;
    --depth_;
    return true;
  }

  // The skipped member's value: an array is passed over to its closing
  // bracket, its items counted; any other value is read as usual.
  bool SkipList(std::string_view key) {
    // A second member of this name fails the build, since list can hold only one array.
    if (key_seen_) return false;
    key_seen_ = true;
    SkipSpace();
    if (at_ == end_ || *at_ != '[') return Value(key);
    const char* start = at_;
    if (!PassArray(list_->count)) return false;
    // The text keeps both brackets, as ArrayItems expects. When the value is no array, this stays
    // empty.
    list_->text = std::string_view(start, static_cast<std::size_t>(at_ - start));
    Add(key, Kind::array);
    return true;
  }

  // From an opening bracket past its closing one, counting the array's
  // items by its commas. Brackets and braces are only counted, not matched:
  // the items' own reading finds any fault.
  bool PassArray(std::size_t& items) {
    std::size_t commas = 0;
    bool empty = true;
    std::size_t level = 0;
    while (at_ != end_) {
      const char c = *at_++;
      switch (c) {
        case '"': {
          if (!PassString()) return false;
          empty = false;
          break;
        }
        case '[':
        case '{':
          // A nested container opening at level 1 is an item; the outer bracket itself opens at
          // level 0 and doesn't count.
          if (level++ == 1) empty = false;
          break;
        case ']':
        case '}':
          if (--level == 0) {
            items = empty ? 0 : commas + 1;
            return true;
          }
          break;
        case ',':
          if (level == 1) ++commas;
          break;
        case ' ':
        case '\n':
        case '\r':
        case '\t':
          break;
        default:
          if (level == 1) empty = false;
          break;
      }
    }
    return false;
  }

  // Past the closing quote of a string whose opening quote was passed.
  bool PassString() {
    for (;;) {
      const void* quote = std::memchr(at_, '"', static_cast<std::size_t>(end_ - at_));
      if (quote == nullptr) return false;
      const char* close = static_cast<const char*>(quote);
      std::size_t backslashes = 0;
      // A quote is escaped when an odd number of backslashes stands before it. After one backslash
      // the search goes on; after two, which are an escaped backslash, the string ends.
      for (const char* b = close; b != at_ && b[-1] == '\\'; --b) ++backslashes;
      at_ = close + 1;
      if (backslashes % 2 == 0) return true;
    }
  }

  // A string at the opening quote: a view of the text itself when it has no
  // escapes.
  bool String(std::string_view& text) {
    const char* start = ++at_;
    for (;;) {
      if (at_ == end_) return false;
      const auto c = static_cast<unsigned char>(*at_);
      if (c == '"') {
        text = std::string_view(start, static_cast<std::size_t>(at_ - start));
        ++at_;
        return true;
      }
      // Plain strings cost no copy; the first backslash moves the work to Unescape, which takes
      // over the characters already passed.
      if (c == '\\') return Unescape(start, text);
      if (!Character(c)) return false;
    }
  }

  // One character that needs no escape: printable ASCII or valid UTF-8.
  bool Character(unsigned char c) {
    // JSON doesn't allow raw control characters in strings, so they must come as escapes.
    if (c < 0x20) return false;
    if (c < 0x80) {
      ++at_;
      return true;
    }
    const auto rune =
        sdk::utf8::DecodeRune(std::string_view(at_, static_cast<std::size_t>(end_ - at_)));
    if (!rune.valid) return false;
    at_ += rune.size;
    return true;
  }

  // The rest of a string that holds escapes, from its first backslash.
  bool Unescape(const char* start, std::string_view& text) {
    // The tree owns the string because the entry only views it. The container must not move its
    // strings as more are added, or short ones would leave their views dangling.
    std::string& out = out_.unescaped_.emplace_back(start, at_);
    for (;;) {
      if (at_ == end_) return false;
      const auto c = static_cast<unsigned char>(*at_);
      if (c == '"') break;
      if (c != '\\') {
        const char* from = at_;
        if (!Character(c)) return false;
        out.append(from, at_);
        continue;
      }
      if (++at_ == end_) return false;
      switch (*at_++) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          char32_t unit = 0;
          if (!Hex4(unit)) return false;
          // A low surrogate without a high one before it stands for no character.
          if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
          if (unit >= 0xD800 && unit <= 0xDBFF) {
            char32_t low = 0;
            if (!Word("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            // Joins a surrogate pair: for D83D and DE00, 0x3D shifted by 10 is 0xF400, plus 0x200
            // and 0x10000 gives 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
          }
          sdk::utf8::AppendRune(out, unit);
          break;
        }
        default:
          return false;
      }
    }
    ++at_;
    // The view is taken last, since appending may move the characters.
    text = out;
    return true;
  }

  // Shifts four digits into unit, which the caller must set to 0. The digits 00e9 give 0xE9.
  bool Hex4(char32_t& unit) {
    if (end_ - at_ < 4) return false;
    for (int i = 0; i < 4; ++i, ++at_) {
      const char c = *at_;
      unit <<= 4;
      if (c >= '0' && c <= '9') {
        unit |= static_cast<char32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        unit |= static_cast<char32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        unit |= static_cast<char32_t>(c - 'A' + 10);
      } else {
        return false;
      }
    }
    return true;
  }

  bool Digits() {
    const char* start = at_;
    while (at_ != end_ && *at_ >= '0' && *at_ <= '9') ++at_;
    return at_ != start;
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, classified as nlohmann
  // does: an integer while strtoll or strtoull takes it without overflow.
  bool Number(std::string_view key) {
    const char* start = at_;
    const bool negative = *at_ == '-';
    if (negative) ++at_;
    if (at_ == end_) return false;
    // Nothing more is taken after a leading zero, so in 01 the 1 is left over and the caller
    // refuses it.
    if (*at_ == '0') {
      ++at_;
    } else if (*at_ < '1' || *at_ > '9' || !Digits()) {
      return false;
    }
    bool integer = true;
    if (at_ != end_ && *at_ == '.') {
      ++at_;
      if (!Digits()) return false;
      integer = false;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      ++at_;
      if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      if (!Digits()) return false;
      integer = false;
    }
    const std::string_view token(start, static_cast<std::size_t>(at_ - start));
    if (integer) {
      std::uint64_t magnitude = 0;
      const auto digits = token.substr(negative ? 1 : 0);
      const auto [end, error] =
          std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
      // The lowest signed 64-bit value has magnitude 2^63, one more than the highest, so
      // -9223372036854775808 is still an integer and the next one down becomes a float.
      constexpr auto kNegativeLimit =
          static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
      if (error == std::errc() && (!negative || magnitude <= kNegativeLimit)) {
        const std::size_t index = Add(key, negative ? Kind::number_integer : Kind::number_unsigned);
        // Unsigned subtraction wraps to the two's complement: a magnitude of 5 becomes 2^64 - 5,
        // which reads as -5 when signed.
        out_.entries_[index].bits = negative ? 0 - magnitude : magnitude;
        return true;
      }
    }
    // A fraction, an exponent or an integer past 64 bits: a float, unless it
    // is past a double's range (nlohmann's parser refuses it then).
    double value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size() || !std::isfinite(value)) {
      return false;
    }
    // The conversion above serves only to check the number; the value is dropped.
    Add(key, Kind::number_float);
    return true;
  }

  const char* at_;
  const char* end_;
  Tree& out_;
  int depth_ = 0;
  std::string_view skip_key_;
  SkippedList* list_ = nullptr;
  bool key_seen_ = false;
};

// The parsed document is kept in the tree itself, because the entries made by Copy view its keys
// and strings.
sdk::errors::Err ParseTreeByReference(std::string_view data, Tree& out) {
  out.Clear();
  if (auto err = ParseDocument(data, out.source_)) return err;
  Builder(data, out).Copy(out.source_, {});
  return nullptr;
}

sdk::errors::Err ParseTree(std::string_view data, Tree& out) {
  out.Clear();
  // A refusal here isn't an error yet: the second reading clears the partial tree and decides.
  if (Builder(data, out).Document()) return nullptr;
  return ParseTreeByReference(data, out);
}

bool ParsePlainTreeWithout(std::string_view data, std::string_view key, Tree& out,
                           SkippedList& list) {
  // There is no second reading on this route. After false, out and list may be partly filled and
  // must not be used. After true, an empty list text means no array was set aside.
  out.Clear();
  list = {};
  return Builder(data, out).DocumentWithout(key, list);
}

// The text must begin with the array's opening bracket, which is passed over unchecked. For an
// array set aside from a root object the items are two levels deep, inside the object and the
// array.
ArrayItems::ArrayItems(std::string_view text, int depth)
    : at_(text.data() + 1), end_(text.data() + text.size()), depth_(depth) {}

void ArrayItems::SkipSpace() {
  while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
}

// False means either the end or a fault, and failed_ tells which, so a caller has to check it
// after the last item.
bool ArrayItems::Next(Tree& item) {
  if (done_) return false;
  SkipSpace();
  if (at_ != end_ && *at_ == ']') {
    // The closing bracket must end the text.
    done_ = true;
    failed_ = at_ + 1 != end_;
    return false;
  }
  if (!first_) {
    if (at_ == end_ || *at_ != ',') return Fail();
    ++at_;
  }
  first_ = false;
  // The tree is reused for every item, so nodes and decoded strings from the one before are no
  // longer valid.
  item.Clear();
  Builder builder(std::string_view(at_, static_cast<std::size_t>(end_ - at_)), item, depth_);
  // The builder sees all the remaining text but stops after one value, and at_ moves there only on
  // success.
  if (!builder.Item(at_)) return Fail();
  return true;
}

bool ArrayItems::Fail() {
  // Later calls to Next return false at once instead of reading on from the fault.
  done_ = true;
  failed_ = true;
  return false;
}

}  // namespace models::decode
