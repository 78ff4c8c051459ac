/*
 * Runs the gateway, connection and location clients against a local fake HTTP server and checks
 * both directions of an operation. The first table looks at what reaches the server: method,
 * escaped path and query, JSON body. The second sets an answer, makes the call and sorts the
 * outcome into a success or one of four kinds of error, which depend on status, body and
 * operation. Both tables hold their calls as functions that take a Service, so a new server and
 * new clients can be made for each row.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "client/api_client.h"
#include "client/connection/connection.h"
#include "client/gateway/gateway.h"
#include "client/locations/locations.h"
#include "models/decode.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/sandbox.h"
#include "tests/support/test_context.h"

namespace {

using testing_support::EnvOverride;
using testing_support::FakeHttpServer;
using testing_support::TestContext;

// The three operation clients against one fake service.
struct Service {
  // As the first member it is constructed before the server and the clients and destroyed after
  // them. A proxy or timeout set on the machine could otherwise divert the calls to the local
  // server or cut them short.
  EnvOverride env{{{"HTTP_PROXY", std::nullopt},
                   {"http_proxy", std::nullopt},
                   {"NIMBO_HTTP_TIMEOUT", std::nullopt},
                   {"HALVEX_HTTP_TIMEOUT", std::nullopt}}};
  // The order of the members matters: the initialisers of the three clients use both server and
  // context, and members are initialised in the order of their declaration.
  FakeHttpServer server;
  TestContext context{nlohmann::json{{"IAMToken", "Bearer t"}}};
  // The base ends in /v1, which is why the expected targets start with it although no call
  // mentions it.
  std::unique_ptr<client::gateway::GatewayClient> gateways =
      client::gateway::NewClient(context.context(), nullptr, server.url() + "/v1");
  std::unique_ptr<client::connection::ConnectionClient> connections =
      client::connection::NewClient(context.context(), nullptr, server.url() + "/v1");
  std::unique_ptr<client::locations::LocationsClient> locations =
      client::locations::NewClient(context.context(), nullptr, server.url() + "/v1");

  // Sets the reply for the calls that follow, so it must come before them. The request test does
  // without it, since it looks only at what was sent.
  void Answer(int status, std::string body, std::string type = "application/json") {
    // The values are captured as copies because the handler runs after Answer has returned.
    server.Handle([status, body, type](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      // With an empty body no content is set, and type is then not used either.
      if (!body.empty()) res.set_content(body, type);
    });
  }
};

// One call of an operation; the error it gave and a short account of its
// result (the fields a case looks at).
using Call = std::function<std::pair<sdk::errors::Err, std::string>(Service&)>;

// For calls whose result has nothing to look at. The empty account is what a success row such as
// delete 204 compares with its empty text.
template <class R>
std::pair<sdk::errors::Err, std::string> Without(const sdk::errors::Result<R>& result) {
  return {result.err, ""};
}

TEST(Operations, RequestsCarryTheirPathsQueriesAndBodies) {
  struct Case {
    std::string name;
    Call call;
    std::string method;
    // Path and query as they were sent, still escaped, so a row can tell %2F from a slash.
    std::string target;
    std::string body;
  };
  // A limit that is set goes out even when it is 0, while an empty start is left out as if it were
  // unset. Designated initialisers must follow the order in which the fields are declared, which
  // is why Body stands before the ids.
  const Case cases[] = {
      {"list with limit 0",
       [](Service& s) { return Without(s.gateways->GetTransitGateways({.Limit = 0})); }, "GET",
       "/v1/transit_gateways?limit=0", ""},
      {"list with limit and start",
       [](Service& s) {
         // The space becomes + and the ampersand %26. A bare ampersand would end the value of
         // start and begin another parameter.
         return Without(s.gateways->GetTransitGateways({.Limit = 50, .Start = "a b&c"}));
       },
       "GET", "/v1/transit_gateways?limit=50&start=a+b%26c", ""},
      {"list with empty start",
       [](Service& s) { return Without(s.gateways->GetTransitGateways({.Start = ""})); }, "GET",
       "/v1/transit_gateways", ""},
      {"read gateway",
       [](Service& s) { return Without(s.gateways->GetTransitGatewaysID({.ID = "g-1"})); }, "GET",
       "/v1/transit_gateways/g-1", ""},
      {"create gateway",
       [](Service& s) {
         return Without(s.gateways->PostTransitGateways(
             {.Body = {.Global = false,
                       .Location = "qx-central",
                       .Name = "<n&>",
                       .ResourceGroup =
                           client::gateway::PostTransitGatewaysParamsBodyResourceGroup{}}}));
       },
       "POST", "/v1/transit_gateways",
       R"({"global":false,"location":"qx-central","name":"\u003cn\u0026\u003e","resource_group":{}})"},
      {"create gateway in a resource group",
       [](Service& s) {
         // Global and Location are not set here, and neither appears in the body.
         return Without(s.gateways->PostTransitGateways(
             {.Body = {.Name = "n",
                       .ResourceGroup = client::gateway::PostTransitGatewaysParamsBodyResourceGroup{
                           .ID = "rg"}}}));
       },
       "POST", "/v1/transit_gateways", R"({"name":"n","resource_group":{"id":"rg"}})"},
      {"rename gateway",
       [](Service& s) {
         return Without(s.gateways->PatchTransitGatewaysID({.Body = {.Name = "x"}, .ID = "g"}));
       },
       "PATCH", "/v1/transit_gateways/g", R"({"name":"x"})"},
      {"make gateway local",
       [](Service& s) {
         // A patch names the members to change, so a false that was set must stay distinct from an
         // unset one. The name was not set and is missing from the body.
         return Without(s.gateways->PatchTransitGatewaysID({.Body = {.Global = false}, .ID = "g"}));
       },
       "PATCH", "/v1/transit_gateways/g", R"({"global":false})"},
      {"delete gateway",
       [](Service& s) { return Without(s.gateways->DeleteTransitGatewaysID({.ID = "g"})); },
       "DELETE", "/v1/transit_gateways/g", ""},
      {"list connections",
       [](Service& s) {
         return Without(s.connections->GetTransitGatewaysGatewayIDConnections({.GatewayID = "G"}));
       },
       "GET", "/v1/transit_gateways/G/connections", ""},
      {"list connections from a page",
       [](Service& s) {
         return Without(s.connections->GetTransitGatewaysGatewayIDConnections(
             {.GatewayID = "G", .Limit = 2, .Start = "tok"}));
       },
       "GET", "/v1/transit_gateways/G/connections?limit=2&start=tok", ""},
      {"read connection",
       [](Service& s) {
         return Without(s.connections->GetTransitGatewaysGatewayIDConnectionsID(
             {.GatewayID = "G", .ID = "C"}));
       },
       "GET", "/v1/transit_gateways/G/connections/C", ""},
      {"create connection without network id",
       [](Service& s) {
         // With NetworkID unset the body has no network_id at all, rather than an empty or null
         // one.
         return Without(s.connections->PostTransitGatewaysGatewayIDConnections(
             {.Body = {.Name = "n", .NetworkType = "classic"}, .GatewayID = "G"}));
       },
       "POST", "/v1/transit_gateways/G/connections", R"({"name":"n","network_type":"classic"})"},
      {"create connection",
       [](Service& s) {
         return Without(s.connections->PostTransitGatewaysGatewayIDConnections(
             {.Body = {.Name = "n", .NetworkID = "crn:v", .NetworkType = "vpc"},
              .GatewayID = "G"}));
       },
       "POST", "/v1/transit_gateways/G/connections",
       R"({"name":"n","network_id":"crn:v","network_type":"vpc"})"},
      {"rename connection",
       [](Service& s) {
         return Without(s.connections->PatchTransitGatewaysGatewayIDConnectionsID(
             {.Body = {.Name = "m"}, .GatewayID = "G", .ID = "C"}));
       },
       "PATCH", "/v1/transit_gateways/G/connections/C", R"({"name":"m"})"},
      {"delete connection",
       [](Service& s) {
         // The slash in the gateway id is escaped to %2F. Left as it is, it would split the path
         // into one segment more and address something else.
         return Without(s.connections->DeleteTransitGatewaysGatewayIDConnectionsID(
             {.GatewayID = "G/1", .ID = "C"}));
       },
       "DELETE", "/v1/transit_gateways/G%2F1/connections/C", ""},
      {"list locations",
       [](Service& s) { return Without(s.locations->GetLocations({.Start = ""})); }, "GET",
       "/v1/locations", ""},
      {"list locations from a page",
       [](Service& s) { return Without(s.locations->GetLocations({.Limit = 1, .Start = "t"})); },
       "GET", "/v1/locations?limit=1&start=t", ""},
      {"read location",
       [](Service& s) { return Without(s.locations->GetLocationsName({.Name = "qx-central"})); },
       "GET", "/v1/locations/qx-central", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new Service for each row, so the server's list of requests starts empty and holds just
    // this row's.
    Service service;
    // The outcome is dropped: no answer was set, and only the request is examined.
    c.call(service);
    auto seen = service.server.requests();
    // Exactly one request also rules out a repeated one, and the assertion protects the index 0
    // below.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, c.method);
    EXPECT_EQ(seen[0].target, c.target);
    EXPECT_EQ(seen[0].body, c.body);
    // Expected on reads and deletes too, though they have no body.
    EXPECT_EQ(seen[0].Header("Content-Type"), "application/json");
  }
}

// The outcomes the answer test tells apart. kTyped is an error type that belongs to one operation
// and status, kTgerror a service error record without such a type, kServerError an error that
// quotes status and raw body, and kDecode a body that could not be read.
enum class Kind { kOk, kTyped, kTgerror, kServerError, kDecode };

// Names make a mismatch readable in the test output. The switch has no default, so a compiler can
// warn when an enumerator is added without a name; the return after it serves values outside the
// enumeration.
const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kOk:
      return "success";
    case Kind::kTyped:
      return "typed error";
    case Kind::kTgerror:
      return "service error record";
    case Kind::kServerError:
      return "ServerError";
    case Kind::kDecode:
      return "decoding error";
  }
  return "?";
}

const char* const kNotFound =
    R"({"errors":[{"code":"not_found","message":"Gateway not found"}],"trace":"abc-123"})";
// What kNotFound turns into: code, message and trace id, each on a line of its own. Typed errors
// and plain records give the same text, so their rows share it.
const char* const kNotFoundText =
    "Error code: not_found\nError message: Gateway not found\nTrace ID: abc-123\n";
// A body that is not JSON. For a gateway read it leads to a decoding error under 404, a status
// with a type of its own, and to a ServerError under 502, which has none.
const char* const kHTML = "<html><body>Bad Gateway</body></html>";

// The account is the name and the date with a bar between them. It is built even when the call
// failed, from whatever the payload then holds, but the test looks at it for successes only. An
// empty success body gives an empty name and the zero date.
Call ReadGateway() {
  return [](Service& s) {
    auto r = s.gateways->GetTransitGatewaysID({.ID = "g"});
    return std::make_pair(r.err, r.value.Payload.Name + "|" + r.value.Payload.CreatedAt.String());
  };
}
Call DeleteGateway() {
  return [](Service& s) { return Without(s.gateways->DeleteTransitGatewaysID({.ID = "g"})); };
}
// The account is the number of items and the next link. A missing list counts as 0 and a null item
// counts as one, so a page with one gateway, one null and no link gives "2|no next".
Call ListGateways() {
  return [](Service& s) {
    auto r = s.gateways->GetTransitGateways({});
    const auto& body = r.value.Payload;
    std::string account = std::to_string(body.TransitGateways ? body.TransitGateways->size() : 0);
    // A link without an href shows as "next=" with nothing after it, which keeps it apart from a
    // page that has no link.
    account += body.Next ? "|next=" + body.Next->Href.value_or("") : "|no next";
    return std::make_pair(r.err, account);
  };
}
Call CreateGateway() {
  return [](Service& s) {
    auto r = s.gateways->PostTransitGateways({.Body = {.Name = "n"}});
    return std::make_pair(r.err, r.value.Payload.Name);
  };
}
Call UpdateGateway() {
  return [](Service& s) {
    return Without(s.gateways->PatchTransitGatewaysID({.Body = {.Name = "n"}, .ID = "g"}));
  };
}
// No Body is given, so the request carries a default one; these rows are about how the answer is
// handled.
Call CreateConnection() {
  return [](Service& s) {
    auto r = s.connections->PostTransitGatewaysGatewayIDConnections({.GatewayID = "G"});
    return std::make_pair(r.err, r.value.Payload.NetworkType);
  };
}
Call UpdateConnection() {
  return [](Service& s) {
    return Without(
        s.connections->PatchTransitGatewaysGatewayIDConnectionsID({.GatewayID = "G", .ID = "C"}));
  };
}
Call DeleteConnection() {
  return [](Service& s) {
    return Without(
        s.connections->DeleteTransitGatewaysGatewayIDConnectionsID({.GatewayID = "G", .ID = "C"}));
  };
}
Call ListConnections() {
  return [](Service& s) {
    auto r = s.connections->GetTransitGatewaysGatewayIDConnections({.GatewayID = "G"});
    const auto& list = r.value.Payload.Connections;
    // Item 0 is dereferenced, so a row's list must be absent or begin with a record, not be empty
    // or start with null.
    return std::make_pair(r.err, list ? (*list)[0]->Name : std::string("none"));
  };
}
// The account is the name and the number of local locations, so two of them give "qx-central|2".
Call ReadLocation() {
  return [](Service& s) {
    auto r = s.locations->GetLocationsName({.Name = "qx-central"});
    const auto& local = r.value.Payload.LocalConnectionLocations;
    return std::make_pair(r.err,
                          r.value.Payload.Name + "|" + std::to_string(local ? local->size() : 0));
  };
}
Call ListLocations() {
  return [](Service& s) {
    auto r = s.locations->GetLocations({});
    const auto& list = r.value.Payload.Locations;
    // TotalCount is optional, and "no total" keeps an absent one apart from a total of 0.
    return std::make_pair(
        r.err, std::to_string(list ? list->size() : 0) + "|" +
                   (r.value.Payload.TotalCount ? std::to_string(*r.value.Payload.TotalCount)
                                               : "no total"));
  };
}

// Turns an error type into a value that a table can hold, so the rows of one array can ask for
// different types. The type is fixed here and the error is passed in later.
template <class T>
std::function<bool(const sdk::errors::Err&)> IsA() {
  return [](const sdk::errors::Err& err) { return sdk::errors::Is<T>(err); };
}

TEST(Operations, AnswersAreDecodedByStatus) {
  struct Case {
    std::string name;
    Call call;
    int status;
    std::string body;
    std::string content_type;
    Kind kind;
    // When a typed error has an empty body or an empty list of errors, there is no record to show
    // and the expected text falls back to status and raw body.
    std::string text;  // the error's text, or the account of the result
    // Set in the rows that expect kTyped and null in the others, so it has to be tested before it
    // is called.
    std::function<bool(const sdk::errors::Err&)> typed = nullptr;
  };
  // A page of 5000 items under a limit of 100. The row expects 5000 back, so the limit is not held
  // against the number of items when an answer is decoded. Calling the function at once lets the
  // finished string be const.
  const std::string many = [] {
    std::string body = R"({"limit":100,"transit_gateways":[)";
    for (int i = 0; i < 5000; ++i) body += std::string(i ? "," : "") + R"({"name":"g"})";
    return body + "]}";
  }();
  // A hundred thousand brackets opened and then closed, enough to exhaust the stack of a reader
  // that recurses without a bound. The row expects an ordinary decoding error.
  const std::string deep =
      R"({"name":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  // The status decides first. One that the operation has a type for gives that type, even with an
  // empty body. For others the body is tried as a service error record: a list of errors with one
  // item will do, even an empty item, while null, an array, {} and an empty list end as a
  // ServerError. One status can differ by operation: 409 is typed for a gateway update and a plain
  // record for a connection update. Success is as strict: create wants 201 and delete 204, and
  // both treat 200 as an error.
  const Case cases[] = {
      {"gateway", ReadGateway(), 200,
       R"({"name":"gw","created_at":"2020-01-02T03:04:05Z","extra":[1]})", "application/json",
       Kind::kOk, "gw|2020-01-02T03:04:05.000Z"},
      {"empty success body", ReadGateway(), 200, "", "", Kind::kOk, "|0001-01-01T00:00:00.000Z"},
      {"success body not JSON", ReadGateway(), 200, "not json", "text/plain", Kind::kDecode, ""},
      {"success body of the wrong shape", ReadGateway(), 200, "[1,2]", "application/json",
       Kind::kDecode, ""},
      {"member of the wrong type", ReadGateway(), 200, R"({"global":"yes"})", "application/json",
       Kind::kDecode, ""},
      {"date-time in an unexpected form", ReadGateway(), 200, R"({"created_at":"yesterday"})",
       "application/json", Kind::kDecode, ""},
      {"deeply nested member", ReadGateway(), 200, deep, "application/json", Kind::kDecode, ""},
      {"known 404", ReadGateway(), 404, kNotFound, "application/json", Kind::kTyped, kNotFoundText,
       IsA<client::gateway::GetTransitGatewaysIDNotFound>()},
      {"known 404 with empty body", ReadGateway(), 404, "", "", Kind::kTyped,
       "Error response from server. Status code: 404; description: .",
       IsA<client::gateway::GetTransitGatewaysIDNotFound>()},
      {"known 404 with HTML", ReadGateway(), 404, kHTML, "text/html", Kind::kDecode, ""},
      {"known 500", ReadGateway(), 500, R"({"trace":"t"})", "application/json", Kind::kTyped,
       "Trace ID: t\n", IsA<client::gateway::GetTransitGatewaysIDInternalServerError>()},
      {"502 with HTML", ReadGateway(), 502, kHTML, "text/html", Kind::kServerError,
       std::string("Error response from server. Status code: 502; description: ") + kHTML + "."},
      {"403 with a JSON object", ReadGateway(), 403, kNotFound, "application/json", Kind::kTgerror,
       kNotFoundText},
      {"403 with JSON null", ReadGateway(), 403, "null", "application/json", Kind::kServerError,
       "Error response from server. Status code: 403; description: null."},
      {"403 with an empty list of errors", ReadGateway(), 403, R"({"errors":[]})",
       "application/json", Kind::kServerError,
       R"(Error response from server. Status code: 403; description: {"errors":[]}.)"},
      {"403 with empty items and a trace", ReadGateway(), 403, R"({"errors":[{}],"trace":"t"})",
       "application/json", Kind::kTgerror, "\nTrace ID: t\n"},
      {
          "418 with a JSON array",
          ReadGateway(),
          418,
          "[]",
          "application/json",
          Kind::kServerError,
          "Error response from server. Status code: 418; description: [].",
      },
      {"503 with an empty body", ReadGateway(), 503, "", "", Kind::kServerError,
       "Error response from server. Status code: 503; description: ."},
      {"400 is not known to a read", ReadGateway(), 400, "{}", "application/json",
       Kind::kServerError, "Error response from server. Status code: 400; description: {}."},
      {"delete 204 with a body", DeleteGateway(), 204, "not read", "text/plain", Kind::kOk, ""},
      {"delete 200 is not success", DeleteGateway(), 200, "{}", "application/json",
       Kind::kServerError, "Error response from server. Status code: 200; description: {}."},
      {"delete 500 with HTML", DeleteGateway(), 500, kHTML, "text/html", Kind::kServerError,
       std::string("Error response from server. Status code: 500; description: ") + kHTML + "."},
      {"delete 409", DeleteGateway(), 409, kNotFound, "application/json", Kind::kTyped,
       kNotFoundText, IsA<client::gateway::DeleteTransitGatewaysIDConflict>()},
      {"delete 400", DeleteGateway(), 400, kNotFound, "application/json", Kind::kTyped,
       kNotFoundText, IsA<client::gateway::DeleteTransitGatewaysIDBadRequest>()},
      {"update 409", UpdateGateway(), 409, "", "", Kind::kTyped,
       "Error response from server. Status code: 409; description: .",
       IsA<client::gateway::PatchTransitGatewaysIDConflict>()},
      {"create 201", CreateGateway(), 201, R"({"name":"made"})", "application/json", Kind::kOk,
       "made"},
      {"create 200 is not success", CreateGateway(), 200, R"({"name":"made"})", "application/json",
       Kind::kServerError,
       R"(Error response from server. Status code: 200; description: {"name":"made"}.)"},
      {"known 500 with an empty list of errors", ReadGateway(), 500, R"({"errors":[]})",
       "application/json", Kind::kTyped,
       R"(Error response from server. Status code: 500; description: {"errors":[]}.)",
       IsA<client::gateway::GetTransitGatewaysIDInternalServerError>()},
      {"create 400", CreateGateway(), 400, kNotFound, "application/json", Kind::kTyped,
       kNotFoundText, IsA<client::gateway::PostTransitGatewaysBadRequest>()},
      {"create 409 is not known for gateways", CreateGateway(), 409, kNotFound, "application/json",
       Kind::kTgerror, kNotFoundText},
      {"list without next", ListGateways(), 200,
       R"({"limit":2,"transit_gateways":[{"name":"a"},null]})", "application/json", Kind::kOk,
       "2|no next"},
      {"list with next", ListGateways(), 200,
       R"({"limit":1,"next":{"href":"https://h/v1/transit_gateways?start=x"},"transit_gateways":[]})",
       "application/json", Kind::kOk, "0|next=https://h/v1/transit_gateways?start=x"},
      {"huge page", ListGateways(), 200, many, "application/json", Kind::kOk, "5000|no next"},
      {"limit beyond 64 bits", ListGateways(), 200, R"({"limit":1e30,"transit_gateways":[]})",
       "application/json", Kind::kDecode, ""},
      {"list of the wrong type", ListGateways(), 200, R"({"transit_gateways":"x"})",
       "application/json", Kind::kDecode, ""},
      {"list 404", ListGateways(), 404, kNotFound, "application/json", Kind::kTyped, kNotFoundText,
       IsA<client::gateway::GetTransitGatewaysNotFound>()},
      {"connection create 409", CreateConnection(), 409, kNotFound, "application/json",
       Kind::kTyped, kNotFoundText,
       IsA<client::connection::PostTransitGatewaysGatewayIDConnectionsConflict>()},
      {"connection create 201", CreateConnection(), 201, R"({"network_type":"vpc"})",
       "application/json", Kind::kOk, "vpc"},
      {"connection update 409 with HTML", UpdateConnection(), 409, kHTML, "text/html",
       Kind::kServerError,
       std::string("Error response from server. Status code: 409; description: ") + kHTML + "."},
      {"connection update 409 with JSON", UpdateConnection(), 409, kNotFound, "application/json",
       Kind::kTgerror, kNotFoundText},
      {"connection update 404", UpdateConnection(), 404, kNotFound, "application/json",
       Kind::kTyped, kNotFoundText,
       IsA<client::connection::PatchTransitGatewaysGatewayIDConnectionsIDNotFound>()},
      {"connection delete 400 with JSON", DeleteConnection(), 400, kNotFound, "application/json",
       Kind::kTgerror, kNotFoundText},
      {"connection delete 400 with text", DeleteConnection(), 400, "bad", "text/plain",
       Kind::kServerError, "Error response from server. Status code: 400; description: bad."},
      {"connection delete 404", DeleteConnection(), 404, kNotFound, "application/json",
       Kind::kTyped, kNotFoundText,
       IsA<client::connection::DeleteTransitGatewaysGatewayIDConnectionsIDNotFound>()},
      {"connection delete 204", DeleteConnection(), 204, "", "", Kind::kOk, ""},
      {"connection list", ListConnections(), 200,
       R"({"connections":[{"name":"c","unknown":1}],"limit":50})", "application/json", Kind::kOk,
       "c"},
      {"connection list 500", ListConnections(), 500, "", "", Kind::kTyped,
       "Error response from server. Status code: 500; description: .",
       IsA<client::connection::GetTransitGatewaysGatewayIDConnectionsInternalServerError>()},
      {"location", ReadLocation(), 200,
       R"({"name":"qx-central","local_connection_locations":[{"name":"a"},{"name":"b"}]})",
       "application/json", Kind::kOk, "qx-central|2"},
      {"location 404", ReadLocation(), 404, kNotFound, "application/json", Kind::kTyped,
       kNotFoundText, IsA<client::locations::GetLocationsNameNotFound>()},
      {"locations", ListLocations(), 200,
       R"({"locations":[{"name":"a","type":"mzr"}],"total_count":1})", "application/json",
       Kind::kOk, "1|1"},
      {"locations 500 with HTML", ListLocations(), 500, kHTML, "text/html", Kind::kDecode, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Service service;
    service.Answer(c.status, c.body, c.content_type);
    auto [err, account] = c.call(service);
    // Taken for successes as well, so that the message of a mismatch can print it.
    const std::string text = sdk::errors::TextOf(err);
    // Stays kOk when the call gave no error.
    Kind got = Kind::kOk;
    if (err) {
      // The row's own type is asked for first, so a match settles the kind before the more general
      // checks are tried.
      if (c.typed && c.typed(err)) {
        got = Kind::kTyped;
      } else if (sdk::errors::Is<client::ServerError>(err)) {
        got = Kind::kServerError;
      } else if (sdk::errors::Is<models::DecodeError>(err)) {
        got = Kind::kDecode;
      } else if (dynamic_cast<const models::Tgerror*>(err.get()) != nullptr) {
        got = Kind::kTgerror;
      } else {
        got = Kind::kTyped;  // a typed error of another operation or status: a fault
        // Needed because kTyped was just set: a row that expects a different typed error would
        // otherwise match by kind and could pass.
        ADD_FAILURE() << "unexpected error: " << text;
      }
    }
    // One side is a std::string, so the contents are compared and not two pointers.
    EXPECT_EQ(KindName(got), std::string(KindName(c.kind))) << text;
    // A success is judged by its account. An error is judged by its text when the row gives one;
    // the rows for decoding errors leave it empty and check the kind alone.
    if (c.kind == Kind::kOk) {
      EXPECT_EQ(account, c.text);
    } else if (!c.text.empty()) {
      EXPECT_EQ(text, c.text);
    }
  }
}

}  // namespace
