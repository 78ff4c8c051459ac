// The tg commands end to end: the built orbiq against a scripted transit
// gateway service on 127.0.0.1, with a logged-in configuration of its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <optional>

#include "tests/e2e/expected_help.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/process.h"
#include "tests/support/sandbox.h"
#include "tests/support/token.h"

namespace {

using testing_support::FakeHttpServer;
using testing_support::ProcessOptions;
using testing_support::ProcessResult;
using testing_support::RunOrbiq;
using testing_support::Sandbox;

// A logged-in public-cloud configuration for kim@example.com in account acme.
std::string LoggedInConfig() {
  const std::string token =
      testing_support::BearerTokenWithClaims(R"({"email":"kim@example.com","exp":4102444800})");
  // The token goes into the JSON text unescaped, so it must not contain a quote or a backslash.
  // The account name is what the progress lines print as "under account acme"; changing it here
  // means changing those expectations too.
  return R"({"IAMToken": ")" + token +
         R"(", "CloudType": "public", "Account": {"GUID": "a1", "Name": "acme", "Owner": ""}})";
}

// Paired with kGateway1Table: a change to a value here has to be made there and in the JSON
// outputs written out below. The href of the resource group appears only in JSON output; the table
// shows just its id.
const char* kGateway1 =
    R"({"created_at":"2020-03-04T10:20:30.000Z","crn":"crn:1","global":true,"id":"g1","location":"qx-central","name":"one","resource_group":{"href":"h","id":"rg1"},"status":"available"})";
// Covers the values that print specially. The date at the epoch becomes "-" in a table but stays
// as it is in JSON, global false is "no" in a table and is left out of JSON, and the absent
// resource group leaves an empty cell.
const char* kGateway2 =
    R"({"created_at":"1970-01-01T00:00:00.000Z","crn":"crn:2","global":false,"id":"g2","location":"qx-north","name":"two","status":"pending"})";
// Also the reply to the create request, whose body names other values ("n", "classic"). The
// expected output shows vpc1 and vpc, which proves that the command prints what the service
// answered and not what it was asked to send.
const char* kConnection1 =
    R"({"id":"c1","name":"vpc1","network_id":"crn:vpc","network_type":"vpc","status":"attached"})";
const char* kNotFound =
    R"({"errors":[{"code":"not_found","message":"Gateway not found","more_info":"https://m","target":{"name":"id","type":"parameter"}}],"trace":"t-1"})";

// How a command prints the kNotFound answer.
const std::string kNotFoundPrinted =
    "FAILED\n"
    "Error code: not_found\n"
    "Error message: Gateway not found\n"
    "Error target name: id, type: parameter\n"
    "For more details, refer to: https://m\n"
    "Trace ID: t-1\n"
    "\n"
    "\n";

// Cells are padded to the widest of their column plus three spaces. "Resource Group ID" has 17
// characters, so values start at column 20; the first line is a header row of two empty cells, 20
// + 3 = 23 spaces. A longer row name would shift each line of the table.
const std::string kGateway1Table =
    "                       \n"
    "GatewayID           g1   \n"
    "CRN                 crn:1   \n"
    "Name                one   \n"
    "Global              yes   \n"
    "Location            qx-central   \n"
    "Created             2020-03-04T10:20:30+00:00   \n"
    "Resource Group ID   rg1   \n"
    "Status              available   \n";

// One scripted answer of the fake service. An empty body is sent without a content type, as the
// 204 replies to DELETE need.
struct Reply {
  int status;
  std::string body;
};

// One run of orbiq with all that it may do: what it prints on both streams, how it exits and what
// it asks of the service. The cases are written as positional initializers, so the order of the
// members is part of the table format, and a new member belongs at the end with a default, like
// input.
struct Case {
  const char* name;
  std::vector<std::string> args;
  // The target includes the query string. A key gives the same reply however often it is asked, so
  // a paged listing needs a key for each page.
  std::map<std::string, Reply> replies;  // "METHOD target" -> reply
  std::string out;
  std::string err;
  int status;
  // The complete list, not a subset: an empty one means that the command must fail or stop before
  // it contacts the service, as with usage errors and a declined delete.
  std::vector<std::string> requests;  // "METHOD target[ body]" in order
  // What the command reads as its standard input. Only the delete prompts use it; the expected
  // output then contains the answer right after the prompt, as in "?> n".
  std::string input = "";
};

// Runs each case with a service and a configuration folder of its own, so that recorded requests
// and files cannot pass from one case to the next. The checks are EXPECTs, so one failing case
// does not hide the results of those after it.
void RunCases(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    FakeHttpServer service;
    // The handler keeps a reference to the case. That holds because the service is local to this
    // turn of the loop, while the case lives in the caller's vector.
    service.Handle([&c](const httplib::Request& request, httplib::Response& response) {
      // The target is the path and query as sent, before any decoding, so the keys also check
      // percent-encoding: the é of a gateway ID has to arrive as %C3%A9.
      std::string target = request.target;
      auto reply = c.replies.find(request.method + " " + target);
      if (reply == c.replies.end()) {
        // No case scripts status 599, so a request that was not planned shows up as an error
        // answer that names it in the command's output, and again in the comparison of the
        // requests below.
        response.status = 599;
        response.set_content("unexpected " + request.method + " " + target, "text/plain");
        return;
      }
      response.status = reply->second.status;
      if (!reply->second.body.empty()) {
        response.set_content(reply->second.body, "application/json");
      }
    });
    Sandbox sandbox;
    // Must be in place before the process starts. NIMBO_CONFIG_HOME names the folder that holds
    // config.json itself, not a parent of it.
    sandbox.Write("config.json", LoggedInConfig());
    // Pins what would otherwise leak in from the machine that runs the tests: nullopt stands for a
    // variable that is not set, so no trace text mixes into the compared streams, colours are off,
    // and the time zone is fixed. NIMBO_CLI supplies the "nimbo" that the expected help texts
    // contain.
    ProcessOptions options{.env = {{"NIMBO_CONFIG_HOME", sandbox.Path()},
                                   {"NIMBO_CLI", "nimbo"},
                                   {"NIMBO_COLOR", "false"},
                                   {"NIMBO_TRACE", std::nullopt},
                                   {"HALVEX_TRACE", std::nullopt},
                                   {"TZ", "UTC0"},
                                   {"NIMBO_TG_API_ENDPOINT", service.url()}},
                           .input = c.input};
    ProcessResult result = RunOrbiq(c.args, options);
    // The status says what happened to a run that wrote nothing at all.
    SCOPED_TRACE(std::string(c.name) + ", exit status " + std::to_string(result.status));
    // Both streams are compared whole, trailing spaces and missing final line breaks included.
    // JSON output ends without a line break, so an expectation that ends in "}" or "]" is
    // complete.
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.status);
    std::vector<std::string> seen;
    for (const auto& request : service.requests()) {
      // A body is joined on with one space only if there is one, which gives "DELETE
      // /v1/transit_gateways/g1" for a bare request and "PATCH /v1/transit_gateways/g1 {...}" for
      // one with JSON. The body is compared as text, so the order of its members counts.
      seen.push_back(request.method + " " + request.target +
                     (request.body.empty() ? "" : " " + request.body));
    }
    EXPECT_EQ(seen, c.requests);
  }
}

