#include "sdk/common/json/tree.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <exception>
#include <limits>
#include <string>

#include "sdk/common/json/checked_text.h"
#include "sdk/common/json/depth.h"
#include "sdk/common/json/go_text.h"
#include "sdk/common/strconv/strconv.h"
#include "sdk/common/utf8/utf8.h"
#include "sdk/common/words/words.h"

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
    constexpr auto kNegativeLimit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
    if (error == std::errc() && (!negative || magnitude <= kNegativeLimit)) {
      return {negative ? Kind::number_integer : Kind::number_unsigned,
              negative ? 0 - magnitude : magnitude};
    }
  }
  return {Kind::number_float, 0};
}

// The bytes a string holds without a second look: anything from a blank up,
// save the quote and the backslash.
constexpr std::array<bool, 256> kStringByte = [] {
  std::array<bool, 256> table{};
  for (unsigned byte = 0x20; byte < 256; ++byte) table[byte] = byte != '"' && byte != '\\';
  return table;
}();

bool ByteOrderMark(const char* at, const char* end) {
  return end - at >= 3 && std::memcmp(at, "\xEF\xBB\xBF", 3) == 0;
}

// Checks a text as JSON, keeping nothing. Read like Go, it takes exactly
// what nlohmann's parser takes once the text is prepared as Go reads it
// (go_text.h); strictly, no byte order mark and only valid UTF-8.
class Checker : public ArrayReader::ValueCheck {
 public:
  // long_values: where the containers of kLongValue bytes or more are
  // written, when given.
  Checker(std::string_view data, Strictness strictness,
          std::vector<std::pair<const char*, const char*>>* long_values = nullptr,
          ArrayReader* elements = nullptr)
      : long_values_(long_values),
        elements_(elements),
        begin_(data.data()),
        at_(data.data()),
        end_(data.data() + data.size()),
        strict_(strictness == Strictness::kStrict) {}

  // The document's value, or null where the text is not JSON.
  const char* Document() {
    if (!strict_ && ByteOrderMark(at_, end_)) at_ += 3;
    SkipSpace();
    const char* root = at_;
    if (!Value()) return nullptr;
    SkipSpace();
    return at_ == end_ ? root : nullptr;
  }

  const char* Check(const char* at, int levels) override {
    at_ = at;
    depth_ += levels;
    const bool checked = Value();
    depth_ -= levels;
    return checked ? at_ : nullptr;
  }

  // How far reading went: where a refused text stopped being JSON.
  std::size_t Offset() const { return static_cast<std::size_t>(at_ - begin_); }

 private:
  void SkipSpace() { at_ = json::SkipSpace(at_, end_); }

  bool Value() {
    if (at_ == end_) return false;
    switch (*at_) {
      case '{':
        return Container('}', true);
      case '[':
        return Container(']', false);
      case '"':
        return String();
      case 't':
        return Word("true");
      case 'f':
        return Word("false");
      case 'n':
        return Word("null");
      default:
        return Number();
    }
  }

  bool Word(std::string_view word) {
    if (static_cast<std::size_t>(end_ - at_) < word.size() ||
        std::string_view(at_, word.size()) != word) {
      return false;
    }
    at_ += word.size();
    return true;
  }

  // read_elements: the array whose elements elements_ reads.
  bool Container(char close, bool object, bool read_elements = false) {
    if (++depth_ > kMaxDepth) return false;
    const char* open = at_;
    if (read_elements) elements_->Start(open);
    ++at_;
    SkipSpace();
    if (at_ != end_ && *at_ == close) {
      ++at_;
      --depth_;
      return true;
    }
    for (;;) {
      bool elements = false;
      if (object) {
        const char* name = at_;
        if (at_ == end_ || *at_ != '"' || !String()) return false;
        elements = depth_ == 1 && elements_ != nullptr && IsArrayName(name);
        SkipSpace();
        if (at_ == end_ || *at_ != ':') return false;
        ++at_;
        SkipSpace();
      }
      if (elements && at_ != end_ && *at_ == '[') {
        if (!Container(']', false, true)) return false;
      } else if (!(read_elements && at_ != end_ ? Element() : Value())) {
        return false;
      }
      SkipSpace();
      if (at_ == end_) return false;
      if (*at_ == ',') {
        ++at_;
        SkipSpace();
        continue;
      }
      if (*at_ != close) return false;
      ++at_;
      --depth_;
      if (long_values_ != nullptr && at_ - open >= Tree::kLongValue)
        long_values_->push_back({open, at_});
      return true;
    }
  }

