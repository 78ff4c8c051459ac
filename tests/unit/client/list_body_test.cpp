#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/connection/list_body.h"
#include "client/gateway/list_body.h"
#include "client/locations/list_body.h"
#include "models/decode.h"
#include "models/listing.h"
#include "models/members.h"
#include "sdk/common/errors/internal.h"
#include "sdk/common/json/depth.h"
#include "tests/support/record_codec.h"

namespace {

using testing_support::Check;
using testing_support::Codec;
using testing_support::Rewrite;
using Gateways = client::gateway::GetTransitGatewaysOKBody;
using Connections = client::connection::GetTransitGatewaysGatewayIDConnectionsOKBody;
using Locations = client::locations::GetLocationsOKBody;

// One such header stands before an error for each record around the faulty member, so the cases
// repeat it by depth. A fault in limit has one, next.href has two (page, link), and
// transit_gateways.2.resource_group.href has three (page, gateway, group).
const std::string kList = "validation failure list:\n";
// The end of the message for an href that fails the pattern. It starts with a space because the
// cases join it straight onto "in body", and the raw string keeps the backslashes as the message
// shows them.
const std::string kLink =
    R"( should match '^http(s)?:\/\/([^\/?#]*)([^?#]*)(\?([^#]*))?(#(.*))?$')";

// Rewrite decodes the input and encodes it again, so a case covers both directions at once.
// Members come out in alphabetical order whatever their order in the input, and a decoding failure
// comes back as text after "error: ".
TEST(ListBodies, JSON) {
  struct Case {
    const char* name;
    Codec codec;
    std::string input;
    std::string output;
  };
  // Absent and zero stay different: total_count 0 and limit 0 are written back, while a page
  // without next gains none. created_at does not work that way, so the gateway given only a name
  // comes out with the zero date. An error names the path to the member from the body's type down,
  // as in next.href.
  const std::vector<Case> cases = {
      {"gateway page", Rewrite<Gateways>,
       R"({"transit_gateways":[{"name":"a"}],"total_count":3,"next":{"href":"https://h/v1/transit_gateways?start=x"},"limit":1,"first":{"href":"https://h/v1/transit_gateways?limit=1"}})",
       R"({"first":{"href":"https://h/v1/transit_gateways?limit=1"},"limit":1,)"
       R"("next":{"href":"https://h/v1/transit_gateways?start=x"},"total_count":3,)"
       R"("transit_gateways":[{"created_at":"0001-01-01T00:00:00.000Z","name":"a"}]})"},
      {"last page has no next", Rewrite<Gateways>, R"({"limit":50,"transit_gateways":[]})",
       R"({"limit":50,"transit_gateways":[]})"},
      {"connection page", Rewrite<Connections>,
       R"({"connections":[{"id":"c"}],"limit":2,"total_count":0})",
       R"({"connections":[{"id":"c"}],"limit":2,"total_count":0})"},
      {"locations page", Rewrite<Locations>, R"({"locations":[{"name":"l"}],"limit":0})",
       R"({"limit":0,"locations":[{"name":"l"}]})"},
      {"limit with a fraction", Rewrite<Gateways>, R"({"limit":1.5})",
       "error: json: cannot unmarshal number into field GetTransitGatewaysOKBody.limit of type "
       "int64"},
      {"href of the wrong type", Rewrite<Locations>, R"({"next":{"href":1}})",
       "error: json: cannot unmarshal number into field GetLocationsOKBody.next.href of type "
       "string"},
  };
  // EXPECT lets the remaining cases run after a mismatch, and the name tells which row it was.
  for (const auto& c : cases) EXPECT_EQ(c.codec(c.input), c.output) << c.name;
}

TEST(ListBodies, Validate) {
  struct Case {
    const char* name;
    Codec check;
    std::string input;
    std::string result;
  };
  // The upper bound is inclusive: limit 100 passes and 101 fails. An empty object is valid for
  // gateways, since absent members skip their range checks, but connections and locations must
  // have a list; null counts as missing there and an empty list does not. Items are numbered from
  // 0 and a null one still takes a number, which is why the bad gateway after {} and null is
  // number 2.
  const std::vector<Case> cases = {
      {"gateways ok", Check<Gateways>,
       R"({"first":{"href":"https://h/x"},"limit":100,"total_count":0,"transit_gateways":[]})",
       "ok"},
      {"limit 0 and nothing else", Check<Gateways>, "{}", "ok"},
      {"limit too big", Check<Gateways>, R"({"limit":101})",
       kList + "getTransitGatewaysOK.limit in body should be less than or equal to 100"},
      {"limit negative", Check<Gateways>, R"({"limit":-1})",
       kList + "getTransitGatewaysOK.limit in body should be greater than or equal to 1"},
      {"negative total", Check<Gateways>, R"({"total_count":-1})",
       kList + "getTransitGatewaysOK.total_count in body should be greater than or equal to 0"},
      {"link without href", Check<Gateways>, R"({"next":{}})",
       kList + kList + "getTransitGatewaysOK.next.href in body is required"},
      {"link not a URL", Check<Gateways>, R"({"first":{"href":""}})",
       kList + kList + "getTransitGatewaysOK.first.href in body" + kLink},
      {"bad gateway named by index", Check<Gateways>,
       R"({"transit_gateways":[{},null,{"resource_group":{"href":"x"}}]})",
       kList + kList + kList +
           "getTransitGatewaysOK.transit_gateways.2.resource_group.href in body" + kLink},
      {"connections required", Check<Connections>, R"({"limit":5})",
       kList + "getTransitGatewaysGatewayIdConnectionsOK.connections in body is required"},
      {"connections empty list ok", Check<Connections>, R"({"connections":[]})", "ok"},
      {"locations required", Check<Locations>, R"({"locations":null})",
       kList + "getLocationsOK.locations in body is required"},
      {"bad location named by index", Check<Locations>,
       R"({"locations":[{"type":"mzr"},{"type":"sz"}]})",
       kList + kList + "getLocationsOK.locations.1.type in body should be one of [mzr]"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.check(c.input), c.result) << c.name;
}

// A page read whole, as the result or the error text.
template <class T>
std::string Whole(const std::string& input, const char* type) {
  // type is the name with which field errors begin, so it must be the one the other readings use
  // or the texts would differ. The "error: " prefix matches what Rewrite returns, which lets the
  // two be compared directly.
  T record;
  if (auto err = models::decode::Document(input, type, record)) return "error: " + err->Text();
  return record.MarshalBinary();
}

// The members of a record's text, each "name":value as it stands.
std::vector<std::string> MembersOf(const std::string& members) {
  std::vector<std::string> split(1);
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const char c = members[i];
    if (in_string && c == '\\') {
      split.back() += members.substr(i++, 2);
      continue;
    }
    if (c == '"') in_string = !in_string;
    if (!in_string) depth += c == '{' || c == '[' ? 1 : c == '}' || c == ']' ? -1 : 0;
    if (!in_string && depth == 0 && c == ',') {
      split.emplace_back();
    } else {
      split.back() += c;
    }
  }
  if (split.back().empty()) split.pop_back();
  return split;
}

std::string NameOf(const std::string& member) {
  return member.substr(0, member.find(':'));
}

// A gateway as the service writes one, each member of extra in the place
// of the record's own of that name, or after them.
std::string Full(const std::string& extra) {
  std::vector<std::string> members =
      MembersOf(R"("created_at":"2026-02-02T01:07:13.5Z","crn":"crn:quarrix:transit:qx-east:)"
                R"(4f9c2d7e1a6b:gateway/9e3779b1-0001","global":true,)"
                R"("id":"9e3779b1-0001-4001-a007-79b97f4a7c15","location":"qx-east",)"
                R"("name":"gateway-00001","resource_group":{"href":)"
                R"("https://rc.quarrix.example/v2/resource_groups/7f8a3c52","id":"7f8a3c52"},)"
                R"("status":"available")");
  for (const std::string& member : MembersOf(extra)) {
    bool replaced = false;
    for (std::string& own : members) {
      if (NameOf(own) == NameOf(member)) {
        own = member;
        replaced = true;
      }
    }
    if (!replaced) members.push_back(member);
  }
  std::string record = "{";
  for (const std::string& member : members) record += (record.size() > 1 ? "," : "") + member;
  return record + "}";
}

