#include "sdk/common/json/checker.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "sdk/common/json/checked_text.h"
#include "sdk/common/json/depth.h"
#include "sdk/common/json/go_text.h"
#include "sdk/common/json/reference.h"
#include "sdk/common/utf8/utf8.h"
#include "sdk/common/words/words.h"

namespace sdk::json {

namespace {

// The bytes a string holds without a second look: anything from a blank up,
// save the quote and the backslash.
constexpr std::array<bool, 256> kStringByte = [] {
  std::array<bool, 256> table{};
  for (unsigned byte = 0x20; byte < 256; ++byte) table[byte] = byte != '"' && byte != '\\';
  return table;
}();

}  // namespace

bool ByteOrderMark(const char* at, const char* end) {
  return end - at >= 3 && std::memcmp(at, "\xEF\xBB\xBF", 3) == 0;
}

namespace {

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

}  // namespace

Checked CheckDocument(std::string_view data, Strictness strictness,
                      std::vector<std::pair<const char*, const char*>>* long_values,
                      ArrayReader* elements) {
  Checker checker(data, strictness, long_values, elements);
  const char* root = checker.Document();
  return {root, checker.Offset()};
}

errors::Err ParseTree(std::string_view data, Tree& out, Strictness strictness,
                      ArrayReader* elements) {
  out.Clear();
  const Checked checked = CheckDocument(data, strictness, &out.long_values_, elements);
  if (const char* root = checked.root) {
    out.text_ = data;
    out.root_ = root;
    std::sort(out.long_values_.begin(), out.long_values_.end());
    return nullptr;
  }
  out.long_values_.clear();
  if (strictness == Strictness::kStrict) {
    return errors::Make<SyntaxError>("invalid JSON at offset " + std::to_string(checked.offset));
  }
  return ErrorOf(data);
}

}  // namespace sdk::json
