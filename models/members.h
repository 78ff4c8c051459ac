// A record described once, as a table of its members: each member's JSON
// name, the field it fills and whether it is written when it holds what a
// fresh record holds. Everything a record does with its members is made
// from that one table: its reader (Read), its JSON document (ToJSON), the
// shape by which a listing's items are read straight (models/straight.h),
// the filling of a record from such words (Fill) and the writer of its JSON
// text from a record or straight from words (JSONWriter). Adding a member
// is one line of its table.
//
// A record names its table after its definition:
//
//   template <>
//   struct members::Described<Connection> {
//     static constexpr auto kTable =
//         members::Describe("Connection", members::Of("id", &Connection::ID), ...);
//   };
//
// Members are read and written in the order of the table.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "models/date_time.h"
#include "models/decode.h"
#include "models/straight.h"
#include "sdk/common/errors/error.h"
#include "sdk/common/json/object_writer.h"
#include "sdk/common/json/writer.h"

namespace models::members {

// Whether a member is written when its field holds what a fresh record
// holds (the empty text, false, no record, no number, the zero instant).
enum class Written : std::uint8_t { kUnlessEmpty, kAlways };
inline constexpr Written kAlways = Written::kAlways;

template <class Record, class Field>
struct Member {
  std::string_view name;
  Field Record::*field;
  Written written;
};

template <class Record, class Field>
constexpr Member<Record, Field> Of(std::string_view name, Field Record::*field,
                                   Written written = Written::kUnlessEmpty) {
  return {name, field, written};
}

template <class Record, class... Fields>
struct Table {
  using Fields_ = std::tuple<Fields...>;
  static constexpr std::size_t kCount = sizeof...(Fields);
  // The record's type name, as errors give it.
  std::string_view type;
  std::tuple<Member<Record, Fields>...> members;
};

template <class Record, class... Fields>
constexpr Table<Record, Fields...> Describe(std::string_view type,
                                            Member<Record, Fields>... members) {
  return {type, std::tuple<Member<Record, Fields>...>(members...)};
}

// Specialised by every record that has a table, with kTable.
template <class Record>
struct Described;

template <class Record>
concept Tabled = requires {
  Described<Record>::kTable;
};

template <Tabled Record>
inline constexpr const auto& kTable = Described<Record>::kTable;

template <Tabled Record>
using TableOf = std::remove_cvref_t<decltype(Described<Record>::kTable)>;

// How many fields a record has: the most initializers it takes (a record
// is a plain aggregate).
struct AnyField {
  template <class T>
  operator T() const;  // NOLINT(google-explicit-constructor): stands for any field
};
template <class Record, class... Taken>
constexpr std::size_t FieldCount() {
  if constexpr (requires { Record{Taken{}..., AnyField{}}; }) {
    return FieldCount<Record, Taken..., AnyField>();
  } else {
    return sizeof...(Taken);
  }
}

// A field left out of its record's table would be read, written and
// shown by no one.
template <Tabled Record>
constexpr bool EveryFieldIsInTheTable() {
  return FieldCount<Record>() == TableOf<Record>::kCount;
}

// How a field of each type is read straight: its kind and the words its
// value takes among its item's words. Fields of other types (numbers,
// lists, optional texts) keep a record from being read straight.
template <class Field>
struct FieldKind {
  static constexpr bool kStraight = false;
  static constexpr std::size_t kWords = 0;
  static constexpr std::size_t kSlots = 1;
};

template <class Table>
struct TableTraits;

template <class Record, class... Fields>
struct TableTraits<Table<Record, Fields...>> {
  static constexpr bool kStraight = (FieldKind<Fields>::kStraight && ...);
  static constexpr std::size_t kWords = (std::size_t{0} + ... + FieldKind<Fields>::kWords);
  // The members, nested records' members included, in the order written.
  static constexpr std::size_t kSlots = (std::size_t{0} + ... + FieldKind<Fields>::kSlots);
  // Where each member's words start, counted from the record's first word.
  static constexpr std::array<std::size_t, sizeof...(Fields)> kOffsets = [] {
    std::array<std::size_t, sizeof...(Fields)> offsets{};
    std::size_t at = 0;
    std::size_t i = 0;
    ((offsets[i++] = at, at += FieldKind<Fields>::kWords), ...);
    return offsets;
  }();
};

template <Tabled Record>
using TraitsOf = TableTraits<TableOf<Record>>;

// A record whose items a listing reads straight: every member of a kind
// the straight reader reads.
template <class Record>
concept Straight = Tabled<Record> && TraitsOf<Record>::kStraight;

// A field that holds one value the straight reader reads.
template <straight::Kind kKindOf, std::size_t kWordsOf>
struct ValueKind {
  static constexpr bool kStraight = true;
  static constexpr straight::Kind kKind = kKindOf;
  static constexpr std::size_t kWords = kWordsOf;
  static constexpr std::size_t kSlots = 1;
};

template <>
struct FieldKind<std::string> : ValueKind<straight::Kind::kString, straight::kStringWords> {};
template <>
struct FieldKind<bool> : ValueKind<straight::Kind::kBool, straight::kBoolWords> {};
template <>
struct FieldKind<DateTime> : ValueKind<straight::Kind::kTime, straight::kTimeWords> {};

template <Tabled Nested>
struct FieldKind<std::optional<Nested>> {
  static constexpr bool kStraight = TraitsOf<Nested>::kStraight;
  static constexpr straight::Kind kKind = straight::Kind::kRecord;
  static constexpr std::size_t kWords = straight::kRecordWords + TraitsOf<Nested>::kWords;
  static constexpr std::size_t kSlots = 1 + TraitsOf<Nested>::kSlots;
};

template <Tabled Record, std::size_t I>
using FieldAt = std::tuple_element_t<I, typename TableOf<Record>::Fields_>;

// ---- Reading ----

// What leaves a document's list in its text (models/listing.h): the reader
// hands it the list it is given, and reads an empty list into the record.
class ListLeaver {
 public:
  virtual bool Leaves(const decode::Node& list) const = 0;
  virtual sdk::errors::Err Leave(const decode::Node& list, std::string_view place) = 0;