// Full(""), its name's and its date's texts (as JSON) replaced.
std::string With(const std::string& name, const std::string& created_at = "") {
  // Replacing in place keeps the name single, where Full would add a second one. The new texts
  // must bring their own quotes, and an empty created_at argument leaves the date as it is. The
  // searched texts must match those in Full exactly: find would otherwise return npos and replace
  // would throw.
  std::string record = Full("");
  const std::string old_name = R"("gateway-00001")";
  record.replace(record.find(old_name), old_name.size(), name);
  if (!created_at.empty()) {
    const std::string old_date = R"("2026-02-02T01:07:13.5Z")";
    record.replace(record.find(old_date), old_date.size(), created_at);
  }
  return record;
}

// items is the text between the brackets, with its commas already in place; an empty string gives
// an empty list.
std::string Page(const std::string& items) {
  return R"({"limit":50,"transit_gateways":[)" + items + "]}";
}

// count records, each of its own name, the tenth an odd one.
std::string Many(int count) {
  std::string items;
  for (int i = 0; i < count; ++i) {
    if (i > 0) items += ',';
    items += i % 10 == 9 ? Full(R"("name":"caf\u00e9 )" + std::to_string(i) + "\"")
                         : Full(R"("name":"gateway-)" + std::to_string(i) + "\"");
  }
  return items;
}

