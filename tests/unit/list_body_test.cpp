/*
 * Table-driven tests of three list pages: gateways, connections and locations. Each row sends JSON
 * text through a function that decodes it and gives back one string, either the re-encoded page, a
 * validation verdict or an error text, so success and failure are checked by the same comparison.
 * The last test takes a whole-document reading as its reference. It holds the item-by-item reader,
 * and the listing page that may leave its items in the text for later, to the same result or
 * error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/connection/list_body.h"
#include "client/gateway/list_body.h"
#include "client/locations/list_body.h"
#include "models/decode.h"
#include "sdk/common/json/depth.h"
#include "tests/support/record_codec.h"

namespace {

using testing_support::Check;
using testing_support::Codec;
using testing_support::Rewrite;
using Gateways = client::gateway::GetTransitGatewaysOKBody;
using Connections = client::connection::GetTransitGatewaysGatewayIDConnectionsOKBody;
using Locations = client::locations::GetLocationsOKBody;

const std::string kList = "validation failure list:\n";
// Starts with a space because it is appended right after "in body". The raw literal keeps the
// backslashes as the message prints them.
const std::string kLink =
    R"( should match '^http(s)?:\/\/([^\/?#]*)([^?#]*)(\?([^#]*))?(#(.*))?$')";

// Members come out in alphabetical order whatever their order in the input, and absent ones are
// left out. A number that is present but zero is kept, as in "total_count":0 and "limit":0, so
// presence must be tracked apart from the value. A gateway item always gains a created_at, the
// zero date when the input gave none.
TEST(ListBodies, JSON) {
  struct Case {
    const char* name;
    Codec codec;
    std::string input;
    // The exact text expected; a failed decoding is the text starting with "error: ".
    std::string output;
  };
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
  for (const auto& c : cases) EXPECT_EQ(c.codec(c.input), c.output) << c.name;
}

// The bounds are inclusive: limit runs from 1 to 100 and total_count starts at 0, and both are
// checked only when given, which is why "{}" passes for gateways. The connections and locations
// lists are required and null counts as missing, yet an empty list is accepted. Null items are
// skipped but still counted, so the bad gateway after {} and null is reported at index 2.
TEST(ListBodies, Validate) {
  struct Case {
    const char* name;
    Codec check;
    std::string input;
    // Either "ok" or the full error text with its headings, so an extra failure breaks a row as
    // surely as a missing one.
    std::string result;
  };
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
  T record;
  // The type name heads the field path in error texts, as in GetTransitGatewaysOKBody.limit.
  // Callers must pass the name that the record's own unmarshalling uses, or rows that end in an
  // error stop matching.
  if (auto err = models::decode::Document(input, type, record)) return "error: " + err->Text();
  return record.MarshalBinary();
}

// Pages are read item by item where they are plain, and whole otherwise:
// either way to the same result or error text as a whole reading.
TEST(ListBodies, ItemByItemAsWhole) {
  // Opens and then closes the given number of arrays: nested(2) is "[[]]".
  const auto nested = [](int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
  };
  // The levels of an item's member inside a page: the page, the list, the item.
  const int deepest = sdk::json::kMaxDepth - 3;
  struct Case {
    const char* name;
    std::string input;
    // The answer expected from ReadItemByItem. False covers broken text, values that do not
    // decode, too deep a nesting and also a list member given twice.
    bool item_by_item;
    bool left = false;  // left in the text by the listing: the last page's items
  };
  // The first row hides brackets, braces and escaped quotes inside strings, where a scan that
  // ignored string bounds would end an item or the list too early. It also has a next link, so the
  // listing reads its items at once. Pages with a list under the exact name and no next link
  // expect their items to be left.
  const std::vector<Case> cases = {
      {"plain page, brackets and quotes inside strings",
       R"({"limit":2,"transit_gateways":[{"name":"a]\"}{[,","id":"\\"},null,)"
       R"({"name":"caf\u00e9","resource_group":{"id":"g"}},{"crn":"x\\\"]"}],)"
       R"("next":{"href":"https://h/x"}})",
       true},
      {"blanks everywhere", " {\n \"transit_gateways\" :\t[ {} ,\r\n null ] } ", true, true},
      {"empty list", R"({"transit_gateways":[ ]})", true, true},
      {"no list", R"({"limit":1})", true},
      {"null list", R"({"transit_gateways":null})", true},
      {"list under another case only", R"({"Transit_Gateways":[{"name":"a"}]})", true},
      {"exact name beside another case",
       R"({"TRANSIT_GATEWAYS":[{"name":"x"}],"transit_gateways":[{"name":"a"}]})", true, true},
      {"list nested deepest", R"({"transit_gateways":[{"x":)" + nested(deepest) + "}]}", true,
       true},
      {"list nested too deep", R"({"transit_gateways":[{"x":)" + nested(deepest + 1) + "}]}",
       false},
      {"list twice", R"({"transit_gateways":[{"name":"a"}],"transit_gateways":[{"name":"b"}]})",
       false},
      {"null, then a list", R"({"transit_gateways":null,"transit_gateways":[{"name":"b"}]})",
       false},
      {"item of the wrong type", R"({"transit_gateways":[{},{"name":1}]})", false},
      {"item not a record", R"({"transit_gateways":[{},1]})", false},
      {"item with a bad date", R"({"transit_gateways":[{"created_at":"yesterday"}]})", false},
      {"error before the list wins", R"({"limit":"x","transit_gateways":[{"name":1}]})", false},
      {"items without a comma", R"({"transit_gateways":[{}{}]})", false},
      {"comma after the last item", R"({"transit_gateways":[{},]})", false},
      {"comma before the first item", R"({"transit_gateways":[,{}]})", false},
      {"list closed by a brace", R"({"transit_gateways":[{}},"a":1]})", false},
      {"list not closed", R"({"transit_gateways":[{})", false},
      {"string not closed", R"({"transit_gateways":[{"name":"a]}]})", false},
      {"syntax error after the list", R"({"transit_gateways":[{}],})", false},
      {"invalid UTF-8 in an item", "{\"transit_gateways\":[{\"name\":\"a\xff\"}]}", false},
  };
  using Gateways = client::gateway::GetTransitGatewaysOKBody;
  for (const auto& c : cases) {
    // The reference for the three readings below, whether it holds a page or an error text.
    const std::string whole = Whole<Gateways>(c.input, "GetTransitGatewaysOKBody");
    EXPECT_EQ(Rewrite<Gateways>(c.input), whole) << c.name;
    Gateways record;
    const bool item_by_item =
        models::decode::ReadItemByItem(c.input, "GetTransitGatewaysOKBody", "transit_gateways",
                                       &Gateways::TransitGateways, record);
    EXPECT_EQ(item_by_item, c.item_by_item) << c.name;
    // After a false answer the record is not looked at; only a true one promises a complete page.
    if (item_by_item) {
      EXPECT_EQ(record.MarshalBinary(), whole) << c.name;
    }

    // As the listing reads it: items left in the text and read afterwards.
    client::gateway::ListedGatewaysPage listed;
    // A failure must carry the same text as the whole reading, once the prefix that Whole adds is
    // put in front. There is then no page to check, so the row ends here.
    if (auto err = listed.UnmarshalBinary(c.input)) {
      EXPECT_EQ("error: " + err->Text(), whole) << c.name;
      continue;
    }
    // The size measures text, not items: the empty list "[ ]" is expected to be left as well.
    EXPECT_EQ(listed.Left.size != 0, c.left) << c.name;
    if (listed.Left.size != 0) {
      // Left describes a stretch of c.input, so the reader is given the same text the page was
      // unmarshalled from.
      auto read = models::decode::ReadLeftItems<models::Gateway>(c.input, listed.Left);
      std::optional<models::Gateway> item;
      while (read(item)) listed.Body.TransitGateways->push_back(item);
      // Appending needs the page's list to be present, and the counts agree only if it started out
      // empty. For [ {} , null ] that makes two, the null being pushed as an empty optional.
      EXPECT_EQ(listed.Body.TransitGateways->size(), listed.Left.count) << c.name;
    }
    // This also catches a listing that accepts what the whole reading refuses, since no page
    // encodes to an "error: " text.
    EXPECT_EQ(listed.Body.MarshalBinary(), whole) << c.name;
  }

  // The other list pages take the same way.
  const std::string connections = R"({"connections":[{"id":"c"},null],"limit":2})";
  // The null item checks that the item reader keeps its place in the list here too.
  Connections connection_page;
  EXPECT_TRUE(
      models::decode::ReadItemByItem(connections, "GetTransitGatewaysGatewayIDConnectionsOKBody",
                                     "connections", &Connections::Connections, connection_page));
  EXPECT_EQ(connection_page.MarshalBinary(),
            Whole<Connections>(connections, "GetTransitGatewaysGatewayIDConnectionsOKBody"));
  const std::string locations = R"({"locations":[{"name":"l"},{"name":"m"}]})";
  Locations location_page;
  EXPECT_TRUE(models::decode::ReadItemByItem(locations, "GetLocationsOKBody", "locations",
                                             &Locations::Locations, location_page));
  EXPECT_EQ(location_page.MarshalBinary(), Whole<Locations>(locations, "GetLocationsOKBody"));
}

}  // namespace