 protected:
  ~ListLeaver() = default;
};

inline sdk::errors::Err ReadField(const decode::Node& node, const decode::Where& where,
                                  std::string& out, ListLeaver*) {
  return decode::String(node, where, out);
}

inline sdk::errors::Err ReadField(const decode::Node& node, const decode::Where& where, bool& out,
                                  ListLeaver*) {
  return decode::Bool(node, where, out);
}

inline sdk::errors::Err ReadField(const decode::Node& node, const decode::Where& where,
                                  DateTime& out, ListLeaver*) {
  return decode::Time(node, where, out);
}

inline sdk::errors::Err ReadField(const decode::Node& node, const decode::Where& where,
                                  std::int64_t& out, ListLeaver*) {
  return decode::Int64(node, where, out);
}

inline sdk::errors::Err ReadField(const decode::Node& node, const decode::Where& where,
                                  std::optional<std::int64_t>& out, ListLeaver*) {
  return decode::OptionalInt64(node, where, out);
}

inline sdk::errors::Err ReadField(const decode::Node& node, const decode::Where& where,
                                  std::optional<std::string>& out, ListLeaver*) {
  return decode::OptionalString(node, where, out);
}

template <Tabled Nested>
sdk::errors::Err ReadField(const decode::Node& node, const decode::Where& where,
                           std::optional<Nested>& out, ListLeaver*) {
  return decode::Record(node, where, out);
}

// The type a list of records is named by in errors: []Item.
template <Tabled Item>
std::string_view ListType() {
  static const std::string type = "[]" + std::string(kTable<Item>.type);
  return type;
}

template <Tabled Item>
sdk::errors::Err ReadField(const decode::Node& node, const decode::Where& where,
                           std::optional<std::vector<std::optional<Item>>>& out,
                           ListLeaver* leaver) {
  if (leaver != nullptr && leaver->Leaves(node)) {
    std::string storage;
    if (auto err = leaver->Leave(node, where.View(storage))) return err;
    out.emplace();
    return nullptr;
  }
  return decode::List(node, where, ListType<Item>(), out);
}

template <Tabled Record>
inline constexpr auto kNames = std::apply(
    [](const auto&... member) {
      return std::array<std::string_view, sizeof...(member)>{member.name...};
    },
    kTable<Record>.members);

// Reads the members present in node into record (null reads nothing, any
// other non-object is a type error); where names them in errors. leaver,
// when given, leaves the list it takes in the text.
template <Tabled Record>
sdk::errors::Err Read(Record& record, const decode::Node& node, std::string_view where,
                      ListLeaver* leaver = nullptr) {
  static_assert(EveryFieldIsInTheTable<Record>(),
                "every field of a record has a member in its table");
  if (node.is_null()) return nullptr;
  if (!node.is_object()) return decode::TypeError(node, where, kTable<Record>.type);
  constexpr std::size_t kCount = TableOf<Record>::kCount;
  // Every member found in one pass over the object, then read in the
  // order of the table.
  std::array<std::optional<decode::Node>, kCount> found;
  node.FindMembers(kNames<Record>.data(), kCount, found.data());
  sdk::errors::Err err;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (void)((found[I] &&
            (err = ReadField(*found[I], decode::Where::Member(where, kNames<Record>[I]),
                             record.*(std::get<I>(kTable<Record>.members).field), leaver))) ||
           ...);
  }
  (std::make_index_sequence<kCount>{});
  return err;
}