// The help that a usage error of gateway-update prints.
const char* kGatewayUpdateHelp =
    "NAME:\n"
    "    gateway-update, gwu - Update a Gateway\n"
    "\n"
    "USAGE:\n"
    "    nimbo tg gateway-update GATEWAY_ID [--name NAME] [--global GLOBAL] [--output json]\n"
    "\n"
    "OPTIONS:\n"
    "   --name value    Name of the Gateway\n"
    "   --global value  Allow Gateway across locations (boolean)\n"
    "   --output value  Specify output format, only 'json' supported\n"
    "\n";

// Printed before the first request goes out, so it precedes the FAILED text when the listing
// breaks off. With --output it is absent, which keeps the output pure JSON.
const std::string kListing = "Listing Gateways under account acme as user kim@example.com...\n";

// The exit statuses in these cases follow one scheme: 0 for success and for a declined delete, 1
// when the service answers with an error, the listing is stopped or the prompt gets an unusable
// answer, and 2 for wrong usage. Wrong usage prints the command's help on standard output and the
// FAILED text on standard error, and sends no request.
TEST(GatewayCommands, EndToEnd) {
  // The next link names another host (x) and limit=50, yet the second request is expected at the
  // test service as "?limit=0&start=tok2". Only the start token may be taken from the link;
  // following the link itself would leave the configured endpoint.
  const std::string page1 =
      std::string(R"({"limit":50,"transit_gateways":[)") + kGateway1 +
      R"(],"next":{"href":"http://x/v1/transit_gateways?start=tok2&limit=50"}})";
  // Has no next link, which is what ends the listing. The case with the repeated token serves
  // page1 again instead, so tok2 comes back a second time and the command has to stop after two
  // requests.
  const std::string page2 =
      std::string(R"({"limit":50,"transit_gateways":[)") + kGateway2 + R"(]})";
  // Create sends "global":false although output drops a false global, because the service must see
  // what the user chose. Update sends only the flags given: --name alone gives {"name":"renamed"},
  // without a global member that could reset the gateway. In the listing with "--output table" the
  // result is JSON all the same, so there the presence of the flag decides and not its value. The
  // non-ASCII cases expect UTF-8 in the path percent-encoded, but in bodies and output as plain
  // characters.
  RunCases({
      {"list over two pages, table",
       {"gateways"},
       {{"GET /v1/transit_gateways?limit=0", {200, page1}},
        {"GET /v1/transit_gateways?limit=0&start=tok2", {200, page2}}},
       kListing + kGateway1Table +
           "                       \n"
           "GatewayID           g2   \n"
           "CRN                 crn:2   \n"
           "Name                two   \n"
           "Global              no   \n"
           "Location            qx-north   \n"
           "Created             -   \n"
           "Resource Group ID      \n"
           "Status              pending   \n",
       "",
       0,
       {"GET /v1/transit_gateways?limit=0", "GET /v1/transit_gateways?limit=0&start=tok2"}},
      {"list as JSON: only the array, no line break",
       {"gateways", "--output", "table"},
       {{"GET /v1/transit_gateways?limit=0", {200, R"({"limit":50,"transit_gateways":[]})"}}},
       "[]",
       "",
       0,
       {"GET /v1/transit_gateways?limit=0"}},
      {"empty list",
       {"gws"},
       {{"GET /v1/transit_gateways?limit=0", {200, R"({"limit":50,"transit_gateways":[]})"}}},
       kListing + "No Gateways were found.\n",
       "",
       0,
       {"GET /v1/transit_gateways?limit=0"}},
      {"a repeated page token stops the listing",
       {"gateways"},
       {{"GET /v1/transit_gateways?limit=0", {200, page1}},
        {"GET /v1/transit_gateways?limit=0&start=tok2", {200, page1}}},
       kListing + "FAILED\nThe service returned the page token 'tok2' twice; the listing was "
                  "stopped to avoid an endless loop.\n\n",
       "",
       1,
       {"GET /v1/transit_gateways?limit=0", "GET /v1/transit_gateways?limit=0&start=tok2"}},
      {"list failure",
       {"gateways"},
       {{"GET /v1/transit_gateways?limit=0", {502, "<html>bad gateway</html>"}}},
       kListing + "FAILED\nError response from server. Status code: 502; description: <html>bad "
                  "gateway</html>.\n\n",
       "FAILED\nFailed to List Gateways.\n\n",
       1,
       {"GET /v1/transit_gateways?limit=0"}},
      {"show one",
       {"gateway", "g1"},
       {{"GET /v1/transit_gateways/g1", {200, kGateway1}}},
       "Listing Gateway for GatewayID:g1 under account acme as user kim@example.com...\n" +
           kGateway1Table,
       "",
       0,
       {"GET /v1/transit_gateways/g1"}},
      {"show: not found",
       {"gateway", "nope", "--output", "json"},
       {{"GET /v1/transit_gateways/nope", {404, kNotFound}}},
       kNotFoundPrinted,
       "",
       1,
       {"GET /v1/transit_gateways/nope"}},
      {"show: an ID in the user's language, percent-encoded as UTF-8",
       {"gateway", "gw-\u65e5\u672c-\u00e9"},
       {{"GET /v1/transit_gateways/gw-%E6%97%A5%E6%9C%AC-%C3%A9", {200, kGateway1}}},
       "Listing Gateway for GatewayID:gw-\u65e5\u672c-\u00e9 under account acme as user "
       "kim@example.com...\n" +
           kGateway1Table,
       "",
       0,
       {"GET /v1/transit_gateways/gw-%E6%97%A5%E6%9C%AC-%C3%A9"}},
      {"show: wrong number of arguments",
       {"gateway"},
       {},
       e2e_expected::kGatewayHelp,
       "FAILED\nIncorrect Usage: GATEWAY_ID is required.\n\n",
       2,
       {}},
      {"create sends every flag, global false included",
       {"gateway-create", "--name", "n", "--location", "l", "--global", "false",
        "--resource_group_id", "rg", "--output", "json"},
       {{"POST /v1/transit_gateways", {201, kGateway2}}},
       "{\n"
       "    \"created_at\": \"1970-01-01T00:00:00.000Z\",\n"
       "    \"crn\": \"crn:2\",\n"
       "    \"id\": \"g2\",\n"
       "    \"location\": \"qx-north\",\n"
       "    \"name\": \"two\",\n"
       "    \"status\": \"pending\"\n"
       "}",
       "",
       0,
       {R"(POST /v1/transit_gateways {"global":false,"location":"l","name":"n","resource_group":{"id":"rg"}})"}},
      {"create with a name in the user's language",
       {"gwc", "--name", "hub-\u65e5\u672c-\u00e9", "--location", "qx-central", "--global", "true",
        "--resource_group_id", "rg", "--output", "json"},
       {{"POST /v1/transit_gateways",
         {201,
          "{\"created_at\":\"2020-03-04T10:20:30.000Z\",\"id\":\"g3\",\"name\":\"hub-"
          "\u65e5\u672c-\u00e9\"}"}}},
       "{\n"
       "    \"created_at\": \"2020-03-04T10:20:30.000Z\",\n"
       "    \"id\": \"g3\",\n"
       "    \"name\": \"hub-\u65e5\u672c-\u00e9\"\n"
       "}",
       "",
       0,
       {"POST /v1/transit_gateways {\"global\":true,\"location\":\"qx-central\",\"name\":"
        "\"hub-\u65e5\u672c-\u00e9\",\"resource_group\":{\"id\":\"rg\"}}"}},
      {"create without some flags",
       {"gateway-create", "--name", "n", "--location", "l"},
       {},
       "NAME:\n"
       "    gateway-create, gwc - Create a Gateway\n"
       "\n"
       "USAGE:\n"
       "    nimbo tg gateway-create --name NAME --location LOCATION [--global GLOBAL] "
       "[--resource_group_id RES_GROUP_ID] [--output json]\n"
       "\n"
       "OPTIONS:\n"
       "   --name value               Name of the Gateway\n"
       "   --location value           Location of the Gateway (possible values: 'nimbo tg "
       "locations')\n"
       "   --global value             Allow Gateway across locations (boolean)\n"
       "   --resource_group_id value  Gateway Resource Group ID (uses default resource group if "
       "not specified)\n"
       "   --output value             Specify output format, only 'json' supported\n"
       "\n",
       "FAILED\nIncorrect Usage: Options '--global', '--resource_group_id' are missing.\n\n",
       2,
       {}},
      {"update with a global text that is no boolean",
       {"gateway-update", "g1", "--global", "yes"},
       {},
       kGatewayUpdateHelp,
       "FAILED\nIncorrect Usage: Invalid value 'yes' for flag '--global': expected true or "
       "false.\n\n",
       2,
       {}},
      {"update without flags",
       {"gwu", "g1"},
       {},
       kGatewayUpdateHelp,
       "FAILED\nIncorrect Usage: One of these flags is required: '--name', '--global'\n\n",
       2,
       {}},
      {"update the name only",
       {"gwu", "g1", "--name", "renamed", "--output", "json"},
       {{"PATCH /v1/transit_gateways/g1", {200, kGateway1}}},
       "{\n"
       "    \"created_at\": \"2020-03-04T10:20:30.000Z\",\n"
       "    \"crn\": \"crn:1\",\n"
       "    \"global\": true,\n"
       "    \"id\": \"g1\",\n"
       "    \"location\": \"qx-central\",\n"
       "    \"name\": \"one\",\n"
       "    \"resource_group\": {\n"
       "        \"href\": \"h\",\n"
       "        \"id\": \"rg1\"\n"
       "    },\n"
       "    \"status\": \"available\"\n"
       "}",
       "",
       0,
       {R"(PATCH /v1/transit_gateways/g1 {"name":"renamed"})"}},
      {"delete, forced",
       {"gateway-delete", "g1", "-f"},
       {{"DELETE /v1/transit_gateways/g1", {204, ""}}},
       "Deleting Gateway g1 under account acme as user kim@example.com...\nOK\nGateway g1 is "
       "deleted.\n",
       "",
       0,
       {"DELETE /v1/transit_gateways/g1"}},
      {"delete, declined",
       {"gateway-delete", "g1"},
       {},
       "This will delete Gateway g1 and cannot be undone. Continue [y/N] ?> n\nAborted.\n",
       "",
       0,
       {},
       "n\n"},
      {"delete, answer neither yes nor no",
       {"gateway-delete", "g1"},
       {},
       "This will delete Gateway g1 and cannot be undone. Continue [y/N] ?> maybe\n",
       "input must be 'y', 'n', 'yes' or 'no'\n",
       1,
       {},
       "maybe\n"},
  });
}

