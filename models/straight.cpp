#include "models/straight.h"

#include <cstring>

#include "sdk/common/json/checked_text.h"
#include "sdk/common/strconv/strconv.h"
#include "sdk/common/utf8/utf8.h"
#include "sdk/common/words/words.h"

namespace models::straight {

namespace {

using sdk::json::SkipSpace;

// A string of the text: where its closing quote is, whether its characters
// need decoding, and whether they hold escapes.
struct Scanned {
  const char* close;
  bool decode;
  bool escapes = false;
};

// The string whose opening quote is at, eight bytes at a time up to its
// first quote or backslash.
Scanned ScanString(const char* at, const char* end) {
  const char* p = at + 1;
  bool high = false;
  while (static_cast<std::size_t>(end - p) >= sdk::words::kBlock) {
    const std::size_t stop = high ? sdk::words::FirstStop<0, false, '"', '\\'>(p)
                                  : sdk::words::FirstStop<0, true, '"', '\\'>(p);
    p += stop;
    if (stop == sdk::words::kBlock) continue;
    if (*p != '"' && *p != '\\') {
      high = true;  // the characters are checked once they are all passed
      ++p;
      continue;
    }
    break;
  }
  while (p != end && *p != '"' && *p != '\\')
    high |= (static_cast<unsigned char>(*p++) & 0x80) != 0;
  if (p == end) return {end, true, true};  // not in a checked text
  if (*p == '\\') return {sdk::json::StringEnd(at, end) - 1, true, true};
  const bool decode =
      high && !sdk::utf8::Valid(std::string_view(at + 1, static_cast<std::size_t>(p - at - 1)));
  return {p, decode};
}

std::string_view Content(const char* at, const Scanned& scanned) {
  return std::string_view(at + 1, static_cast<std::size_t>(scanned.close - at - 1));
}

const Member* Exact(const Shape& shape, std::string_view name) {
  for (std::size_t i = 0; i < shape.count; ++i) {
    const Member& member = shape.members[i];
    if (member.name.size() == name.size() &&
        std::memcmp(member.name.data(), name.data(), name.size()) == 0) {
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

const char* ReadTime(const Member& member, const char* at, const char* end, std::uint32_t* words) {
  const Scanned scanned = ScanString(at, end);
  std::string decoded;
  std::string_view text = Content(at, scanned);
  if (scanned.decode) {
    sdk::json::DecodeString(text, decoded);
    text = decoded;
  }
  const auto parsed = DateTime::Parse(text);
  if (!parsed.ok()) return nullptr;
  const std::uint64_t seconds = static_cast<std::uint64_t>(parsed.value.UnixSeconds()) -
                                static_cast<std::uint64_t>(DateTime::kZeroUnixSeconds);
  std::uint32_t* value = words + member.word;
  value[0] = static_cast<std::uint32_t>(seconds);
  value[1] = static_cast<std::uint32_t>(seconds >> 32);
  value[2] = static_cast<std::uint32_t>(parsed.value.Nanos());
  value[3] = static_cast<std::uint32_t>(parsed.value.OffsetSeconds());
  return scanned.close + 1;
}

// Past the member's value at at, its words written; null when the value
// is not of the member's kind.
const char* ReadValue(const Member& member, const char* begin, const char* at, const char* end,
                      std::uint32_t* words) {
  if (*at == 'n') return at + 4;  // null leaves the field as a fresh record has it
  switch (member.kind) {
    case Kind::kString: {
      if (*at != '"') return nullptr;
      const Scanned scanned = ScanString(at, end);
      words[member.word] = static_cast<std::uint32_t>(at + 1 - begin);
      words[member.word + 1] =
          static_cast<std::uint32_t>(scanned.close - at - 1) | (scanned.decode ? kDecode : 0);
      return scanned.close + 1;
    }
    case Kind::kBool:
      if (*at == 't') {
        words[member.word] = 1;
        return at + 4;
      }
      return *at == 'f' ? at + 5 : nullptr;
    case Kind::kTime:
      return *at == '"' ? ReadTime(member, at, end, words) : nullptr;
    case Kind::kRecord:
      words[member.word] = 1;
      return ReadObject(*member.record, begin, at, end, words);
  }
  return nullptr;
}

}  // namespace

const char* ReadObject(const Shape& shape, const char* begin, const char* at, const char* end,
                       std::uint32_t* words) {
  if (*at != '{') return nullptr;
  std::uint32_t seen = 0;
  at = SkipSpace(at + 1, end);
  if (*at == '}') return at + 1;
  for (;;) {
    const Scanned name = ScanString(at, end);
    if (name.escapes) return nullptr;  // a name with escapes may be any name
    const std::string_view key = Content(at, name);
    at = SkipSpace(SkipSpace(name.close + 1, end) + 1, end);  // past the colon
    if (const Member* member = Exact(shape, key)) {
      const std::uint32_t bit = std::uint32_t{1} << (member - shape.members);
      if ((seen & bit) != 0) return nullptr;
      seen |= bit;
      at = ReadValue(*member, begin, at, end, words);
      if (at == nullptr) return nullptr;
    } else {
      if (FoldsToAMember(shape, key)) return nullptr;
      at = sdk::json::ValueEnd(at, end);  // a member no field reads
    }
    at = SkipSpace(at, end);
    if (*at == '}') return at + 1;
    at = SkipSpace(at + 1, end);  // past the comma
  }
}

void Words::String(std::size_t word, std::string& out) const {
  const std::uint32_t size = words_[word + 1];
  const std::string_view content = text_.substr(words_[word], size & ~kDecode);
  if ((size & kDecode) == 0) {
    out.assign(content);
    return;
  }
  out.clear();
  sdk::json::DecodeString(content, out);
}

DateTime Words::Time(std::size_t word) const {
  const std::uint64_t seconds = (std::uint64_t{words_[word + 1]} << 32 | words_[word]) +
                                static_cast<std::uint64_t>(DateTime::kZeroUnixSeconds);
  return DateTime::FromUnix(static_cast<std::int64_t>(seconds),
                            static_cast<std::int32_t>(words_[word + 2]),
                            static_cast<std::int32_t>(words_[word + 3]));
}

}  // namespace models::straight