// ---- The JSON document ----

inline bool Empty(const std::string& value) {
  return value.empty();
}
inline bool Empty(bool value) {
  return !value;
}
inline bool Empty(const DateTime& value) {
  return value.IsZero();
}
inline bool Empty(std::int64_t value) {
  return value == 0;
}
template <class T>
bool Empty(const std::optional<T>& value) {
  return !value;
}

inline sdk::json::Value ValueOf(const std::string& value) {
  return value;
}
inline sdk::json::Value ValueOf(bool value) {
  return value;
}
inline sdk::json::Value ValueOf(const DateTime& value) {
  return value.String();
}
inline sdk::json::Value ValueOf(std::int64_t value) {
  return value;
}
template <Tabled Nested>
sdk::json::Value ValueOf(const Nested& value) {
  return value.ToJSON();
}
// An optional value, text, number or record: null when absent.
template <class T>
sdk::json::Value ValueOf(const std::optional<T>& value) {
  return value ? ValueOf(*value) : sdk::json::Value(nullptr);
}
template <Tabled Item>
sdk::json::Value ValueOf(const std::optional<std::vector<std::optional<Item>>>& list) {
  return ListToJSON(list);
}

// The record as a JSON document: members in the order of the table, each
// left out when empty unless it is always written.
template <Tabled Record>
sdk::json::Value ToJSON(const Record& record) {
  sdk::json::Value out = sdk::json::Value::object();
  std::apply(
      [&](const auto&... member) {
        (
            [&] {
              const auto& field = record.*(member.field);
              if (member.written == kAlways || !Empty(field)) {
                out[std::string(member.name)] = ValueOf(field);
              }
            }(),
            ...);
      },
      kTable<Record>.members);
  return out;
}

// ---- Reading straight ----

template <Straight Record, std::size_t kFirst>
struct ShapeAt;