// The record with blanks around every token.
std::string Spaced(const std::string& record) {
  std::string spaced;
  bool in_string = false;
  for (std::size_t i = 0; i < record.size(); ++i) {
    const char c = record[i];
    // A quote opens or closes a string unless a backslash stands before it. Only one character is
    // looked back at, so the record must have no string that ends in an escaped backslash; the
    // ones from Full("") contain no backslash.
    if (c == '"' && (i == 0 || record[i - 1] != '\\')) in_string = !in_string;
    // Punctuation inside strings must stay as it is, or the values would change: the colon within
    // the href gets no blanks. Square brackets are not treated, and the records passed here have
    // none.
    const bool token = !in_string && (c == '{' || c == '}' || c == ':' || c == ',');
    if (token) spaced += " \t";
    spaced += c;
    if (token) spaced += "\r\n ";
  }
  return spaced;
}

// The listings leave a page's items in its text, checked one at a time, and
// read them again as they are shown: to the same result or error text as a
// whole reading, whatever the text.
TEST(ListBodies, ListedPagesReadAsWhole) {
  const auto nested = [](int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
  };
  // The levels of an item's member inside a page: the page, the list, the item.
  const int deepest = sdk::json::kMaxDepth - 3;
  struct Case {
    const char* name;
    std::string input;
    bool left = false;  // left in the text by the listing
    // The items read straight: the plain ones whose words take no more
    // than twice their text (a gateway of some 48 bytes or more).
    std::size_t straight = 0;
    // Left after the answer was checked, not read as it was: a list the
    // checker cannot tell by its name as it stands.
    bool after_check = false;
  };
  const std::vector<Case> cases = {
      {"page with a next link, brackets and quotes inside strings",
       R"({"limit":2,"transit_gateways":[{"name":"a]\"}{[,","id":"\\"},null,)"
       R"({"name":"caf\u00e9","resource_group":{"id":"g"}},{"crn":"x\\\"]"}],)"
       R"("next":{"href":"https://h/x"}})",
       true, 1},
      {"blanks everywhere", " {\n \"transit_gateways\" :\t[ {} ,\r\n null ] } ", true},
      {"empty list", R"({"transit_gateways":[ ]})", true},
      {"no list", R"({"limit":1})"},
      {"null list", R"({"transit_gateways":null})"},
      {"list under another case only", R"({"Transit_Gateways":[{"name":"a"}]})", true, 0, true},
      {"exact name beside another case",
       R"({"TRANSIT_GATEWAYS":[{"name":"x"}],"transit_gateways":[{"name":"a"}]})", true},
      {"list nested deepest", R"({"transit_gateways":[{"x":)" + nested(deepest) + "}]}", true, 1},
      {"list nested too deep", R"({"transit_gateways":[{"x":)" + nested(deepest + 1) + "}]}"},
      {"list twice: the last one",
       R"({"transit_gateways":[{"name":"a"}],"transit_gateways":[{"name":"b"}]})", true},
      {"null, then a list", R"({"transit_gateways":null,"transit_gateways":[{"name":"b"}]})", true},
      {"a list, then null", R"({"transit_gateways":[{"name":"b"}],"transit_gateways":null})"},
      {"item of the wrong type", R"({"transit_gateways":[{},{"name":1}]})"},
      {"item not a record", R"({"transit_gateways":[{},1]})"},
      {"item with a bad date", R"({"transit_gateways":[{"created_at":"yesterday"}]})"},
      {"error before the list wins", R"({"limit":"x","transit_gateways":[{"name":1}]})"},
      {"error after the list loses", R"({"transit_gateways":[{"name":1}],"limit":"x"})"},
      {"items without a comma", R"({"transit_gateways":[{}{}]})"},
      {"comma after the last item", R"({"transit_gateways":[{},]})"},
      {"comma before the first item", R"({"transit_gateways":[,{}]})"},
      {"list closed by a brace", R"({"transit_gateways":[{}},"a":1]})"},
      {"list not closed", R"({"transit_gateways":[{})"},
      {"string not closed", R"({"transit_gateways":[{"name":"a]}]})"},
      {"syntax error after the list", R"({"transit_gateways":[{}],})"},
      {"invalid UTF-8 in an item", "{\"transit_gateways\":[{\"name\":\"a\xff\"}]}", true},
      {"lone surrogate in an item", R"({"transit_gateways":[{"name":"a\ud800b"}]})", true},
      {"number past a double in an unknown member",
       R"({"transit_gateways":[{"name":"a","x":1e400}],"y":-1e999})", true},
      {"unknown members of every kind",
       R"({"x":[0,"",null,true,{"a":[[]]}],"transit_gateways":[{"z":{"y":[1.5e-999]}}]})", true},
      // Records of a real size, read straight as the text is checked, or
      // after it was checked, or by the records' reader, as they hold more
      // than the plainest JSON.
      {"full records", Page(Full("") + "," + Full(R"("global":false,"resource_group":{})")), true,
       2},
      {"full records past a chunk of words", Page(Many(1500)), true, 1500},
      {"full records with blanks everywhere",
       " {\"transit_gateways\" : [ " + Spaced(Full("")) + " ,\n" + Spaced(Full("")) + " ] } ", true,
       2},
      {"escapes and text past ASCII",
       Page(Full(R"("name":"caf\u00e9 \"q\" \u2028 \ud800")") + "," +
            Full("\"name\":\"\xff\xfe caf\xc3\xa9\"")),
       true, 2},
      {"escaped date", Page(Full(R"("created_at":"2026-02-02T01:07:13.123456789\u002b05:30")")),
       true, 1},
      {"dates in every form",
       Page(Full(R"("created_at":"")") + "," + Full(R"("created_at":"2026-02-02T01:07:13-09:45")") +
            "," + Full(R"("created_at":"2026-02-02T01:07:13,987654321Z")")),
       true, 3},
      {"unknown members", Page(Full(R"("updated_at":"x","size":[1,{"a":null}])")), true, 1},
      {"texts that JSON writes with escapes or as they stand",
       Page(With(R"("a<b")") + "," + With(R"("a>b")") + "," +
            With(R"("past a block of sixteen &")") + "," + With("\"del \x7f\"") + "," +
            With("\"sep \xe2\x80\xa8\"") + "," + With(R"("")") + "," + With("\"caf\xc3\xa9 <\"") +
            "," + With(R"("tab\t")")),
       true, 8},
      {"dates as the service writes them and not",
       Page(With(R"("a")", R"("2026-02-02T01:07:13Z")") + "," +
            With(R"("b")", R"("2026-02-02T01:07:13.123456789Z")") + "," +
            With(R"("c")", R"("2026-02-02T01:07:13.12Z")") + "," +
            With(R"("d")", R"("0000-01-01T00:00:00.000Z")") + "," +
            With(R"("e")", R"("2026-02-02T01:07:13.5+05:30")") + "," +
            With(R"("f")", R"("2026-02-02T01:07:13.1234567891Z")")),
       true, 6},
      {"unknown member in the resource group",
       Page(Full(R"("resource_group":{"id":"g","kind":"x"})")), true, 1},
      {"a name only up to case", Page(Full(R"("Name":"upper")")), true},
      {"a name twice", Page(Full("").insert(1, R"("name":"first",)")), true},
      {"an escaped name", Page(Full(R"("n\u0061me":"escaped")")), true},
      {"nulls", Page(Full(R"("name":null,"global":null,"resource_group":null,"created_at":null)")),
       true, 1},
      {"the list's name escaped", R"({"transit\u005fgateways":[)" + Full("") + "]}", true, 1, true},
      {"two lists of full records: the last one",
       R"({"transit_gateways":[)" + Full(R"("name":"one")") + R"(],"x":1,"transit_gateways":[)" +
           Full(R"("name":"two")") + "]}",
       true, 1},
      {"full record with a bad date", Page(Full("") + "," + Full(R"("created_at":"yesterday")"))},
      {"full record with a boolean of the wrong type", Page(Full(R"("global":"yes")"))},
      {"full record with a number for a text", Page(Full(R"("crn":12)"))},
      {"full record with a control character", Page(Full("\"name\":\"a\x01b\""))},
      {"full record with a misspelt literal", Page(Full(R"("global":tru)"))},
      {"full record with a literal cut short",
       Page(R"({"global":nul ,"created_at":"2026-02-02T01:07:13.5Z",)"
            R"("id":"9e3779b1-0001-4001-a007-79b97f4a7c15","location":"qx-east"})")},
      {"full record with a text not closed",
       Page(R"({"id":"9e3779b1-0001-4001-a007-79b97f4a7c15","location":"qx-east","name":"a)")},
      {"full record with a bad escape", Page(Full(R"("name":"a\qb")"))},
      {"full record without a colon", Page(Full(R"("name" "a")"))},
      {"full record cut short", Page(Full("")).substr(0, 150)},
  };
  using Gateways = client::gateway::GetTransitGatewaysOKBody;
  for (const auto& c : cases) {
    const std::string whole = Whole<Gateways>(c.input, "GetTransitGatewaysOKBody");
    EXPECT_EQ(Rewrite<Gateways>(c.input), whole) << c.name;

    // As the listing reads it: items left in the text and read afterwards.
    client::gateway::ListedGatewaysPage listed;
    if (auto err = listed.UnmarshalBinary(c.input)) {
      EXPECT_EQ("error: " + err->Text(), whole) << c.name;
      EXPECT_FALSE(c.left) << c.name;
      continue;
    }
    EXPECT_EQ(listed.Left.size != 0, c.left) << c.name;
    EXPECT_EQ(listed.Bytes, c.input.size()) << c.name;
    if (listed.Left.size != 0) {
      EXPECT_TRUE(listed.Body.TransitGateways && listed.Body.TransitGateways->empty()) << c.name;
      auto read = models::decode::ReadLeftItems<models::Gateway>(c.input, listed.Left);
      std::optional<models::Gateway> item;
      while (read(item)) listed.Body.TransitGateways->push_back(item);
      EXPECT_EQ(listed.Body.TransitGateways->size(), listed.Left.count) << c.name;
    }
    EXPECT_EQ(listed.Body.MarshalBinary(), whole) << c.name;
    // The dates to the nanosecond, which their text does not show.
    Gateways read_whole;
    ASSERT_FALSE(models::decode::Document(c.input, "GetTransitGatewaysOKBody", read_whole));
    if (!read_whole.TransitGateways) continue;
    ASSERT_EQ(listed.Body.TransitGateways->size(), read_whole.TransitGateways->size()) << c.name;
    for (std::size_t i = 0; i < read_whole.TransitGateways->size(); ++i) {
      const auto& expected = (*read_whole.TransitGateways)[i];
      const auto& got = (*listed.Body.TransitGateways)[i];
      ASSERT_EQ(got.has_value(), expected.has_value()) << c.name << ", item " << i;
      if (expected) {
        EXPECT_EQ(got->CreatedAt, expected->CreatedAt) << c.name << ", item " << i;
      }
    }
    // As JSON, those read straight written from their words: the text
    // their records encode to.
    models::decode::LeftItemsReader<models::Gateway> items(c.input, listed.Left);
    models::members::JSONWriter<models::Gateway> writer;
    std::optional<models::Gateway> item;
    std::optional<models::straight::Words> words;
    std::size_t straight = 0;
    for (std::size_t i = 0; items.NextStraight(item, words); ++i) {
      ASSERT_LT(i, read_whole.TransitGateways->size()) << c.name;
      const auto& expected = (*read_whole.TransitGateways)[i];
      if (!words) continue;
      ++straight;
      ASSERT_TRUE(expected.has_value()) << c.name << ", item " << i;
      std::string json;
      sdk::json::AppendEncoded(json, expected->ToJSON(), 4, 1);
      std::string written;
      writer(written, *words, 4, 1);
      EXPECT_EQ(written, json) << c.name << ", item " << i;
    }
    // The fast road taken wherever it can be, in the pass that checks the
    // answer wherever it can be.
    EXPECT_EQ(straight, c.straight) << c.name;
    EXPECT_EQ(listed.Left.read_in_check, c.left && !c.after_check) << c.name;
  }

  // The other list pages and the location's details take the same way,
  // their plain items read straight as the answer is checked.
  const std::string connections =
      R"({"connections":[{"id":"c1-9e3779b1","name":"classic-link","network_type":"classic",)"
      R"("status":"attached"},null,{"id":"c"}],"limit":2})";
  client::connection::ListedConnectionsPage connection_page;
  ASSERT_FALSE(connection_page.UnmarshalBinary(connections));
  EXPECT_EQ(connection_page.Left.count, 3u);
  EXPECT_EQ(connection_page.Left.words.size(), 1u);  // {"id":"c"} is too small to pay
  EXPECT_TRUE(connection_page.Left.read_in_check);
  const std::string locations =
      R"({"locations":[{"name":"qx-central","type":"region"},{"Name":"qx-east"}]})";
  client::locations::ListedLocationsPage location_page;
  ASSERT_FALSE(location_page.UnmarshalBinary(locations));
  EXPECT_EQ(location_page.Left.count, 2u);
  EXPECT_EQ(location_page.Left.words.size(), 1u);  // a name only up to case: the slow way
  const std::string detail =
      R"({"local_connection_locations":[{"name":"qx-north","type":"region"},{}],"name":"n"})";
  client::locations::ListedLocationDetail location;
  ASSERT_FALSE(location.UnmarshalBinary(detail));
  EXPECT_EQ(location.Left.count, 2u);
  EXPECT_EQ(location.Left.words.size(), 1u);
  EXPECT_EQ(location.Body.Name, "n");
  // The item read straight, filled as it is shown.
  std::optional<models::Connection> connection;
  ASSERT_TRUE(models::decode::ReadLeftItems<models::Connection>(connections,
                                                                connection_page.Left)(connection));
  EXPECT_EQ(connection->MarshalBinary(),
            R"({"id":"c1-9e3779b1","name":"classic-link","network_type":"classic",)"
            R"("status":"attached"})");
  std::optional<models::Locations> place;
  ASSERT_TRUE(
      models::decode::ReadLeftItems<models::Locations>(locations, location_page.Left)(place));
  EXPECT_EQ(place->MarshalBinary(), R"({"name":"qx-central","type":"region"})");
}

