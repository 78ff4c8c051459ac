#include "models/straight.h"

#include <cstring>

#include "sdk/common/json/checked_text.h"
#include "sdk/common/json/tree.h"
#include "sdk/common/strconv/strconv.h"
#include "sdk/common/utf8/utf8.h"
#include "sdk/common/words/words.h"

namespace models::straight {

namespace {

using sdk::json::SkipSpace;
using Check = sdk::json::ArrayReader::ValueCheck;

// Whether the text was checked as JSON before (and everything in it may be
// passed over), or is checked while it is read: then a value it does not
// read itself (a member no field reads, a string with escapes) is checked
// by the checker, and a name with escapes sends the item to the checker
// and the general reader.
enum class Text { kChecked, kUnchecked };

// A string of the text: where its closing quote is, whether its characters
// need decoding, whether they hold escapes, and whether JSON writes them as
// they stand (ASCII with none of the three that HTML gives a meaning).
// close is null where an unchecked text is not read straight.
struct Scanned {
  const char* close;
  bool decode;
  bool escapes = false;
  bool plain = false;
};

// The string whose opening quote is at, a block at a time up to its first
// quote or backslash (or control character, unchecked), noting on the way
// the bytes that keep it from being plain.
template <Text kText>
Scanned ScanString(const char* at, const char* end, Check* check = nullptr, int levels = 0) {
  using sdk::words::StringStop;
  constexpr unsigned char kBelow = kText == Text::kUnchecked ? 0x20 : 0;
  const char* p = at + 1;
  bool high = false;
  bool html = false;
  while (static_cast<std::size_t>(end - p) >= sdk::words::kBlock) {
    const std::size_t stop =
        high ? StringStop<kBelow, false>(p, html) : StringStop<kBelow, true>(p, html);
    p += stop;
    if (stop == sdk::words::kBlock) continue;
    if (static_cast<unsigned char>(*p) >= 0x80) {
      high = true;  // the characters are checked once they are all passed
      ++p;
      continue;
    }
    break;
  }
  while (p != end && static_cast<unsigned char>(*p) >= kBelow && *p != '"' && *p != '\\') {
    const auto byte = static_cast<unsigned char>(*p++);
    high |= byte >= 0x80;
    html |= byte == '<' || byte == '>' || byte == '&';
  }
  if constexpr (kText == Text::kUnchecked) {
    if (p != end && *p == '\\' && check != nullptr) {
      // Escapes, checked by the checker: decoded when shown.
      const char* past = check->Check(at, levels);
      return {past == nullptr ? nullptr : past - 1, true, true};
    }
    if (p == end || *p != '"') return {nullptr, true, true};
  } else {
    if (p == end) return {end, true, true};  // not in a checked text
    if (*p == '\\') return {sdk::json::StringEnd(at, end) - 1, true, true};
  }
  const bool decode =
      high && !sdk::utf8::Valid(std::string_view(at + 1, static_cast<std::size_t>(p - at - 1)));
  return {p, decode, false, !high && !html};
}

std::string_view Content(const char* at, const Scanned& scanned) {
  return std::string_view(at + 1, static_cast<std::size_t>(scanned.close - at - 1));
}

// The member whose name stands as it is between the quote at at and the
// next, looked for from the one expected next (a service writes the
// members of its records in one order) round to the one before; null when
// none does. A name found so is a string that needs no second look.
const Member* NameAt(const Shape& shape, std::size_t next, const char* at, const char* end) {
  using sdk::words::Load;
  // A name and its quote are compared as two words; a longer name, whose
  // mask is all zero, byte by byte.
  static_assert(sizeof(Member::quoted) == 2 * sizeof(std::uint64_t) &&
                sizeof(Member::mask) == sizeof(Member::quoted));
  const auto room = static_cast<std::size_t>(end - at);
  // The sixteen bytes after the opening quote, where they can be read.
  const bool whole = room > sizeof(Member::quoted);
  const std::uint64_t first = whole ? Load(at + 1) : 0;
  const std::uint64_t second = whole ? Load(at + 9) : 0;
  std::size_t index = next < shape.count ? next : 0;
  for (std::size_t k = 0; k < shape.count; ++k) {
    const Member& member = shape.members[index];
    index = index + 1 == shape.count ? 0 : index + 1;
    if (whole && member.mask[0] != 0) {
      if ((((first ^ Load(member.quoted)) & Load(member.mask)) |
           ((second ^ Load(member.quoted + 8)) & Load(member.mask + 8))) == 0) {
        return &member;
      }
      continue;
    }
    const std::size_t size = member.name.size();
    if (room > size + 1 && at[size + 1] == '"' &&
        std::memcmp(at + 1, member.name.data(), size) == 0) {
      return &member;
    }
  }
  return nullptr;
}

bool FoldsToAMember(const Shape& shape, std::string_view name) {
  for (std::size_t i = 0; i < shape.count; ++i) {
    if (sdk::strconv::EqualFoldASCII(shape.members[i].name, name)) return true;
  }
  return false;
}

// Past the literal word at at, or null where the text does not hold it.
template <Text kText>
const char* PastWord(const char* at, const char* end, std::string_view word) {
  if constexpr (kText == Text::kUnchecked) {
    if (static_cast<std::size_t>(end - at) < word.size() ||
        std::memcmp(at, word.data(), word.size()) != 0) {
      return nullptr;
    }
  }
  return at + word.size();
}

template <Text kText>
const char* ReadTime(const Member& member, const char* begin, const char* at, const char* end,
                     std::uint32_t* words, Check* check, int levels) {
  const Scanned scanned = ScanString<kText>(at, end, check, levels);
  if (scanned.close == nullptr) return nullptr;
  std::string decoded;
  std::string_view text = Content(at, scanned);
  if (scanned.decode) {
    sdk::json::DecodeString(text, decoded);
    text = decoded;
  }
  std::uint32_t* value = words + member.word;
  DateTime time;
  if (!scanned.decode && DateTime::ParseServiceForm(text, time)) {
    value[4] = static_cast<std::uint32_t>(at + 1 - begin);
    value[5] = static_cast<std::uint32_t>(text.size());
  } else {
    const auto parsed = DateTime::Parse(text);
    if (!parsed.ok()) return nullptr;
    time = parsed.value;
  }
  const std::uint64_t seconds = static_cast<std::uint64_t>(time.UnixSeconds()) -
                                static_cast<std::uint64_t>(DateTime::kZeroUnixSeconds);
  value[0] = static_cast<std::uint32_t>(seconds);
  value[1] = static_cast<std::uint32_t>(seconds >> 32);
  value[2] = static_cast<std::uint32_t>(time.Nanos());
  value[3] = static_cast<std::uint32_t>(time.OffsetSeconds());
  return scanned.close + 1;
}

template <Text kText>
const char* ReadObjectIn(const Shape& shape, const char* begin, const char* at, const char* end,
                         std::uint32_t* words, Check* check, int levels);

// Past the member's value at at, its words written; null when the value
// is not of the member's kind.
template <Text kText>
const char* ReadValue(const Member& member, const char* begin, const char* at, const char* end,
                      std::uint32_t* words, Check* check, int levels) {
  if (at == end) return nullptr;
  // null leaves the field as a fresh record has it.
  if (*at == 'n') return PastWord<kText>(at, end, "null");
  switch (member.kind) {
    case Kind::kString: {
      if (*at != '"') return nullptr;
      const Scanned scanned = ScanString<kText>(at, end, check, levels);
      if (scanned.close == nullptr) return nullptr;
      words[member.word] = static_cast<std::uint32_t>(at + 1 - begin);
      words[member.word + 1] = static_cast<std::uint32_t>(scanned.close - at - 1) |
                               (scanned.decode ? kDecode : 0) | (scanned.plain ? kPlain : 0);
      return scanned.close + 1;
    }
    case Kind::kBool:
      if (*at == 't') {
        words[member.word] = 1;
        return PastWord<kText>(at, end, "true");
      }
      return *at == 'f' ? PastWord<kText>(at, end, "false") : nullptr;
    case Kind::kTime:
      return *at == '"' ? ReadTime<kText>(member, begin, at, end, words, check, levels) : nullptr;
    case Kind::kRecord:
      words[member.word] = 1;
      return ReadObjectIn<kText>(*member.record, begin, at, end, words, check, levels + 1);
  }
  return nullptr;
}

// levels: the containers the object is in, from the list, itself included.
template <Text kText>
const char* ReadObjectIn(const Shape& shape, const char* begin, const char* at, const char* end,
                         std::uint32_t* words, Check* check, int levels) {
  if (*at != '{') return nullptr;
  SeenMembers seen = 0;
  std::size_t next = 0;  // the member expected next
  at = SkipSpace(at + 1, end);
  if (at != end && *at == '}') return at + 1;
  for (;;) {
    if (at == end || *at != '"') return nullptr;
    const Member* member = NameAt(shape, next, at, end);
    std::string_view key;
    if (member != nullptr) {
      at += member->name.size() + 2;
    } else {
      const Scanned name = ScanString<kText>(at, end);
      if (name.close == nullptr || name.escapes) return nullptr;  // escaped, it may be any name
      key = Content(at, name);
      at = name.close + 1;
    }
    at = SkipSpace(at, end);
    if (at == end || *at != ':') return nullptr;
    at = SkipSpace(at + 1, end);
    if (member != nullptr) {
      const auto index = static_cast<std::size_t>(member - shape.members);
      const SeenMembers bit = SeenMembers{1} << index;
      if ((seen & bit) != 0) return nullptr;
      seen |= bit;
      next = index + 1;
      at = ReadValue<kText>(*member, begin, at, end, words, check, levels);
      if (at == nullptr) return nullptr;
    } else {
      if (FoldsToAMember(shape, key)) return nullptr;
      // A member no field reads.
      if constexpr (kText == Text::kUnchecked) {
        if (at == end || (at = check->Check(at, levels)) == nullptr) return nullptr;
      } else {
        at = sdk::json::ValueEnd(at, end);
      }
    }
    at = SkipSpace(at, end);
    if (at == end) return nullptr;
    if (*at == '}') return at + 1;
    if (*at != ',') return nullptr;
    at = SkipSpace(at + 1, end);
  }
}

}  // namespace

const char* ReadObject(const Shape& shape, const char* begin, const char* at, const char* end,
                       std::uint32_t* words) {
  return ReadObjectIn<Text::kChecked>(shape, begin, at, end, words, nullptr, 1);
}

const char* ReadAndCheckObject(const Shape& shape, const char* begin, const char* at,
                               const char* end, std::uint32_t* words,
                               sdk::json::ArrayReader::ValueCheck& check) {
  return ReadObjectIn<Text::kUnchecked>(shape, begin, at, end, words, &check, 1);
}

void Words::String(std::size_t word, std::string& out) const {
  const std::uint32_t size = words_[word + 1];
  const std::string_view content = text_.substr(words_[word], size & (kMaxText - 1));
  if ((size & kDecode) == 0) {
    out.assign(content);
    return;
  }
  out.clear();
  sdk::json::DecodeString(content, out);
}

sdk::json::QuotedText Words::QuotedString(std::size_t word, std::string& scratch) const {
  const std::uint32_t size = words_[word + 1];
  if ((size & kDecode) == 0) {
    return {text_.substr(words_[word], size & (kMaxText - 1)), (size & kPlain) != 0};
  }
  String(word, scratch);
  return {scratch, false};
}

DateTime Words::Time(std::size_t word) const {
  const std::uint64_t seconds = (std::uint64_t{words_[word + 1]} << 32 | words_[word]) +
                                static_cast<std::uint64_t>(DateTime::kZeroUnixSeconds);
  return DateTime::FromUnix(static_cast<std::int64_t>(seconds),
                            static_cast<std::int32_t>(words_[word + 2]),
                            static_cast<std::int32_t>(words_[word + 3]));
}

std::string_view Words::WrittenTime(std::size_t word, char* buffer) const {
  if (words_[word + 5] != 0) {
    return DateTime::WriteServiceForm(text_.substr(words_[word + 4], words_[word + 5]), buffer);
  }
  return Time(word).Write(buffer);
}

}  // namespace models::straight
