#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/connection/list_body.h"
#include "client/gateway/list_body.h"
#include "client/locations/list_body.h"
#include "tests/support/record_codec.h"

namespace {

using testing_support::Check;
using testing_support::Codec;
using testing_support::Rewrite;
using Gateways = client::gateway::GetTransitGatewaysOKBody;
using Connections = client::connection::GetTransitGatewaysGatewayIDConnectionsOKBody;
using Locations = client::locations::GetLocationsOKBody;

const std::string kList = "validation failure list:\n";
const std::string kLink =
    R"( should match '^http(s)?:\/\/([^\/?#]*)([^?#]*)(\?([^#]*))?(#(.*))?$')";

TEST(ListBodies, JSON) {
  struct Case {
    const char* name;
    Codec codec;
    std::string input;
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

TEST(ListBodies, Validate) {
  struct Case {
    const char* name;
    Codec check;
    std::string input;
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

}  // namespace
