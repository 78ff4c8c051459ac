/*
 * Tests the model records and their date-time type mostly as text in, text out. Record rows go
 * through Rewrite, which decodes and encodes again, or Check, which decodes and validates; both
 * give one string that is compared with the expected one. A few tests hold a record directly
 * instead, to see what a failed read leaves behind, how an error payload prints, and how a
 * validation error is built up from its parts.
 */
#include "models/models.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/record_codec.h"

namespace {

using models::DateTime;
using testing_support::Check;
using testing_support::Codec;
using testing_support::Rewrite;

// The written form has exactly three fraction digits, cut and not rounded: .9999 becomes .999, and
// .5 becomes .500. A missing zone reads as UTC, and a zero offset is written as Z, while other
// offsets are kept. An empty text is accepted as the Unix epoch, which differs from the year 1 of
// a default DateTime.
TEST(DateTime, ReadsAndWrites) {
  struct Case {
    const char* input;
    const char* written;  // nullptr: the input is refused
  };
  // The refused rows mark the edges of the grammar: a dot needs digits after it, an offset needs
  // its colon, seconds are required, and T and Z must be upper case with nothing following.
  // Calendar rules count too: 2024-02-29 passes as a leap day and 2023-02-29 does not.
  const std::vector<Case> cases = {
      {"2020-01-02T03:04:05.000Z", "2020-01-02T03:04:05.000Z"},
      {"2020-01-02T03:04:05Z", "2020-01-02T03:04:05.000Z"},
      {"2020-01-02T03:04:05.123456789Z", "2020-01-02T03:04:05.123Z"},
      {"2020-01-02T03:04:05.9999Z", "2020-01-02T03:04:05.999Z"},
      {"2020-01-02T03:04:05.5", "2020-01-02T03:04:05.500Z"},
      {"2020-01-02T03:04:05", "2020-01-02T03:04:05.000Z"},
      {"2020-01-02T03:04:05+02:00", "2020-01-02T03:04:05.000+02:00"},
      {"2020-01-02T03:04:05.250-05:30", "2020-01-02T03:04:05.250-05:30"},
      {"2020-01-02T03:04:05+00:00", "2020-01-02T03:04:05.000Z"},
      {"2024-02-29T23:59:59Z", "2024-02-29T23:59:59.000Z"},
      {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00.000Z"},
      {"1969-12-31T23:59:59.001Z", "1969-12-31T23:59:59.001Z"},
      {"", "1970-01-01T00:00:00.000Z"},
      {"2023-02-29T00:00:00Z", nullptr},
      {"2020-13-01T00:00:00Z", nullptr},
      {"2020-01-02 03:04:05Z", nullptr},
      {"2020-01-02T03:04Z", nullptr},
      {"2020-01-02", nullptr},
      {"2020-01-02T24:00:00Z", nullptr},
      {"2020-01-02T03:04:05.Z", nullptr},
      {"2020-01-02T03:04:05+0200", nullptr},
      {"2020-01-02T03:04:05z", nullptr},
      {"2020-01-02T03:04:05Z trailing", nullptr},
      {"yesterday", nullptr},
  };
  for (const auto& c : cases) {
    auto parsed = DateTime::Parse(c.input);
    // Handled first because a null pointer must not reach the string comparison below.
    if (c.written == nullptr) {
      EXPECT_FALSE(parsed.ok()) << c.input;
      continue;
    }
    // Leaves the test at once, since a failed parse has no value worth comparing.
    ASSERT_TRUE(parsed.ok()) << c.input << ": " << sdk::errors::TextOf(parsed.err);
    EXPECT_EQ(parsed.value.String(), c.written) << c.input;
  }
}

// The default value means "not set" and prints as year 1. The Unix epoch is an ordinary date, so
// IsZero must tell the two apart.
TEST(DateTime, ZeroAndInstants) {
  EXPECT_EQ(DateTime().String(), "0001-01-01T00:00:00.000Z");
  EXPECT_TRUE(DateTime().IsZero());
  EXPECT_FALSE(DateTime::FromUnix(0).IsZero());
  // The same instant in another zone is written in that zone.
  const auto t = DateTime::Parse("2020-01-02T05:04:05+02:00").value;
  // 05:04:05 two hours east of UTC is 03:04:05Z. Seconds are compared because the two times carry
  // different offsets.
  EXPECT_EQ(t.UnixSeconds(), DateTime::Parse("2020-01-02T03:04:05Z").value.UnixSeconds());
  // Nanoseconds count forward from the second, also before 1970: -1 s plus 0.5 s is half a second
  // before the epoch.
  EXPECT_EQ(DateTime::FromUnix(-1, 500000000).String(), "1969-12-31T23:59:59.500Z");
}

// Input order does not matter: members are written alphabetically. Empty texts, a false flag and
// unknown members are dropped, but some members are written regardless: a gateway's created_at, a
// target's name and type, and the lists local_connection_locations and errors, which become null
// when absent. An empty list stays [], so it remains distinct from no list.
TEST(Records, JSONRoundTrips) {
  struct Case {
    const char* name;
    // Chosen per row, so one table can cover several record types.
    Codec codec;
    std::string input;
    std::string output;
  };
  const std::vector<Case> cases = {
      {"gateway with only a name", Rewrite<models::Gateway>, R"({"name":"gw","global":false})",
       R"({"created_at":"0001-01-01T00:00:00.000Z","name":"gw"})"},
      {"full gateway keeps member order", Rewrite<models::Gateway>,
       R"({"status":"available","resource_group":{"id":"rg","href":"https://h/rg"},"name":"n",)"
       R"("location":"qx-central","id":"i","global":true,"crn":"crn:v1","created_at":"2020-03-04T10:20:30Z"})",
       R"({"created_at":"2020-03-04T10:20:30.000Z","crn":"crn:v1","global":true,"id":"i",)"
       R"("location":"qx-central","name":"n","resource_group":{"href":"https://h/rg","id":"rg"},)"
       R"("status":"available"})"},
      {"empty resource group is written", Rewrite<models::Gateway>, R"({"resource_group":{}})",
       R"({"created_at":"0001-01-01T00:00:00.000Z","resource_group":{}})"},
      {"null members leave fields empty", Rewrite<models::Gateway>,
       R"({"name":null,"resource_group":null,"created_at":null,"global":null})",
       R"({"created_at":"0001-01-01T00:00:00.000Z"})"},
      {"empty date-time is the epoch", Rewrite<models::Gateway>, R"({"created_at":""})",
       R"({"created_at":"1970-01-01T00:00:00.000Z"})"},
      {"member names match ignoring case", Rewrite<models::Gateway>, R"({"NAME":"x","Id":"y"})",
       R"({"created_at":"0001-01-01T00:00:00.000Z","id":"y","name":"x"})"},
      {"html characters and separators escaped", Rewrite<models::Connection>,
       "{\"name\":\"<a&b>\u2028\u2029\"}", R"({"name":"\u003ca\u0026b\u003e\u2028\u2029"})"},
      {"unknown member dropped", Rewrite<models::Connection>,
       R"({"id":"c","extra":{"deep":[1,2]},"network_type":"vpc"})",
       R"({"id":"c","network_type":"vpc"})"},
      {"connection all members", Rewrite<models::Connection>,
       R"({"status":"s","network_type":"t","network_id":"n","name":"m","id":"i"})",
       R"({"id":"i","name":"m","network_id":"n","network_type":"t","status":"s"})"},
      {"null document is an empty record", Rewrite<models::Connection>, "null", "{}"},
      {"locations entry", Rewrite<models::Locations>, R"({"type":"mzr","name":"qx-central"})",
       R"({"name":"qx-central","type":"mzr"})"},
      {"location detail without list writes null", Rewrite<models::LocationDetail>,
       R"({"name":"qx-central"})", R"({"local_connection_locations":null,"name":"qx-central"})"},
      {"location detail keeps empty list and null items", Rewrite<models::LocationDetail>,
       R"({"local_connection_locations":[{"name":"a","type":"mzr"},null,{}]})",
       R"({"local_connection_locations":[{"name":"a","type":"mzr"},null,{}]})"},
      {"location detail empty list", Rewrite<models::LocationDetail>,
       R"({"local_connection_locations":[]})", R"({"local_connection_locations":[]})"},
      {"error payload without errors writes null", Rewrite<models::Tgerror>, R"({})",
       R"({"errors":null})"},
      {"error payload in order", Rewrite<models::Tgerror>,
       R"({"trace":"t-1","errors":[{"target":{"type":"field","name":"n"},"more_info":"https://m",)"
       R"("message":"m","code":"c"}]})",
       R"({"errors":[{"code":"c","message":"m","more_info":"https://m","target":{"name":"n",)"
       R"("type":"field"}}],"trace":"t-1"})"},
      {"target members always written", Rewrite<models::Tgerror>, R"({"errors":[{"target":{}}]})",
       R"({"errors":[{"target":{"name":"","type":""}}]})"},
      {"deeply nested unknown member ignored", Rewrite<models::Connection>,
       R"({"x":)" + std::string(500, '[') + std::string(500, ']') + R"(,"id":"i"})",
       R"({"id":"i"})"},
      {"invalid UTF-8 read as replacement", Rewrite<models::Connection>, "{\"name\":\"a\xff\"}",
       R"({"name":"a�"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.codec(c.input), c.output) << c.name;
}

// Broken syntax and values of a wrong type give different texts. The latter name the record and
// the path of the member, without a list index: a bad name in the first item's target is
// Tgerror.errors.target.name. When the document itself has the wrong type, the path is just the
// record's name.
TEST(Records, BadInputIsADecodingError) {
  struct Case {
    const char* name;
    Codec codec;
    std::string input;
    std::string error;  // the start of the error text
  };
  // The syntax rows stop after "invalid JSON: ", leaving the parser's detail open, while most type
  // errors are given in full.
  const std::vector<Case> cases = {
      {"HTML", Rewrite<models::Gateway>, "<html>502</html>", "error: invalid JSON: "},
      {"empty", Rewrite<models::Gateway>, "", "error: invalid JSON: "},
      {"truncated", Rewrite<models::Gateway>, R"({"name":"x")", "error: invalid JSON: "},
      {"array document", Rewrite<models::Tgerror>, "[]",
       "error: json: cannot unmarshal array into field Tgerror of type Tgerror"},
      {"number for a text", Rewrite<models::Gateway>, R"({"name":5})",
       "error: json: cannot unmarshal number into field Gateway.name of type string"},
      {"text for a bool", Rewrite<models::Gateway>, R"({"global":"true"})",
       "error: json: cannot unmarshal string into field Gateway.global of type bool"},
      {"number for a date-time", Rewrite<models::Gateway>, R"({"created_at":1})",
       "error: json: cannot unmarshal number into field Gateway.created_at of type date-time"},
      {"malformed date-time", Rewrite<models::Gateway>, R"({"created_at":"03/04/2020"})",
       "error: parsing time \"03/04/2020\""},
      {"nested record of the wrong type", Rewrite<models::Gateway>, R"({"resource_group":"rg"})",
       "error: json: cannot unmarshal string into field Gateway.resource_group of type "
       "GatewayResourceGroup"},
      {"errors not a list", Rewrite<models::Tgerror>, R"({"errors":{}})",
       "error: json: cannot unmarshal object into field Tgerror.errors"},
      {"item of the wrong type", Rewrite<models::Tgerror>, R"({"errors":[1]})",
       "error: json: cannot unmarshal number into field Tgerror.errors of type "
       "TgerrorErrorsItems0"},
      // Built, such a document would take some forty times its size.
      {"nested past the bound", Rewrite<models::Connection>,
       R"({"x":)" + std::string(100000, '[') + std::string(100000, ']') + R"(,"id":"i"})",
       "error: invalid JSON: nested deeper than 512 levels"},
      {"deep member of the wrong type", Rewrite<models::Tgerror>,
       R"({"errors":[{"target":{"name":[]}}]})",
       "error: json: cannot unmarshal array into field Tgerror.errors.target.name of type string"},
  };
  for (const auto& c : cases) {
    const std::string got = c.codec(c.input);
    // Cuts the result to the length of the expected start. A result shorter than that is kept
    // whole and so fails; the message shows the full text.
    EXPECT_EQ(got.substr(0, c.error.size()), c.error) << c.name << ": " << got;
  }
}

// Unmarshalling is all or nothing. A decoder writing straight into the receiver would leave the
// name "new" behind when it meets the number given for global.
TEST(Records, FailedUnmarshalLeavesTheReceiverUnchanged) {
  models::Gateway gw;
  gw.Name = "kept";
  gw.ResourceGroup = models::GatewayResourceGroup{"https://h", "rg"};
  // The encoded text serves as a snapshot of the record, so a change to any member it writes shows
  // up.
  const std::string before = gw.MarshalBinary();
  // The name is read before the bad member.
  EXPECT_NE(gw.UnmarshalBinary(R"({"name":"new","global":1})"), nullptr);
  EXPECT_EQ(gw.MarshalBinary(), before);

  // Success replaces the whole record, members absent from the input included.
  EXPECT_EQ(gw.UnmarshalBinary(R"({"id":"x"})"), nullptr);
  // The old name and resource group are gone and created_at is the zero date: nothing is merged
  // from the earlier contents.
  EXPECT_EQ(gw.MarshalBinary(), R"({"created_at":"0001-01-01T00:00:00.000Z","id":"x"})");

  std::optional<models::Gateway> absent;
  // An absent record encodes to no text at all, neither "null" nor "{}".
  EXPECT_EQ(models::MarshalBinary(absent), "");
}

// Each item prints a line for each member it has, in a fixed order, and the trace line always
// closes the text, even when empty. A target prints once it is present, whatever its texts. An
// item with nothing to print, {} or null, still yields one line break, so two of them give "\n\n"
// before the trace.
TEST(Tgerror, Text) {
  struct Case {
    const char* name;
    std::string input;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"code, message, trace",
       R"({"errors":[{"code":"not_found","message":"Gateway not found"}],"trace":"abc-123"})",
       "Error code: not_found\nError message: Gateway not found\nTrace ID: abc-123\n"},
      {"every line",
       R"({"errors":[{"code":"c","message":"m","more_info":"https://x","target":{"name":"name","type":"field"}}],"trace":"t"})",
       "Error code: c\nError message: m\nError target name: name, type: field\n"
       "For more details, refer to: https://x\nTrace ID: t\n"},
      {"target with empty texts still shown", R"({"errors":[{"target":{}}]})",
       "Error target name: , type: \nTrace ID: \n"},
      {"two items", R"({"errors":[{"code":"a"},{"message":"b"}],"trace":"t"})",
       "Error code: a\nError message: b\nTrace ID: t\n"},
      {"empty item and null item", R"({"errors":[{},null]})", "\n\nTrace ID: \n"},
      {"empty payload", "{}", "Trace ID: \n"},
      {"null payload", "null", "Trace ID: \n"},
  };
  for (const auto& c : cases) {
    models::Tgerror e;
    // A null document must be accepted here too; it reads as an empty payload.
    ASSERT_EQ(e.UnmarshalBinary(c.input), nullptr) << c.name;
    EXPECT_EQ(e.Text(), c.text) << c.name;
    // The payload is itself an error value.
    sdk::errors::Err as_error = std::make_shared<models::Tgerror>(e);
    // Code that holds only the general error handle must see the same text as code that holds the
    // payload.
    EXPECT_EQ(sdk::errors::TextOf(as_error), c.text) << c.name;
  }
}

// Covers patterns, listed values and required members, down through nested records. Listed values
// are matched by case, so "MZR" fails where "mzr" passes. An empty errors list is enough to
// satisfy the requirement, but an absent or null one is not.
TEST(Records, Validate) {
  struct Case {
    const char* name;
    Codec check;
    std::string input;
    std::string result;
  };
  // Each enclosing record adds its own heading, so a bad target inside an item of a payload prints
  // three.
  const std::string kList = "validation failure list:\n";
  // A list check ends at its first bad item, but the record's other members are still checked:
  // with item types x and y and an own type z, only x and z are reported. Items of these lists are
  // named without list or index, as in "code in body", whereas a nested record prefixes its member
  // name, as in resource_group.href and target.name.
  const std::vector<Case> cases = {
      {"gateway ok", Check<models::Gateway>,
       R"({"created_at":"2020-01-01T00:00:00Z","resource_group":{"href":"https://h/x?y#z"}})",
       "ok"},
      {"gateway bad href", Check<models::Gateway>, R"({"resource_group":{"href":"ftp://h"}})",
       kList + kList +
           R"(resource_group.href in body should match '^http(s)?:\/\/([^\/?#]*)([^?#]*)(\?([^#]*))?(#(.*))?$')"},
      {"href must match from the start", Check<models::Gateway>,
       R"({"resource_group":{"href":"see https://h/a"}})",
       kList + kList +
           R"(resource_group.href in body should match '^http(s)?:\/\/([^\/?#]*)([^?#]*)(\?([^#]*))?(#(.*))?$')"},
      {"connection always valid", Check<models::Connection>, R"({"network_type":"anything"})",
       "ok"},
      {"locations type ok", Check<models::Locations>, R"({"type":"mzr"})", "ok"},
      {"locations type other", Check<models::Locations>, R"({"type":"MZR"})",
       kList + "type in body should be one of [mzr]"},
      {"detail: first bad item ends the list check", Check<models::LocationDetail>,
       R"({"local_connection_locations":[null,{"type":"x"},{"type":"y"}],"type":"z"})",
       kList + kList + "type in body should be one of [mzr]\ntype in body should be one of [mzr]"},
      {"error payload with empty list", Check<models::Tgerror>, R"({"errors":[]})", "ok"},
      {"error payload without errors", Check<models::Tgerror>, R"({"trace":"abc"})",
       kList + "errors in body is required"},
      {"error payload with null errors", Check<models::Tgerror>, R"({"errors":null})",
       kList + "errors in body is required"},
      {"bad trace", Check<models::Tgerror>, R"({"errors":[],"trace":"a b"})",
       kList + "trace in body should match '^[-0-9a-zA-Z_]+$'"},
      {"bad code", Check<models::Tgerror>, R"({"errors":[{"code":"Not_Found"}]})",
       kList + kList + "code in body should match '^[a-z]+(_[a-z]+)*$'"},
      {"good item", Check<models::Tgerror>,
       R"({"errors":[{"code":"not_found","more_info":"http://x","target":{"name":"n","type":"header"}}],"trace":"A-1_b"})",
       "ok"},
      {"target required and listed", Check<models::Tgerror>,
       R"({"errors":[{"target":{"type":"body"}},{"code":"X"}]})",
       kList + kList + kList +
           "target.name in body is required\ntarget.type in body should be one of [field "
           "parameter header]"},
      {"target type required", Check<models::TgerrorErrorsItems0>, R"({"target":{"name":"n"}})",
       kList + kList + "target.type in body is required"},
      {"item more_info", Check<models::TgerrorErrorsItems0>,
       R"({"more_info":"docs","code":"a_b_c"})",
       kList +
           R"(more_info in body should match '^http(s)?:\/\/([^\/?#]*)([^?#]*)(\?([^#]*))?(#(.*))?$')"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.check(c.input), c.result) << c.name;
}

// Dates are checked in their written form. This one is a single second past 9999-12-31T23:59:59Z
// and prints with a five-digit year, which the date-time format refuses.
TEST(Records, ValidateDateTimeOutOfRange) {
  models::Gateway gw;
  // Year 10000 has no four-digit form.
  gw.CreatedAt = DateTime::FromUnix(253402300800);
  auto err = gw.Validate(models::Formats::Default());
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Text(),
            "validation failure list:\ncreated_at in body must be of type date-time: "
            "\"10000-01-01T00:00:00.000Z\"");
  // Looks past the text to the structure: As gives the concrete error type, or null when the error
  // is of another kind.
  auto* composite = sdk::errors::As<models::CompositeError>(err);
  ASSERT_NE(composite, nullptr);
  // The bare heading; Text adds the colon, the line break and the failures.
  EXPECT_EQ(composite->Message(), "validation failure list");
  // Must stop the test on a mismatch, because the first failure is indexed right below.
  ASSERT_EQ(composite->Failures().size(), 1u);
  EXPECT_EQ(sdk::errors::As<models::ValidationError>(composite->Failures()[0])->Name(),
            "created_at");
  // Name and In are the two parts that the text joins as "created_at in body".
  EXPECT_EQ(sdk::errors::As<models::ValidationError>(composite->Failures()[0])->In(), "body");
}

}  // namespace