// The environment of a command against the service at endpoint whose
// configuration is found through the home: no variable names it.
std::map<std::string, std::optional<std::string>> EnvironmentFindingTheHome(
    const std::string& endpoint) {
  // All three variables that could name a configuration folder are removed, so one set on the test
  // machine cannot win over the one under test. Callers then change entries of the returned map:
  // one puts a single variable back, the other also unsets HOME, which is not touched here.
  return {{"NIMBO_CONFIG_HOME", std::nullopt},
          {"NIMBO_HOME", std::nullopt},
          {"HALVEX_HOME", std::nullopt},
          {"NIMBO_CLI", "nimbo"},
          {"NIMBO_COLOR", "false"},
          {"NIMBO_TRACE", std::nullopt},
          {"HALVEX_TRACE", std::nullopt},
          {"TZ", "UTC0"},
          {"NIMBO_TG_API_ENDPOINT", endpoint}};
}

// The host's configuration in a folder named in the user's language, found
// through the host's variables; nothing is created beside it. (HOMEDRIVE,
// HOMEPATH and USERPROFILE are the unit tests' part: Wine sets its own.)
// A listing of three pages, as JSON and as tables, byte for byte: items the
// listing reads straight (plain, or with escapes and text past ASCII) and
// items it reads the slow way (a member twice, a small one), a null item,
// and the dates as the service writes them and not.
TEST(GatewayCommands, AListingOfSeveralPagesByteForByte) {
  const std::string odd =
      R"({"created_at":"2021-05-06T07:08:09.123456Z","crn":"crn:odd","id":"g3",)"
      R"("location":"qx-east","name":"caf\u00e9 <a&b> \"q\"","resource_group":{"id":"rg3"},)"
      R"("status":"available","status":"failed"})";
  const std::string far =
      R"({"created_at":"2024-02-29T23:59:59+05:30","crn":"crn:far","global":true,"id":"g4",)"
      R"("location":"qx-north","name":"\u65e5\u672c \u2028 end","resource_group":null})";
  const std::string page1 = std::string(R"({"limit":2,"transit_gateways":[)") + kGateway1 + "," +
                            odd + R"(],"next":{"href":"http://x/v1/transit_gateways?start=p2"}})";
  // The null item keeps its place in JSON output, as the word null between g3 and g2, but has no
  // block in the table output.
  const std::string page2 = std::string(R"({"limit":2,"transit_gateways":[null,)") + kGateway2 +
                            R"(],"next":{"href":"http://x/v1/transit_gateways?start=p3"}})";
  // An item with only a name shows the defaults. Its missing date comes out as year 1
  // (0001-01-01T00:00:00.000Z in JSON), which the table prints as a date, unlike the 1970 date of
  // kGateway2 that becomes "-". JSON leaves out the other missing members, while the table prints
  // empty cells and "no" for global.
  const std::string page3 =
      std::string(R"({"limit":2,"transit_gateways":[{"name":"s"},)") + far + "]}";
  // Shared by both runs below, so the JSON and the tables are checked against the very same
  // answers, and any difference between them comes from the output format alone.
  const std::map<std::string, Reply> replies = {
      {"GET /v1/transit_gateways?limit=0", {200, page1}},
      {"GET /v1/transit_gateways?limit=0&start=p2", {200, page2}},
      {"GET /v1/transit_gateways?limit=0&start=p3", {200, page3}}};
  const std::vector<std::string> requests = {"GET /v1/transit_gateways?limit=0",
                                             "GET /v1/transit_gateways?limit=0&start=p2",
                                             "GET /v1/transit_gateways?limit=0&start=p3"};
  RunCases({
      {"as JSON",
       {"gateways", "--output", "json"},
       replies,
       "[\n"
       "    {\n"
       "        \"created_at\": \"2020-03-04T10:20:30.000Z\",\n"
       "        \"crn\": \"crn:1\",\n"
       "        \"global\": true,\n"
       "        \"id\": \"g1\",\n"
       "        \"location\": \"qx-central\",\n"
       "        \"name\": \"one\",\n"
       "        \"resource_group\": {\n"
       "            \"href\": \"h\",\n"
       "            \"id\": \"rg1\"\n"
       "        },\n"
       "        \"status\": \"available\"\n"
       "    },\n"
       "    {\n"
       "        \"created_at\": \"2021-05-06T07:08:09.123Z\",\n"
       "        \"crn\": \"crn:odd\",\n"
       "        \"id\": \"g3\",\n"
       "        \"location\": \"qx-east\",\n"
       "        \"name\": \"caf\xC3\xA9 \\u003ca\\u0026b\\u003e \\\"q\\\"\",\n"
       "        \"resource_group\": {\n"
       "            \"id\": \"rg3\"\n"
       "        },\n"
       "        \"status\": \"failed\"\n"
       "    },\n"
       "    null,\n"
       "    {\n"
       "        \"created_at\": \"1970-01-01T00:00:00.000Z\",\n"
       "        \"crn\": \"crn:2\",\n"
       "        \"id\": \"g2\",\n"
       "        \"location\": \"qx-north\",\n"
       "        \"name\": \"two\",\n"
       "        \"status\": \"pending\"\n"
       "    },\n"
       "    {\n"
       "        \"created_at\": \"0001-01-01T00:00:00.000Z\",\n"
       "        \"name\": \"s\"\n"
       "    },\n"
       "    {\n"
       "        \"created_at\": \"2024-02-29T23:59:59.000+05:30\",\n"
       "        \"crn\": \"crn:far\",\n"
       "        \"global\": true,\n"
       "        \"id\": \"g4\",\n"
       "        \"location\": \"qx-north\",\n"
       "        \"name\": \"\xE6\x97\xA5\xE6\x9C\xAC \\u2028 end\"\n"
       "    }\n"
       "]",
       "",
       0,
       requests},
      {"as tables",
       {"gateways"},
       replies,
       kListing + kGateway1Table +
           "                       \n"
           "GatewayID           g3   \n"
           "CRN                 crn:odd   \n"
           "Name                caf\xC3\xA9 <a&b> \"q\"   \n"
           "Global              no   \n"
           "Location            qx-east   \n"
           "Created             2021-05-06T07:08:09.123+00:00   \n"
           "Resource Group ID   rg3   \n"
           "Status              failed   \n"
           "                       \n"
           "GatewayID           g2   \n"
           "CRN                 crn:2   \n"
           "Name                two   \n"
           "Global              no   \n"
           "Location            qx-north   \n"
           "Created             -   \n"
           "Resource Group ID      \n"
           "Status              pending   \n"
           "                       \n"
           "GatewayID              \n"
           "CRN                    \n"
           "Name                s   \n"
           "Global              no   \n"
           "Location               \n"
           "Created             0001-01-01T00:00:00+00:00   \n"
           "Resource Group ID      \n"
           "Status                 \n"
           "                       \n"
           "GatewayID           g4   \n"
           "CRN                 crn:far   \n"
           "Name                \xE6\x97\xA5\xE6\x9C\xAC \xE2\x80\xA8 end   \n"
           "Global              yes   \n"
           "Location            qx-north   \n"
           "Created             2024-02-29T23:59:59.000+05:30   \n"
           "Resource Group ID      \n"
           "Status                 \n",
       "",
       0,
       requests},
  });
}

