// The items of a listing read straight from their answer's text, in one
// pass, where the records' general reader (models/decode.h) passes over an
// item's text once per member it looks for. What an item holds is kept as
// words: for each member, where its value stands in the text, so that
// showing the item later costs a copy of its strings and no second reading.
//
// Only what is plain is read so. An item with a member named only up to
// letter case or named twice, a name with escapes, a value of the wrong
// type or a date-time that does not parse is handed to the general reader,
// which reads it (and tells its error) exactly as any record is read. Read
// either way, an item is the same record (ListBodies.ListedPagesReadAsWhole
// and the records fuzz target hold the two readers together).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "models/date_time.h"
#include "sdk/common/json/tree.h"
#include "sdk/common/json/writer.h"

namespace models::straight {

enum class Kind : std::uint8_t { kString, kBool, kTime, kRecord };

// The words a value of each kind takes: a string where its characters
// start and their size (kDecode set when they hold escapes or invalid
// UTF-8, kPlain when JSON writes them as they stand), a boolean 1 or 0, a
// date-time its seconds (counted from the zero instant, in two words),
// nanoseconds, zone offset, and where its characters start and their size
// when it is in the form the service writes (DateTime::ParseServiceForm;
// else 0), a nested record 1 when present (its members take words of their
// own).
inline constexpr std::size_t kStringWords = 2;
inline constexpr std::size_t kBoolWords = 1;
inline constexpr std::size_t kTimeWords = 6;
inline constexpr std::size_t kRecordWords = 1;
inline constexpr std::uint32_t kDecode = 0x80000000U;
inline constexpr std::uint32_t kPlain = 0x40000000U;
// Places in the text are kept in the 30 bits below the flags.
inline constexpr std::size_t kMaxText = kPlain;
// A record has at most kMaxMembers members (the reader marks those it has
// seen in the bits of a word) and its items at most kMaxWords words (a
// member's first word is a byte).
inline constexpr std::size_t kMaxMembers = 32;
inline constexpr std::size_t kMaxWords = 256;
using SeenMembers = std::uint32_t;
using WordIndex = std::uint8_t;
static_assert(sizeof(SeenMembers) * 8 == kMaxMembers);
static_assert(std::size_t{1} << (sizeof(WordIndex) * 8) == kMaxWords);

struct Shape;

// A member of a record read straight: its name, its kind, the first of the
// words its value takes among its item's words, and for a nested record the
// record's own members.
struct Member {
  constexpr Member(std::string_view name_in, Kind kind_in, std::size_t word_in,
                   const Shape* record_in = nullptr)
      : name(name_in), kind(kind_in), word(static_cast<WordIndex>(word_in)), record(record_in) {
    if (name.size() < sizeof quoted) {
      for (std::size_t i = 0; i < name.size(); ++i) quoted[i] = name[i];
      quoted[name.size()] = '"';
      for (std::size_t i = 0; i <= name.size(); ++i) mask[i] = '\xff';
    }
  }

  std::string_view name;
  Kind kind;
  WordIndex word;
  const Shape* record;
  // The name and its closing quote as they stand after the opening quote,
  // and the bytes of them that count, to be compared two words at a time
  // (mask all zero for a name too long for that).
  char quoted[16] = {};
  char mask[16] = {};
};

// The members of a record (at most kMaxMembers); words: how many its items
// take, its nested records' members included. Shapes are made from the
// records' member tables (models/members.h), which check both limits.
struct Shape {
  const Member* members;
  std::size_t count;
  std::size_t words;
};

// Reads the object that starts at at, in the checked text from begin to
// end, by shape into words (zeroed before: a member the object does not
// hold, or holds as null, leaves its words at zero, which the Words below
// read as the value a fresh record has). Returns past the object, or null
// when the general reader must read it. The text must be shorter than
// kMaxText bytes.
const char* ReadObject(const Shape& shape, const char* begin, const char* at, const char* end,
                       std::uint32_t* words);

// The same for a text not checked yet, checking what it reads (check
// checks the values it does not read itself): at must be before end. Null,
// too, for a name with escapes or a text that is no JSON, which the checker
// then checks and the general reader reads. What it returns past is JSON.
const char* ReadAndCheckObject(const Shape& shape, const char* begin, const char* at,
                               const char* end, std::uint32_t* words,
                               sdk::json::ArrayReader::ValueCheck& check);

// The words of one item, read back into a record's fields.
class Words {
 public:
  Words(std::string_view text, const std::uint32_t* words) : text_(text), words_(words) {}

  // Assigns: a field reused from item to item keeps its storage.
  void String(std::size_t word, std::string& out) const;
  // The string to be written as JSON: its characters as they stand in the
  // text when they need no decoding (else decoded into scratch), plain when
  // JSON writes them as they stand.
  sdk::json::QuotedText QuotedString(std::size_t word, std::string& scratch) const;
  bool Bool(std::size_t word) const { return words_[word] != 0; }
  DateTime Time(std::size_t word) const;
  // What DateTime::Write gives for the date-time, written into buffer
  // (DateTime::kMaxWritten bytes), made from its text where it can be.
  std::string_view WrittenTime(std::size_t word, char* buffer) const;
  bool Present(std::size_t word) const { return words_[word] != 0; }

 private:
  std::string_view text_;
  const std::uint32_t* words_;
};

}  // namespace models::straight