// A list read into records holds at most kMaxRecordListItems: an error
// answer of millions of empty errors is refused after counting, before a
// record is made. The listings, which leave their items in the text, know
// no such bound.
TEST(ListBodies, RecordListsAreBounded) {
  // The comma goes before an item unless it is the first, so page(2) holds {},{}.
  const auto page = [](std::size_t items) {
    std::string text = R"({"transit_gateways":[)";
    for (std::size_t i = 0; i < items; ++i) text += i ? ",{}" : "{}";
    return text + "]}";
  };
  // Both sides of the bound are tried: exactly bound items are read, and one more is refused.
  const std::size_t bound = models::decode::kMaxRecordListItems;
  Gateways record;
  EXPECT_FALSE(record.UnmarshalBinary(page(bound)));
  EXPECT_EQ(record.TransitGateways->size(), bound);
  auto err = record.UnmarshalBinary(page(bound + 1));
  ASSERT_TRUE(err);
  // The message gives the full count, so the items past the bound must be counted too before the
  // page is refused.
  EXPECT_EQ(err->Text(),
            "json: the list in field GetTransitGatewaysOKBody.transit_gateways holds " +
                std::to_string(bound + 1) + " items, more than the " + std::to_string(bound) +
                " a record may hold");
  client::gateway::ListedGatewaysPage listed;
  EXPECT_FALSE(listed.UnmarshalBinary(page(bound + 1)));
  // The very text refused above is accepted here, with its items counted but not made into
  // records.
  EXPECT_EQ(listed.Left.count, bound + 1);
}

}  // namespace