// The configuration has to be read through a path with characters outside ASCII. The account and
// user in the progress line prove that it was: they stand nowhere else in the run.
TEST(GatewayCommands, ConfigurationFolderNamedInTheUsersLanguage) {
  Sandbox sandbox;
  const std::string folder = "Jos\u00e9-\u65e5\u672c";
  const std::string home = sandbox.At(folder);
  // The file is stored twice, directly in the folder and under .nimbo, so that one folder serves
  // both variables, whether a variable names the configuration folder itself or the home above it.
  sandbox.Write(folder + "/config.json", LoggedInConfig());
  sandbox.Write(folder + "/.nimbo/config.json", LoggedInConfig());
  struct Case {
    const char* name;
    std::map<std::string, std::optional<std::string>> env;
  };
  const Case cases[] = {
      {"NIMBO_CONFIG_HOME", {{"NIMBO_CONFIG_HOME", home}}},
      {"NIMBO_HOME", {{"NIMBO_HOME", home}}},
  };
  for (const auto& c : cases) {
    FakeHttpServer service;
    // Answers any request with the same gateway, since this test is about finding the
    // configuration. The request itself is checked in the cases above.
    service.Handle([](const httplib::Request&, httplib::Response& response) {
      response.set_content(kGateway1, "application/json");
    });
    ProcessOptions options{.env = EnvironmentFindingTheHome(service.url())};
    // Replaces the nullopt that EnvironmentFindingTheHome put there, so exactly one of the three
    // variables is set in each turn.
    for (const auto& [name, value] : c.env) options.env[name] = value;
    ProcessResult result = RunOrbiq({"gateway", "g1"}, options);
    EXPECT_EQ(result.out,
              "Listing Gateway for GatewayID:g1 under account acme as user kim@example.com...\n" +
                  kGateway1Table)
        << c.name;
    EXPECT_EQ(result.err, "") << c.name;
    EXPECT_EQ(result.status, 0) << c.name;
    // A path converted with the wrong encoding would typically leave a second, garbled folder
    // beside the real one. Only the top level is listed, so files that orbiq writes inside its own
    // folder do not count. One entry is expected, so the unspecified order of directory_iterator
    // does not matter.
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(sandbox.Path())) {
      entries.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(entries, std::vector<std::string>{folder}) << c.name;
  }
}

