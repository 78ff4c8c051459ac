/*
 * Checks how four request body records are read from JSON, written back and validated. A table
 * feeds JSON through a decode-and-encode helper for each record type and compares the resulting
 * text, so member order, left-out members and escaping are pinned by string equality. Two further
 * tests use the gateway creation body directly: one decodes bad JSON over a filled record, the
 * other walks the nested error lists that Validate returns.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/connection/bodies.h"
#include "client/gateway/bodies.h"
#include "models/validation.h"

namespace {

// Decodes json into a fresh record and writes it again.
template <class Record>
std::function<std::string(const std::string&)> RoundTrip() {
  // A decode failure comes back as text starting with "error: ", so one string result covers both
  // outcomes. The record is built inside the lambda, so no member carries over from an earlier
  // case.
  return [](const std::string& json) {
    Record record;
    if (auto err = record.UnmarshalBinary(json)) return "error: " + sdk::errors::TextOf(err);
    return record.MarshalBinary();
  };
}

TEST(RequestBodies, JSONRoundTrips) {
  struct Case {
    std::string name;
    std::function<std::string(const std::string&)> round_trip;
    std::string in;
    std::string out;
  };
  using client::connection::PatchTransitGatewaysGatewayIDConnectionsIDBody;
  using client::connection::PostTransitGatewaysGatewayIDConnectionsBody;
  using client::gateway::PatchTransitGatewaysIDBody;
  using client::gateway::PostTransitGatewaysBody;
  // A false boolean and an absent one stay distinct: {"global":false,"name":""} keeps global but
  // drops name, while a null global is not written at all.
  const Case cases[] = {
      {"create, members reordered", RoundTrip<PostTransitGatewaysBody>(),
       R"({"resource_group":{"id":"x"},"name":"n","location":"l","global":true})",
       R"({"global":true,"location":"l","name":"n","resource_group":{"id":"x"}})"},
      {"create, false kept, empty left out", RoundTrip<PostTransitGatewaysBody>(),
       R"({"global":false,"name":"","resource_group":{}})",
       R"({"global":false,"resource_group":{}})"},
      {"create, nulls", RoundTrip<PostTransitGatewaysBody>(),
       R"({"global":null,"resource_group":null,"other":1})", "{}"},
      {"create, wrong type", RoundTrip<PostTransitGatewaysBody>(), R"({"global":"true"})", "error"},
      {"create, not JSON", RoundTrip<PostTransitGatewaysBody>(), "{", "error"},
      {"update", RoundTrip<PatchTransitGatewaysIDBody>(), R"({"name":"a<b","global":false})",
       R"({"global":false,"name":"a\u003cb"})"},
      {"update, empty", RoundTrip<PatchTransitGatewaysIDBody>(), "{}", "{}"},
      {"create connection", RoundTrip<PostTransitGatewaysGatewayIDConnectionsBody>(),
       R"({"network_type":"vpc","network_id":"","name":"n"})",
       R"({"name":"n","network_type":"vpc"})"},
      {"rename connection", RoundTrip<PatchTransitGatewaysGatewayIDConnectionsIDBody>(),
       R"({"name":"n","network_id":"dropped"})", R"({"name":"n"})"},
      {"rename connection, array", RoundTrip<PatchTransitGatewaysGatewayIDConnectionsIDBody>(),
       "[]", "error"},
  };
  for (const Case& c : cases) {
    std::string got = c.round_trip(c.in);
    if (c.out == "error") {
      // Searching backwards from position 0 can match only at the very start, so this is a prefix
      // test.
      EXPECT_EQ(got.rfind("error: ", 0), 0u) << c.name << ": " << got;
    } else {
      EXPECT_EQ(got, c.out) << c.name;
    }
  }
}

TEST(RequestBodies, AFailedDecodeLeavesTheRecordAsItWas) {
  client::gateway::PostTransitGatewaysBody body{.Global = true, .Name = "kept"};
  // The name stands before the bad global, so a decoder that filled the record member by member
  // would already have stored "new" when it failed on the 1.
  EXPECT_NE(body.UnmarshalBinary(R"({"name":"new","global":1})"), nullptr);
  EXPECT_EQ(body.Name, "kept");
  EXPECT_EQ(body.Global, true);
}

TEST(RequestBodies, ResourceGroupIDsMustBeUUIDs) {
  struct Case {
    std::optional<std::string> id;  // no resource group when absent
    bool valid;
  };
  // Hex digits pass in either case, and so does an empty id. The last entry has the same 32 digits
  // as the valid one with its hyphens misplaced, and the trailing space shows that the whole
  // string must match.
  const Case cases[] = {
      {std::nullopt, true},
      {"", true},
      {"0123abcd-4567-89ef-ABCD-0123456789ab", true},
      {"0123abcd-4567-89ef-ABCD-0123456789ab ", false},
      {"not-a-uuid", false},
      {"0123abcd45678-9ef-ABCD-0123456789ab", false},
  };
  for (const Case& c : cases) {
    client::gateway::PostTransitGatewaysBody body;
    if (c.id)
      body.ResourceGroup = client::gateway::PostTransitGatewaysParamsBodyResourceGroup{*c.id};
    sdk::errors::Err err = body.Validate(models::Formats::Default());
    EXPECT_EQ(err == nullptr, c.valid)
        << c.id.value_or("(none)") << ": " << sdk::errors::TextOf(err);
    // One bad id arrives wrapped twice: the body's list holds the resource group's list, which
    // holds the ValidationError with the full path.
    if (err) {
      const auto* list = sdk::errors::As<models::CompositeError>(err);
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->Message(), "validation failure list");
      ASSERT_EQ(list->Failures().size(), 1u);
      const auto* nested = sdk::errors::As<models::CompositeError>(list->Failures()[0]);
      ASSERT_NE(nested, nullptr);
      ASSERT_EQ(nested->Failures().size(), 1u);
      const auto* failure = sdk::errors::As<models::ValidationError>(nested->Failures()[0]);
      ASSERT_NE(failure, nullptr);
      EXPECT_EQ(failure->Name(), "body.resource_group.id");
      EXPECT_EQ(failure->In(), "body");
    }
  }
}

}  // namespace