  // Whether the name whose opening quote is at (and whose closing quote
  // was just passed) is, as it stands, the name of the array elements_
  // reads.
  bool IsArrayName(const char* at) const {
    const std::string_view name(at + 1, static_cast<std::size_t>(at_ - at - 2));
    return name == elements_->Name();
  }

  // The element at at_: read by elements_ where it can, else checked.
  bool Element() {
    const char* element = at_;
    if (const char* element_end = elements_->Read(element, end_, *this)) {
      at_ = element_end;
      return true;
    }
    at_ = element;
    return Value();
  }

  bool String() {
    ++at_;
    for (;;) {
      const char* run = at_;
      // A block at a time up to the first byte that needs a second look.
      while (static_cast<std::size_t>(end_ - at_) >= words::kBlock) {
        const std::size_t stop = words::FirstStop<0x20, false, '"', '\\'>(at_);
        at_ += stop;
        if (stop != words::kBlock) break;
      }
      while (at_ != end_ && kStringByte[static_cast<unsigned char>(*at_)]) ++at_;
      if (strict_ && !ValidRun(run)) return false;
      if (at_ == end_) return false;
      if (*at_ == '"') {
        ++at_;
        return true;
      }
      if (*at_ != '\\') return false;  // a control character
      if (++at_ == end_) return false;
      switch (*at_++) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
          break;
        case 'u': {
          // Four hex digits; a pair's second escape is checked on its own.
          const char* escape = at_ - 2;
          if (!ReadUnicodeEscape(std::string_view(escape, static_cast<std::size_t>(end_ - escape)),
                                 0)) {
            return false;
          }
          at_ += 4;
          break;
        }
        default:
          return false;
      }
    }
  }

  bool Digits() {
    const char* start = at_;
    while (at_ != end_ && *at_ >= '0' && *at_ <= '9') ++at_;
    return at_ != start;
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
  bool Number() {
    if (*at_ == '-') ++at_;
    if (at_ == end_) return false;
    if (*at_ == '0') {
      ++at_;
    } else if (*at_ < '1' || *at_ > '9' || !Digits()) {
      return false;
    }
    if (at_ != end_ && *at_ == '.') {
      ++at_;
      if (!Digits()) return false;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      ++at_;
      if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      if (!Digits()) return false;
    }
    return true;
  }

  // Whether the characters from run to at_ are valid UTF-8; if not, at_
  // stops at the first byte that is not.
  bool ValidRun(const char* run) {
    const std::string_view text(run, static_cast<std::size_t>(at_ - run));
    if (utf8::Valid(text)) return true;
    std::size_t i = 0;
    while (i < text.size()) {
      const auto rune = utf8::DecodeRune(text.substr(i));
      if (!rune.valid) break;
      i += rune.size;
    }
    at_ = run + i;
    return false;
  }

  std::vector<std::pair<const char*, const char*>>* long_values_;
  ArrayReader* elements_;
  const char* begin_;
  const char* at_;
  const char* end_;
  bool strict_;
  int depth_ = 0;
};

// nlohmann's events, all ignored: its parser only says where a text fails.
struct NullSax {
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(nlohmann::json::number_integer_t) { return true; }
  bool number_unsigned(nlohmann::json::number_unsigned_t) { return true; }
  bool number_float(nlohmann::json::number_float_t, const std::string&) { return true; }
  bool string(std::string&) { return true; }
  bool binary(nlohmann::json::binary_t&) { return true; }
  bool start_object(std::size_t) { return true; }
  bool key(std::string&) { return true; }
  bool end_object() { return true; }
  bool start_array(std::size_t) { return true; }
  bool end_array() { return true; }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& error) {
    throw error;
  }
};

// nlohmann's document written out again, keeping the kinds its values have:
// a signed integer 0 (from -0) as -0, every other value as nlohmann writes it.
void WriteReference(const nlohmann::json& value, std::string& out) {
  switch (value.type()) {
    case Kind::object: {
      out += '{';
      bool first = true;
      for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out += ',';
        first = false;
        out += nlohmann::json(it.key()).dump();
        out += ':';
        WriteReference(it.value(), out);
      }
      out += '}';
      return;
    }
    case Kind::array: {
      out += '[';
      bool first = true;
      for (const auto& item : value) {
        if (!first) out += ',';
        first = false;
        WriteReference(item, out);
      }
      out += ']';
      return;
    }
    case Kind::number_integer:
      if (value.get<std::int64_t>() == 0) {
        out += "-0";
        return;
      }
      break;
    default:
      break;
  }
  out += value.dump();
}