// The straight reader's member I of Record, whose words start at kFirst.
template <Straight Record, std::size_t kFirst, std::size_t I>
constexpr straight::Member StraightMember() {
  using Field = FieldAt<Record, I>;
  constexpr std::size_t word = kFirst + TraitsOf<Record>::kOffsets[I];
  constexpr std::string_view name = kNames<Record>[I];
  if constexpr (FieldKind<Field>::kKind == straight::Kind::kRecord) {
    return straight::Member(
        name, straight::Kind::kRecord, word,
        &ShapeAt<typename Field::value_type, word + straight::kRecordWords>::kShape);
  } else {
    return straight::Member(name, FieldKind<Field>::kKind, word);
  }
}

template <Straight Record, std::size_t kFirst, std::size_t... I>
constexpr std::array<straight::Member, sizeof...(I)> StraightMembers(std::index_sequence<I...>) {
  return {StraightMember<Record, kFirst, I>()...};
}

// The shape of Record read straight, its words starting at kFirst among
// its item's words.
template <Straight Record, std::size_t kFirst>
struct ShapeAt {
  static constexpr std::size_t kCount = TableOf<Record>::kCount;
  static constexpr std::size_t kWords = TraitsOf<Record>::kWords;
  // What the straight reader can hold: it marks the members it has seen
  // in 32 bits, and places a member's words by a byte.
  static_assert(kCount <= straight::kMaxMembers, "a record read straight has at most 32 members");
  static_assert(kFirst + kWords <= straight::kMaxWords,
                "a record read straight takes at most 256 words");
  static constexpr std::array<straight::Member, kCount> kMembers =
      StraightMembers<Record, kFirst>(std::make_index_sequence<kCount>{});
  static constexpr straight::Shape kShape = {kMembers.data(), kCount, kWords};
};

template <Straight Record>
constexpr const straight::Shape& ShapeOf() {
  return ShapeAt<Record, 0>::kShape;
}

inline void FillField(const straight::Words& words, std::size_t word, std::string& out) {
  words.String(word, out);
}
inline void FillField(const straight::Words& words, std::size_t word, bool& out) {
  out = words.Bool(word);
}
inline void FillField(const straight::Words& words, std::size_t word, DateTime& out) {
  out = words.Time(word);
}

template <Straight Record>
void Fill(Record& record, const straight::Words& words, std::size_t first = 0);

template <Straight Nested>
void FillField(const straight::Words& words, std::size_t word, std::optional<Nested>& out) {
  if (!words.Present(word)) {
    out.reset();
    return;
  }
  if (!out) out.emplace();
  Fill(*out, words, word + straight::kRecordWords);
}

// Sets every field of record from the words of an item read straight (its
// own words from first on), so that a record can be filled again and again.
template <Straight Record>
void Fill(Record& record, const straight::Words& words, std::size_t first) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (FillField(words, first + TraitsOf<Record>::kOffsets[I],
               record.*(std::get<I>(kTable<Record>.members).field)),
     ...);
  }
  (std::make_index_sequence<TableOf<Record>::kCount>{});
}

// ---- The JSON text ----

// One member as the writer walks it: the members of a nested record follow
// it, up to end, one level down; parent is the record a member is in.
struct Slot {
  std::string_view name;
  straight::Kind kind = straight::Kind::kString;
  Written written = Written::kUnlessEmpty;
  std::size_t word = 0;
  std::size_t level = 0;
  std::size_t end = 0;
  std::size_t parent = 0;
  bool nested = false;
};

template <Straight Record, std::size_t kFirst, std::size_t kLevel, std::size_t N>
constexpr void Flatten(std::array<Slot, N>& slots, std::size_t& at, std::size_t parent,
                       bool nested) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (
        [&] {
          using Field = FieldAt<Record, I>;
          constexpr std::size_t word = kFirst + TraitsOf<Record>::kOffsets[I];
          const std::size_t self = at++;
          slots[self] = {kNames<Record>[I],
                         FieldKind<Field>::kKind,
                         std::get<I>(kTable<Record>.members).written,
                         word,
                         kLevel,
                         0,
                         parent,
                         nested};
          if constexpr (FieldKind<Field>::kKind == straight::Kind::kRecord) {
            Flatten<typename Field::value_type, word + straight::kRecordWords, kLevel + 1>(
                slots, at, self, true);
          }
          slots[self].end = at;
        }(),
        ...);
  }
  (std::make_index_sequence<TableOf<Record>::kCount>{});
}