// On a machine whose nsswitch.conf names sources beyond the hosts file, DNS
// and the password file (mdns, resolve, sss, systemd), orbiq, a static
// program, still finds a host named in the hosts file and, with HOME unset,
// the home that the password file gives. The three files are swapped in a
// user and mount namespace of the test's own; where none can be made, the
// test is skipped. A Linux matter: the Windows end-to-end run leaves this
// suite out (tests/windows/e2e-cases.txt).
TEST(NameLookups, HostsFileNameAndPasswordFileHomeWhateverNsswitchNames) {
  // Mapping the user to root in a new user namespace is what permits the mounts without real
  // privileges, and the mount namespace keeps them from being seen outside the child.
  const std::vector<std::string> unshare = {"--user", "--map-root-user", "--mount"};
  std::vector<std::string> probe = unshare;
  probe.push_back("true");
  // Tries the same flags with a harmless command first, so that a kernel or container that forbids
  // namespaces leads to a skip and not to a failure that looks like a broken lookup.
  if (testing_support::RunProcess("/usr/bin/unshare", probe).status != 0) {
    GTEST_SKIP() << "no user and mount namespace can be made here";
  }
  Sandbox sandbox;
  sandbox.Write("home/.nimbo/config.json", LoggedInConfig());
  // The entries are chosen to be awkward. Under glibc's rules [NOTFOUND=return] and
  // [!UNAVAIL=return] can end a host lookup before "files" is reached, and for passwd two other
  // sources stand before it.
  sandbox.Write("nsswitch.conf",
                "passwd: sss systemd files\n"
                "hosts: mdns4_minimal [NOTFOUND=return] resolve [!UNAVAIL=return] myhostname "
                "files dns\n");
  // The name ends in .test, a domain reserved for testing, so public DNS does not resolve it. If
  // orbiq reaches the service, the address came from this file.
  sandbox.Write("hosts", "127.0.0.1 localhost\n127.0.0.1 hub.quarrix.test\n");
  // The entry is for user 0, which is who the process is after --map-root-user. Its home field
  // points to the sandbox folder that holds .nimbo/config.json.
  sandbox.Write("passwd", "root:x:0:0:root:" + sandbox.At("home") + ":/bin/sh\n");
  FakeHttpServer service;
  service.Handle([](const httplib::Request&, httplib::Response& response) {
    response.set_content(kGateway1, "application/json");
  });
  std::vector<std::string> args = unshare;
  // The word "sh" after the script becomes $0, so the three sandbox files are $1 to $3. After
  // "shift 3" the rest is the orbiq command line, and exec replaces the shell with it, so the
  // status seen below is that of orbiq. The && chain stops at a failed mount, so orbiq does not
  // run against the machine's real files. The std::string wrappers give all elements of the braced
  // list one type, which the loop needs.
  for (const std::string& arg :
       {std::string("/bin/sh"), std::string("-c"),
        std::string("mount --bind \"$1\" /etc/nsswitch.conf && mount --bind \"$2\" /etc/hosts && "
                    "mount --bind \"$3\" /etc/passwd && shift 3 && exec \"$@\""),
        std::string("sh"), sandbox.At("nsswitch.conf"), sandbox.At("hosts"), sandbox.At("passwd"),
        testing_support::OrbiqPath(), std::string("gateway"), std::string("g1")}) {
    args.push_back(arg);
  }
  // Uses the name from the swapped hosts file with the service's port instead of service.url(), so
  // the request arrives only if the name was looked up.
  ProcessOptions options{.env = EnvironmentFindingTheHome("http://hub.quarrix.test:" +
                                                          std::to_string(service.port()))};
  // With HOME gone as well, the password file is the remaining source for the home folder.
  options.env["HOME"] = std::nullopt;
  ProcessResult result = testing_support::RunProcess("/usr/bin/unshare", args, options);
  EXPECT_EQ(result.out,
            "Listing Gateway for GatewayID:g1 under account acme as user kim@example.com...\n" +
                kGateway1Table);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  // An ASSERT, because the next line reads element 0 and would be out of range if no request had
  // arrived.
  ASSERT_EQ(service.requests().size(), 1U);
  EXPECT_EQ(service.requests()[0].target, "/v1/transit_gateways/g1");
}