errors::Err InvalidJSON(const std::exception& e) {
  return errors::Make<SyntaxError>("invalid JSON: " + ParserMessage(e));
}

// nlohmann's parser takes a NUL byte for the end of the input, so it reads
// a value followed by one and anything after as that value alone; Go's
// decoder, like ours, refuses the text. When the parser took the text, the
// error of its first NUL byte (none inside strings: those the parser
// refuses), else null.
errors::Err NulAfterTheValue(std::string_view data) {
  const std::size_t at = data.find('\0');
  if (at == std::string_view::npos) return nullptr;
  return errors::Make<SyntaxError>("invalid JSON: syntax error at byte " + std::to_string(at) +
                                   " - a NUL byte after the value");
}

// The error of a text that is no JSON, in nlohmann's words.
errors::Err ErrorOf(std::string_view data) {
  if (auto err = CheckDepth(data)) return err;
  GoText prepared;
  PrepareGoText(data, prepared);
  try {
    NullSax sax;
    nlohmann::json::sax_parse(prepared.text.begin(), prepared.text.end(), &sax);
  } catch (const std::exception& e) {
    return InvalidJSON(e);
  }
  if (auto err = NulAfterTheValue(data)) return err;
  return errors::Make<SyntaxError>("invalid JSON");  // the two disagree: never
}

}  // namespace

std::string ParserMessage(const std::exception& e) {
  std::string what = e.what();
  if (!what.empty() && what[0] == '[') {
    const auto end = what.find("] ");
    if (end != std::string::npos) what.erase(0, end + 2);
  }
  return what;
}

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
  if (*at_ != '-' && (*at_ < '0' || *at_ > '9')) return 0;
  const Number number = ReadNumber(at_, tree_->text().data() + tree_->text().size());
  return number.kind == Kind::number_float ? 0 : number.bits;
}

std::string_view Node::Key() const {
  return key_ == nullptr ? std::string_view() : tree_->StringAt(key_);
}

std::size_t Node::size() const {
  std::size_t count = 0;
  for (auto it = begin(); it != end(); ++it) ++count;
  return count;
}

Node::Iterator::Iterator(const Tree* tree, const char* at, bool object)
    : tree_(tree), object_(object) {
  if (at != nullptr) Enter(at);
}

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
    key_ = nullptr;
    value_ = nullptr;
  }
  return *this;
}

Node::Iterator Node::begin() const {
  if (!is_array() && !is_object()) return end();
  const char* end = tree_->text().data() + tree_->text().size();
  const char* first = SkipSpace(at_ + 1, end);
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
  if (count > kAtOnce) {
    for (std::size_t from = 0; from < count; from += kAtOnce) {
      FindMembers(names + from, std::min(kAtOnce, count - from), found + from);
    }
    return;
  }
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

errors::Err ParseTree(std::string_view data, Tree& out, Strictness strictness,
                      ArrayReader* elements) {
  out.Clear();
  Checker checker(data, strictness, &out.long_values_, elements);
  if (const char* root = checker.Document()) {
    out.text_ = data;
    out.root_ = root;
    std::sort(out.long_values_.begin(), out.long_values_.end());
    return nullptr;
  }
  out.long_values_.clear();
  if (strictness == Strictness::kStrict) {
    return errors::Make<SyntaxError>("invalid JSON at offset " + std::to_string(checker.Offset()));
  }
  return ErrorOf(data);
}

void ParseCheckedTree(std::string_view data, Tree& out) {
  out.Clear();
  out.text_ = data;
  const char* start = data.data();
  const char* end = data.data() + data.size();
  if (ByteOrderMark(start, end)) start += 3;
  out.root_ = SkipSpace(start, end);
}

errors::Err ParseTreeByReference(std::string_view data, Tree& out) {
  out.Clear();
  if (auto err = CheckDepth(data)) return err;
  GoText prepared;
  PrepareGoText(data, prepared);
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(prepared.text);
  } catch (const std::exception& e) {
    return InvalidJSON(e);
  }
  if (auto err = NulAfterTheValue(data)) return err;
  WriteReference(document, out.owned_);
  out.text_ = out.owned_;
  out.root_ = Checker(out.text_, Strictness::kLikeGo).Document();
  if (out.root_ == nullptr) return errors::Make<SyntaxError>("unreadable reference text");
  return nullptr;
}

}  // namespace sdk::json