template <Straight Record>
constexpr std::array<Slot, TraitsOf<Record>::kSlots> Slots() {
  std::array<Slot, TraitsOf<Record>::kSlots> slots{};
  std::size_t at = 0;
  Flatten<Record, 0, 0>(slots, at, 0, false);
  return slots;
}

// Appends what sdk::json::AppendEncoded gives for a record's ToJSON, from
// the record or straight from the words of an item read straight (never
// filled into a record): member names and indents made once per layout,
// the record written in room of its own and appended in one piece. The
// members are known when compiling, so the walk over them is unrolled.
template <Straight Record>
class JSONWriter {
 public:
  void operator()(std::string& out, const Record& record, int indent, int depth) {
    std::size_t slot = 0;
    Gather(record, slot);
    Write(out, indent, depth);
  }

  void operator()(std::string& out, const straight::Words& words, int indent, int depth) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (GatherWords<I>(words), ...);
    }
    (std::make_index_sequence<kSlots.size()>{});
    Write(out, indent, depth);
  }

 private:
  static constexpr auto kSlots = Slots<Record>();
  static constexpr std::size_t kLevels = [] {
    std::size_t levels = 1;
    for (const Slot& slot : kSlots) levels = std::max(levels, slot.level + 2);
    return levels;
  }();

  // A member's value as it is written: a text (quoted), or whether it is
  // there (a boolean's value; a nested record). A member of an absent
  // record is not there, and holds no text.
  struct Value {
    sdk::json::QuotedText text;
    bool present = false;
  };

  template <std::size_t I>
  void GatherWords(const straight::Words& words) {
    constexpr Slot kSlot = kSlots[I];
    Value& value = values_[I];
    if constexpr (kSlot.nested) {
      if (!values_[kSlot.parent].present) {
        value = {};
        return;
      }
    }
    if constexpr (kSlot.kind == straight::Kind::kString) {
      value.text = words.QuotedString(kSlot.word, decoded_[I]);
      value.present = !value.text.text.empty();
    } else if constexpr (kSlot.kind == straight::Kind::kBool) {
      value.present = words.Bool(kSlot.word);
    } else if constexpr (kSlot.kind == straight::Kind::kTime) {
      value.text = {words.WrittenTime(kSlot.word, times_[I].data()), true};
      value.present = kSlot.written == kAlways || !words.Time(kSlot.word).IsZero();
    } else {
      value.present = words.Present(kSlot.word);
    }
  }

  template <Straight Of>
  void Gather(const Of& record, std::size_t& s) {
    std::apply([&](const auto&... member) { (GatherField(record.*(member.field), s), ...); },
               kTable<Of>.members);
  }
  void GatherField(const std::string& field, std::size_t& s) {
    values_[s++] = {{field, false}, !field.empty()};
  }
  void GatherField(bool field, std::size_t& s) { values_[s++] = {{}, field}; }
  void GatherField(const DateTime& field, std::size_t& s) {
    values_[s] = {{field.Write(times_[s].data()), true},
                  kSlots[s].written == kAlways || !field.IsZero()};
    ++s;
  }
  template <Straight Nested>
  void GatherField(const std::optional<Nested>& field, std::size_t& s) {
    const std::size_t end = kSlots[s].end;
    values_[s++] = {{}, field.has_value()};
    if (field) {
      Gather(*field, s);
    } else {
      while (s < end) values_[s++] = {};
    }
  }

  void Lay(int indent, int depth) {
    indent_ = indent;
    depth_ = depth;
    fixed_room_ = 0;
    for (std::size_t s = 0; s < kSlots.size(); ++s) {
      leads_[s] =
          sdk::json::MakeLead(kSlots[s].name, indent, depth + static_cast<int>(kSlots[s].level));
      // The lead, and the longest of the quotes of a text, false and null.
      fixed_room_ += leads_[s].next.size() + sizeof "false";
    }
    for (std::size_t level = 0; level < kLevels; ++level) {
      closes_[level] = sdk::json::MakeClose(indent, depth + static_cast<int>(level));
      fixed_room_ += closes_[level].size() + sizeof "{}";
    }
  }

  static void Put(char*& at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    at += text.size();
  }

  // Slot I, when it is written, after the members before it; then the
  // records that end with it closed, innermost first.
  template <std::size_t I>
  void WriteSlot(char*& at, std::array<bool, kLevels>& empty) {
    constexpr Slot kSlot = kSlots[I];
    const Value& value = values_[I];
    const bool in_place = !kSlot.nested || values_[kSlot.parent].present;
    if (in_place && (value.present || kSlot.written == kAlways)) {
      Put(at, empty[kSlot.level] ? leads_[I].first : leads_[I].next);
      empty[kSlot.level] = false;
      if constexpr (kSlot.kind == straight::Kind::kString || kSlot.kind == straight::Kind::kTime) {
        at = sdk::json::PutQuoted(at, value.text);
      } else if constexpr (kSlot.kind == straight::Kind::kBool) {
        Put(at, value.present ? std::string_view("true") : std::string_view("false"));
      } else if (value.present) {
        empty[kSlot.level + 1] = true;
      } else {
        Put(at, "null");
      }
    }
    CloseAfter<I, I>(at, empty);
  }

  // Closes record R when it ends after slot I, then those before it.
  template <std::size_t I, std::size_t R>
  void CloseAfter(char*& at, std::array<bool, kLevels>& empty) {
    constexpr Slot kRecordSlot = kSlots[R];
    if constexpr (kRecordSlot.kind == straight::Kind::kRecord && kRecordSlot.end == I + 1) {
      const bool in_place = !kRecordSlot.nested || values_[kRecordSlot.parent].present;
      if (in_place && values_[R].present) {
        const std::size_t inner = kRecordSlot.level + 1;
        Put(at, empty[inner] ? std::string_view("{}") : std::string_view(closes_[inner]));
      }
    }
    if constexpr (R > 0) CloseAfter<I, R - 1>(at, empty);
  }

  void Write(std::string& out, int indent, int depth) {
    if (indent != indent_ || depth != depth_) Lay(indent, depth);
    std::size_t texts = 0;
    for (const Value& value : values_) texts += value.text.text.size();
    const std::size_t room = fixed_room_ + sdk::json::QuotedRoom(texts);
    if (scratch_.size() < room) scratch_.resize(room);
    char* at = scratch_.data();
    std::array<bool, kLevels> empty{};
    empty[0] = true;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (WriteSlot<I>(at, empty), ...);
    }
    (std::make_index_sequence<kSlots.size()>{});
    Put(at, empty[0] ? std::string_view("{}") : std::string_view(closes_[0]));
    out.append(scratch_.data(), static_cast<std::size_t>(at - scratch_.data()));
  }

  std::array<Value, kSlots.size()> values_{};
  std::array<sdk::json::MemberLead, kSlots.size()> leads_;
  std::array<std::string, kLevels> closes_;
  int indent_ = -1;
  int depth_ = -1;
  // The room of everything but the texts of the values.
  std::size_t fixed_room_ = 0;
  // Where a record is written before it is appended, as large as the
  // largest record so far.
  std::string scratch_;
  // Where strings of words that need decoding are decoded, and dates
  // written, by slot.
  std::array<std::string, kSlots.size()> decoded_;
  std::array<std::array<char, DateTime::kMaxWritten>, kSlots.size()> times_{};
};

// The same, for one record.
template <Straight Record>
void AppendJSON(std::string& out, const Record& record, int indent, int depth) {
  JSONWriter<Record>()(out, record, indent, depth);
}

}  // namespace models::members