// The missing-flag cases differ on purpose. With both network flags absent the command prints its
// help and ends with 2; with only --network_id absent it prints one line on standard output and
// ends with 1. An empty --network_id counts as given and is left out of the body, which is how a
// classic connection is created.
TEST(ConnectionCommands, EndToEnd) {
  RunCases({
      {"list follows next links by their start tokens only",
       {"connections", "G"},
       {{"GET /v1/transit_gateways/G/connections",
         {200, std::string(R"({"connections":[)") + kConnection1 +
                   R"(],"limit":50,"next":{"href":"http://x/y?start=s2&limit=50"}})"}},
        {"GET /v1/transit_gateways/G/connections?start=s2",
         {200, R"({"connections":[],"limit":50})"}}},
       "Listing Connections for GatewayID:G under account acme as user kim@example.com...\n"
       "                   \n"
       "Name            vpc1   \n"
       "NetworkID       crn:vpc   \n"
       "Network Type    vpc   \n"
       "Connection ID   c1   \n"
       "Status          attached   \n",
       "",
       0,
       {"GET /v1/transit_gateways/G/connections",
        "GET /v1/transit_gateways/G/connections?start=s2"}},
      {"one argument where two are needed",
       {"connection", "G"},
       {},
       "NAME:\n"
       "    connection, c - View details of a Connection\n"
       "\n"
       "USAGE:\n"
       "    nimbo tg connection GATEWAY_ID CONNECTION_ID [--output json]\n"
       "\n"
       "OPTIONS:\n"
       "   --output value  Specify output format, only 'json' supported\n"
       "\n",
       "FAILED\nIncorrect Usage: GATEWAY_ID and CONNECTION_ID are required.\n\n",
       2,
       {}},
      {"create without both network flags",
       {"connection-create", "G", "--name", "n"},
       {},
       "NAME:\n"
       "    connection-create, cc - Create a Connection\n"
       "\n"
       "USAGE:\n"
       "    nimbo tg connection-create GATEWAY_ID --name NAME --network_id NETWORK_ID "
       "--network_type NETWORK_TYPE [--output json]\n"
       "\n"
       "OPTIONS:\n"
       "   --name value          Name of the Connection\n"
       "   --network_id value    ID of Network Connection (For classic: DO NOT SET.  For VPC: use "
       "CRN.  To find CRN: 'nimbo is vpc <vpc uuid>')\n"
       "   --network_type value  Network Type of the Connection (vpc | classic)\n"
       "   --output value        Specify output format, only 'json' supported\n"
       "\n",
       "FAILED\nIncorrect Usage: Options '--network_id', '--network_type' are missing.\n\n",
       2,
       {}},
      {"create without the network id: FAILED on stdout, no help",
       {"connection-create", "G", "--name", "n", "--network_type", "classic"},
       {},
       "FAILED\nIncorrect Usage: Flag '--network_id' is required.\n\n",
       "",
       1,
       {}},
      {"create with an empty network id leaves it out",
       {"cc", "G", "--name", "n", "--network_type", "classic", "--network_id", "", "--output",
        "json"},
       {{"POST /v1/transit_gateways/G/connections", {201, kConnection1}}},
       "{\n"
       "    \"id\": \"c1\",\n"
       "    \"name\": \"vpc1\",\n"
       "    \"network_id\": \"crn:vpc\",\n"
       "    \"network_type\": \"vpc\",\n"
       "    \"status\": \"attached\"\n"
       "}",
       "",
       0,
       {R"(POST /v1/transit_gateways/G/connections {"name":"n","network_type":"classic"})"}},
      {"update without a name",
       {"connection-update", "G", "C"},
       {},
       "FAILED\nIncorrect Usage: Flag '--name' is required.\n\n",
       "",
       1,
       {}},
      {"delete with -f between the identifiers keeps their order",
       {"connection-delete", "G", "-f", "C"},
       {{"DELETE /v1/transit_gateways/G/connections/C", {204, ""}}},
       "Deleting Connection C on GatewayG under account acme as user kim@example.com...\nOK\n"
       "Connection C is deleted.\n",
       "",
       0,
       {"DELETE /v1/transit_gateways/G/connections/C"}},
  });
}

// A location is shown as name and value rows, the list as columns with a header. The padding is
// the same as for gateways: "qx-central" has 10 characters, so the second column starts at 13.
TEST(LocationCommands, EndToEnd) {
  // For the unknown location the details of the service's error go to standard output after the
  // progress line, and the command's own summary goes to standard error. The listing sends a
  // single request, as its answer has no next link.
  RunCases({
      {"list as a table",
       {"locations"},
       {{"GET /v1/locations",
         {200,
          R"({"limit":50,"locations":[{"name":"qx-central","type":"region"},{"name":"qx-north","type":"region"}]})"}}},
       "Listing Transit Service Locations under account acme as user kim@example.com...\n"
       "Location     Location Type   \n"
       "qx-central   region   \n"
       "qx-north     region   \n",
       "",
       0,
       {"GET /v1/locations"}},
      {"show one with its local connection locations",
       {"location", "qx-central"},
       {{"GET /v1/locations/qx-central",
         {200,
          R"({"local_connection_locations":[{"name":"qx-central","type":"region"}],"name":"qx-central","type":"region"})"}}},
       "Fetching information for Location:qx-central under account acme as user "
       "kim@example.com...\n"
       "          \n"
       "Name   qx-central   \n"
       "Type   region   \n"
       "          \n"
       "Local Connection Locations:      \n"
       "          \n"
       "Name   qx-central   \n"
       "Type   region   \n"
       "          \n",
       "",
       0,
       {"GET /v1/locations/qx-central"}},
      {"unknown location",
       {"location", "mars"},
       {{"GET /v1/locations/mars", {404, kNotFound}}},
       "Fetching information for Location:mars under account acme as user kim@example.com...\n" +
           kNotFoundPrinted,
       "FAILED\nFailed to retrieve information for the given location.\n\n",
       1,
       {"GET /v1/locations/mars"}},
      {"two arguments",
       {"location", "a", "b"},
       {},
       "NAME:\n"
       "    location, loc - Retrives location specific information\n"
       "\n"
       "USAGE:\n"
       "    nimbo tg location NAME [--output json]\n"
       "\n"
       "OPTIONS:\n"
       "   --output value  Specify output format, only 'json' supported\n"
       "\n",
       "FAILED\nIncorrect Usage: NAME is required.\n\n",
       2,
       {}},
  });
}

// What a hostile or spoofed service answers reaches the terminal without a
// single raw control character: escape sequences, BEL, CR and NUL are shown
// as escapes, in tables, progress lines and failures alike; JSON output
// escapes them as JSON does.
TEST(HostileService, ControlCharactersAreShownAsEscapes) {
  // A raw string, so these are JSON escapes and the service sends plain ASCII. The control
  // characters come into being only when orbiq decodes the JSON. U+009B is the one-character form
  // of ESC [, which some terminals obey too.
  const std::string evil = R"(x\u001b]0;pwned\u0007\u001b[2J\rOK\u0000\u009b)";
  const std::string gateway = R"({"id":"g1","name":")" + evil + R"(","status":"available"})";
  const std::string not_found =
      R"({"errors":[{"code":"not_found","message":")" + evil + R"("}],"trace":")" + evil + R"("})";
  const std::string shown = R"(x\x1b]0;pwned\a\x1b[2J\rOK\x00\u009b)";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string body;
    std::string shows;  // in the output, or in the error output for usage errors
    int exit_status;
  };
  // The first two rows take the text from the service, the last two from the command line. In the
  // usage row the arguments are rejected, so its reply settings play no part in the result.
  const Case cases[] = {
      {"table cell", {"gateway", "g1"}, 200, gateway, shown + "   \n", 0},
      {"failure message", {"gateway", "g1"}, 404, not_found, shown, 1},
      {"the user's own argument", {"gateway", "g1\x1b[2J"}, 200, gateway, "g1\\x1b[2J", 0},
      {"usage complaint", {"gateways", "--bad\r\x1b[1A"}, 200, "", "-bad\\r\\x1b[1A", 2},
  };
  for (const auto& c : cases) {
    FakeHttpServer service;
    service.Handle([&c](const httplib::Request&, httplib::Response& response) {
      response.status = c.status;
      response.set_content(c.body, "application/json");
    });
    Sandbox sandbox;
    sandbox.Write("config.json", LoggedInConfig());
    ProcessResult result = RunOrbiq(c.args, {.env = {{"NIMBO_CONFIG_HOME", sandbox.Path()},
                                                     {"NIMBO_COLOR", "true"},
                                                     {"NIMBO_TRACE", std::nullopt},
                                                     {"HALVEX_TRACE", std::nullopt},
                                                     {"NIMBO_TG_API_ENDPOINT", service.url()}}});
    EXPECT_EQ(result.status, c.exit_status) << c.name << result.err;
    // Searches both streams joined together, because usage complaints go to standard error while
    // tables and service failures go to standard output.
    EXPECT_NE((result.out + result.err).find(c.shows), std::string::npos)
        << c.name << "\n"
        << result.out << result.err;
    // Colour is on: only this program's own colour codes may be there.
    for (const std::string* stream : {&result.out, &result.err}) {
      // Works on a copy from which the program's own colour codes are removed, so an ESC that
      // remains must have come from the service or the arguments. This relies on the test texts
      // not containing one of the listed codes: \x1b[2J and \x1b[1A are not among them. A new
      // colour in the program needs an entry here.
      std::string plain = *stream;
      for (const char* code : {"\x1b[0m", "\x1b[1m", "\x1b[31;1m", "\x1b[32;1m", "\x1b[36;1m"}) {
        for (auto at = plain.find(code); at != std::string::npos; at = plain.find(code)) {
          plain.erase(at, std::string(code).size());
        }
      }
      for (char ch : plain) {
        // Where char is signed, a UTF-8 byte such as 0xC2 would be -62 and count as a control
        // character. As unsigned it is 194 and passes.
        const auto byte = static_cast<unsigned char>(ch);
        EXPECT_TRUE(byte >= 0x20 || ch == '\n' || ch == '\t')
            << c.name << ": raw control character " << static_cast<int>(byte);
      }
      // U+009B is the two bytes C2 9B in UTF-8. Both are above 0x20, so the loop over single bytes
      // does not notice it and it needs this check of its own.
      EXPECT_EQ(plain.find("\xc2\x9b"), std::string::npos) << c.name << ": raw C1 control";
    }
  }

  // JSON output is JSON's business: the same text comes out as JSON escapes.
  FakeHttpServer service;
  service.Handle([&](const httplib::Request&, httplib::Response& response) {
    response.set_content(gateway, "application/json");
  });
  Sandbox sandbox;
  sandbox.Write("config.json", LoggedInConfig());
  ProcessResult json = RunOrbiq(
      {"gateway", "g1", "--output", "json"},
      {.env = {{"NIMBO_CONFIG_HOME", sandbox.Path()}, {"NIMBO_TG_API_ENDPOINT", service.url()}}});
  EXPECT_EQ(json.status, 0) << json.err;
  // The needle repeats the start of the evil text as sent, since JSON output writes these
  // characters with the same escapes. It ends before U+009B, so the test makes no statement about
  // how JSON output writes that one.
  EXPECT_NE(json.out.find(R"(x\u001b]0;pwned\u0007\u001b[2J\rOK\u0000)"), std::string::npos)
      << json.out;
}

// `gateways`, logged in, against the service, without colours.
ProcessResult ListGatewaysFrom(const FakeHttpServer& service) {
  // The folder has to exist only while the process runs. RunOrbiq returns the finished result, so
  // the sandbox may go when this function ends.
  Sandbox sandbox;
  sandbox.Write("config.json", LoggedInConfig());
  return RunOrbiq({"gateways"}, {.env = {{"NIMBO_CONFIG_HOME", sandbox.Path()},
                                         {"NIMBO_COLOR", "false"},
                                         {"NIMBO_TG_API_ENDPOINT", service.url()}}});
}

// An answer larger than any page of the service ends the command with
// FAILED and status 1 instead of taking memory without bound.
TEST(HostileService, AnAnswerPastTheLimitFails) {
  FakeHttpServer service;
  // 33 << 20 is 34603008 bytes, one MiB above the limit of 33554432 (32 << 20) that the message
  // names. The text is well-formed JSON, so a failure comes from its size and not from a syntax
  // error.
  const std::string huge = R"({"transit_gateways":[")" + std::string(33u << 20, 'x') + "\"]}";
  service.Handle([&](const httplib::Request&, httplib::Response& response) {
    response.set_content(huge, "application/json");
  });
  ProcessResult result = ListGatewaysFrom(service);
  EXPECT_EQ(result.status, 1);
  // The progress line is already out when the answer arrives, so the failure follows it on the
  // same stream. The message quotes the full URL, whose port differs from run to run, hence
  // service.url().
  EXPECT_EQ(result.out, kListing + "FAILED\nGet \"" + service.url() +
                            "/v1/transit_gateways?limit=0\": the answer is larger than 33554432 "
                            "bytes\n\n");
  EXPECT_EQ(result.err, "FAILED\nFailed to List Gateways.\n\n");
}

