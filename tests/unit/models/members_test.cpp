// Everything a record does with its members is made from its member table:
// each member, set alone, must come through the reader, the JSON document,
// the straight reader, the filling from words and both JSON writers alike.
#include "models/members.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "models/connection.h"
#include "models/gateway.h"
#include "models/location.h"
#include "sdk/common/json/tree.h"

namespace {

using models::members::kTable;
using models::members::TableOf;

// A value no fresh record holds, with text that JSON escapes.
void SetSample(std::string& field, std::size_t seed) {
  field = "v" + std::to_string(seed) + " caf\xc3\xa9 <&> \"q\"";
}
void SetSample(bool& field, std::size_t) {
  field = true;
}
void SetSample(models::DateTime& field, std::size_t seed) {
  field = models::DateTime::FromUnix(1700000000 + static_cast<std::int64_t>(seed), 125000000, 3600);
}
template <class Record>
void SetEvery(Record& record);
template <class Nested>
void SetSample(std::optional<Nested>& field, std::size_t) {
  field.emplace();
  SetEvery(*field);
}

template <class Record>
void SetEvery(Record& record) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (SetSample(record.*(std::get<I>(kTable<Record>.members).field), I), ...);
  }
  (std::make_index_sequence<TableOf<Record>::kCount>{});
}

std::vector<std::string> Names(const sdk::json::Value& document) {
  std::vector<std::string> names;
  for (const auto& [name, value] : document.items()) names.push_back(name);
  return names;
}

// The record written, read back by each reader and written again by each
// writer, to the one text its document encodes to.
template <class Record>
void ComesThroughEveryRoad(const Record& record, const std::string& what) {
  const std::string text = record.MarshalBinary();
  Record read;
  ASSERT_FALSE(read.UnmarshalBinary(text)) << what;
  EXPECT_EQ(read.MarshalBinary(), text) << what << ": read";

  std::vector<std::uint32_t> words(models::members::ShapeOf<Record>().words);
  const char* begin = text.data();
  ASSERT_EQ(models::straight::ReadObject(models::members::ShapeOf<Record>(), begin, begin,
                                         begin + text.size(), words.data()),
            begin + text.size())
      << what << ": read straight";
  const models::straight::Words straight(text, words.data());
  Record filled;
  SetEvery(filled);  // filling sets every field, whatever it held
  models::members::Fill(filled, straight);
  EXPECT_EQ(filled.MarshalBinary(), text) << what << ": filled from words";

  std::string encoded;
  sdk::json::AppendEncoded(encoded, record.ToJSON(), 4, 1);
  models::members::JSONWriter<Record> writer;
  std::string from_record;
  writer(from_record, record, 4, 1);
  EXPECT_EQ(from_record, encoded) << what << ": written from the record";
  std::string from_words;
  writer(from_words, straight, 4, 1);
  EXPECT_EQ(from_words, encoded) << what << ": written from words";
}

template <class Record>
void EachMemberAlone(const std::vector<std::string>& names) {
  const char* type = kTable<Record>.type.data();
  Record every;
  SetEvery(every);
  // The service's names, in the service's order.
  EXPECT_EQ(Names(every.ToJSON()), names) << type;
  ComesThroughEveryRoad(every, std::string(type) + " with every member");
  ComesThroughEveryRoad(Record(), std::string(type) + " fresh");
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (
        [&] {
          Record alone;
          SetSample(alone.*(std::get<I>(kTable<Record>.members).field), I);
          const std::string what = std::string(type) + "." + names[I] + " alone";
          const std::vector<std::string> written = Names(alone.ToJSON());
          EXPECT_NE(std::find(written.begin(), written.end(), names[I]), written.end()) << what;
          ComesThroughEveryRoad(alone, what);
        }(),
        ...);
  }
  (std::make_index_sequence<TableOf<Record>::kCount>{});
}

TEST(MemberTables, EveryMemberComesThroughEveryRoad) {
  EachMemberAlone<models::Gateway>(
      {"created_at", "crn", "global", "id", "location", "name", "resource_group", "status"});
  EachMemberAlone<models::GatewayResourceGroup>({"href", "id"});
  EachMemberAlone<models::Connection>({"id", "name", "network_id", "network_type", "status"});
  EachMemberAlone<models::Locations>({"name", "type"});
  EachMemberAlone<models::LocationDetailLocalConnectionLocationsItems0>({"name", "type"});
}

// The writer keeps its layout from record to record, and lays it again
// when the layout changes.
TEST(MemberTables, OneWriterServesEveryLayout) {
  models::Gateway gateway;
  SetEvery(gateway);
  models::members::JSONWriter<models::Gateway> writer;
  for (const auto& [indent, depth] : {std::pair{0, 0}, {4, 0}, {4, 1}, {2, 3}, {4, 1}}) {
    std::string expected;
    sdk::json::AppendEncoded(expected, gateway.ToJSON(), indent, depth);
    std::string written;
    writer(written, gateway, indent, depth);
    EXPECT_EQ(written, expected) << indent << " " << depth;
  }
}

}  // namespace