namespace {

// Items that were read without error when their answer was checked cannot
// fail when they are read again, nor can words be kept for an item the list
// does not hold: if either ever happens, the listing stops with an internal
// error, never a listing cut short.
TEST(ListBodies, ABrokenListingIsAnErrorNotAShortListing) {
  const std::string text = R"({"transit_gateways":[{"name":"a"},{"name":1}]})";
  models::decode::LeftItems left;
  left.at = text.find('[');
  left.size = text.size() - 1 - left.at;
  left.count = 2;
  models::decode::LeftItemsReader<models::Gateway> items(text, left);
  std::optional<models::Gateway> item;
  ASSERT_TRUE(items.Next(item));
  EXPECT_EQ(item->Name, "a");
  EXPECT_THROW(items.Next(item), sdk::errors::InternalError);

  // Words for a second item where the list holds one.
  client::gateway::ListedGatewaysPage listed;
  const std::string page = Page(Full(""));
  ASSERT_FALSE(listed.UnmarshalBinary(page));
  ASSERT_EQ(listed.Left.words.size(), 1u);
  std::uint32_t* extra = listed.Left.words.Add();
  extra[0] = static_cast<std::uint32_t>(page.size() + 1);
  models::decode::LeftItemsReader<models::Gateway> short_of_words(page, listed.Left);
  ASSERT_TRUE(short_of_words.Next(item));
  EXPECT_THROW(short_of_words.Next(item), sdk::errors::InternalError);
}

}  // namespace