// A service that hands out page after page of the largest answers, each with
// a fresh next link, is stopped by the listing's cap on the bytes it takes
// in: FAILED and status 1, well inside the 2 GiB of address space of the
// 32-bit Windows build, which would otherwise run out of memory and crash.
TEST(HostileService, AnEndlessListingOfLargePagesIsStopped) {
  FakeHttpServer service;
  // Few items with long names: a page costs little to read, even emulated.
  const std::string item = R"({"id":"g","name":")" + std::string(4000, 'n') + "\"}";
  // Each item has 4020 bytes and a comma. The loop stops once 8384512 bytes are reached, which is
  // at 2086 items and 8387805 bytes. With the text around them a page stays just under 8 MiB, well
  // below the limit for a single answer, so it is the cap on the whole listing that has to act.
  std::string items = item;
  while (items.size() < (8u << 20) - 4096) items += "," + item;
  // Atomic because the service's handler counts while the test's own thread reads the value at the
  // end.
  std::atomic<int> pages{0};
  service.Handle([&](const httplib::Request&, httplib::Response& response) {
    // The counter goes into the link, giving start=t1, t2 and so on. A token that came twice would
    // end the listing through the check for repeated tokens before the byte cap was reached.
    response.set_content(R"({"limit":50,"transit_gateways":[)" + items + R"(],"next":{"href":")" +
                             service.url() + "/v1/transit_gateways?start=t" +
                             std::to_string(++pages) + "\"}}",
                         "application/json");
  });
  ProcessResult result = ListGatewaysFrom(service);
  EXPECT_EQ(result.status, 1) << result.err;
  // Only the start and the end of the message are compared, so the amounts reached, which depend
  // on the exact page size, are not fixed here.
  EXPECT_THAT(result.out, testing::StartsWith(kListing + "FAILED\nThe listing was stopped after "));
  EXPECT_THAT(result.out, testing::EndsWith(" bytes: one listing takes in at most 10000 pages and "
                                            "268435456 bytes.\n\n"));
  EXPECT_EQ(result.err, "");
  // 32 pages of just under 8 MiB still fit into 268435456 bytes and the 33rd goes past them. The
  // bound of 40 leaves some room and is far from the other cap of 10000 pages, so passing it means
  // that the byte cap did not take effect.
  EXPECT_LT(pages, 40) << "the listing went on past its cap";
}

}  // namespace
