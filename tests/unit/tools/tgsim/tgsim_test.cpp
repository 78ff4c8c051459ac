// The simulator's units without sockets: request bodies, the store and the
// identity service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/common/base64/base64.h"
#include "tests/support/sandbox.h"
#include "tools/tgsim/identity.h"
#include "tools/tgsim/requests.h"
#include "tools/tgsim/service_error.h"
#include "tools/tgsim/store.h"
#include "tools/tgsim/tokens.h"

namespace {

using tgsim::ServiceError;

// "status code target" of a refusal, or "ok".
std::string Outcome(const sdk::errors::Err& err) {
  // A null error means success throughout these interfaces.
  if (!err) return "ok";
  const auto* e = sdk::errors::As<ServiceError>(err);
  // An error of another type becomes a text that no table expects, so the comparison fails and
  // shows its message.
  if (e == nullptr) return "not a service error: " + err->Text();
  auto payload = e->Payload("t", "https://x");
  // Only the first item is read, and only for its target. Status and code come from the error
  // itself. A refusal without a target, such as 404 not_found, ends after the code.
  const auto& item = *(*payload.Errors)[0];
  return std::to_string(e->Status()) + " " + e->Code() +
         (item.Target ? " " + item.Target->Name : "");
}

TEST(TgsimRequests, BodiesAreReadStrictly) {
  struct Case {
    const char* name;
    std::function<sdk::errors::Err(const std::string&)> parse;
    std::string body;
    std::string outcome;
  };
  // The four parsers return different types. These wrappers keep just the error, so that one table
  // can drive them all.
  auto gw = [](const std::string& b) { return tgsim::ParseGatewayCreate(b).err; };
  auto gw_patch = [](const std::string& b) { return tgsim::ParseGatewayUpdate(b).err; };
  auto conn = [](const std::string& b) { return tgsim::ParseConnectionCreate(b).err; };
  auto conn_patch = [](const std::string& b) { return tgsim::ParseConnectionUpdate(b).err; };
  // The last word of an outcome names the member at fault, with a dotted path for a nested one, or
  // body when the text is not a JSON object. Unknown members are refused instead of skipped. In a
  // patch an absent member is fine, but global given as null is not. The network id depends on the
  // type: vpc needs one, and classic must not have one.
  const std::vector<Case> cases = {
      {"gateway ok", gw,
       R"({"name":"gw-1","location":"qx-central","global":true,"resource_group":{}})", "ok"},
      {"gateway with group", gw,
       R"({"name":"a","location":"l","resource_group":{"id":"7f8a3c52-1d4e-4b6f-9a2c-5e8d0b1f3a47"}})",
       "ok"},
      {"not JSON", gw, "{name:", "400 bad_request body"},
      {"empty body", gw, "", "400 bad_request body"},
      {"array", gw, "[1]", "400 bad_request body"},
      {"unknown member", gw, R"({"name":"a","location":"l","color":"red"})",
       "400 bad_request color"},
      {"name of the wrong type", gw, R"({"name":1,"location":"l"})", "400 bad_request name"},
      {"name missing", gw, R"({"location":"l"})", "400 bad_request name"},
      {"name with a blank", gw, R"({"name":"a b","location":"l"})", "400 bad_request name"},
      {"name ending in a dash", gw, R"({"name":"ab-","location":"l"})", "400 bad_request name"},
      {"name too long", gw, R"({"name":")" + std::string(64, 'a') + R"(","location":"l"})",
       "400 bad_request name"},
      {"location missing", gw, R"({"name":"a"})", "400 bad_request location"},
      {"global not a bool", gw, R"({"name":"a","location":"l","global":"yes"})",
       "400 bad_request global"},
      {"group not an object", gw, R"({"name":"a","location":"l","resource_group":"x"})",
       "400 bad_request resource_group"},
      {"group id not a UUID", gw, R"({"name":"a","location":"l","resource_group":{"id":"x"}})",
       "400 bad_request resource_group.id"},
      {"group unknown member", gw, R"({"name":"a","location":"l","resource_group":{"href":"x"}})",
       "400 bad_request resource_group.href"},
      {"gateway patch empty", gw_patch, "{}", "ok"},
      {"gateway patch global null", gw_patch, R"({"global":null})", "400 bad_request global"},
      {"gateway patch unknown", gw_patch, R"({"location":"x"})", "400 bad_request location"},
      {"vpc connection", conn, R"({"name":"c","network_type":"vpc","network_id":"crn:v1:x"})",
       "ok"},
      {"classic connection", conn, R"({"name":"c","network_type":"classic"})", "ok"},
      {"vpc without network", conn, R"({"name":"c","network_type":"vpc"})",
       "400 bad_request network_id"},
      {"classic with network", conn,
       R"({"name":"c","network_type":"classic","network_id":"crn:x"})",
       "400 bad_request network_id"},
      {"unknown network type", conn, R"({"name":"c","network_type":"gre"})",
       "400 bad_request network_type"},
      {"connection patch", conn_patch, R"({"name":"new"})", "ok"},
      {"connection patch other member", conn_patch, R"({"status":"x"})", "400 bad_request status"},
  };
  for (const auto& c : cases) EXPECT_EQ(Outcome(c.parse(c.body)), c.outcome) << c.name;
}

TEST(TgsimRequests, Limit) {
  struct Case {
    std::optional<std::string> text;
    std::int64_t value;  // -1: refused
  };
  // An absent, empty or zero limit means the default of 50, and otherwise 1 to 100 is accepted.
  // The number of twenty digits does not fit in 64 bits and is refused, not wrapped or cut to 100.
  // Since -1 is itself refused, it can stand for a refusal in this table.
  const std::vector<Case> cases = {
      {std::nullopt, 50}, {"", 50},   {"0", 50},   {"1", 1},    {"100", 100},
      {"101", -1},        {"-1", -1}, {"1.5", -1}, {"ten", -1}, {"99999999999999999999", -1},
  };
  for (const auto& c : cases) {
    auto got = tgsim::ParseLimit(c.text);
    // The same sentinel is used on both sides, so one comparison covers accepted and refused
    // texts.
    EXPECT_EQ(got.ok() ? got.value : -1, c.value) << c.text.value_or("(absent)");
    if (!got.ok()) {
      EXPECT_EQ(Outcome(got.err), "400 bad_request limit");
    }
  }
}

TEST(TgsimRequests, StartTokens) {
  // The round trip has to hold from zero up to the largest unsigned 64-bit number, so no sequence
  // number is reserved.
  for (std::uint64_t seq : {0ull, 1ull, 9ull, 12345ull, 18446744073709551615ull}) {
    EXPECT_EQ(tgsim::DecodeStart(tgsim::EncodeStart(seq)), seq);
  }
  // Malformed tokens give no value instead of some position in the list. The empty text counts as
  // malformed here, although the list calls below take an empty start as the first page.
  for (const char* bad : {"", "x", "!!!", "czE=", "AAAA", "czEw0"}) {
    EXPECT_FALSE(tgsim::DecodeStart(bad).has_value()) << bad;
  }
}

// A store with predictable ids and times.
tgsim::Store MakeStore(int pending_reads = 1) {
  // The counter is shared because the store keeps the function after MakeStore has returned, and
  // copies of the function must go on counting together. Gateways and connections draw from the
  // same sequence: after two gateways, the first connection is id-3.
  auto counter = std::make_shared<int>(0);
  tgsim::StoreOptions options;
  // The number of reads that still show a new record as pending. With 0, the first read already
  // shows it ready.
  options.pending_reads = pending_reads;
  options.new_id = [counter] { return "id-" + std::to_string(++*counter); };
  // Seconds and nanoseconds: 123000000 ns is the .123 in the time that GatewayLifecycle expects.
  options.now = [] { return models::DateTime::FromUnix(1600000000, 123000000); };
  return tgsim::Store(options);
}

tgsim::GatewayCreate Gw(const std::string& name, const std::string& location = "qx-central") {
  // Not global, and with an empty resource group id, for which the store puts in its first group.
  return tgsim::GatewayCreate{name, location, false, ""};
}

TEST(TgsimStore, GatewayLifecycle) {
  auto store = MakeStore();
  // The answer to the creation does not use up the pending read: the first GetGateway below still
  // reports pending.
  auto created = store.CreateGateway(Gw("one"));
  ASSERT_TRUE(created.ok());
  const auto& gw = created.value;
  EXPECT_EQ(gw.ID, "id-1");
  EXPECT_EQ(gw.Status, "pending");
  EXPECT_EQ(gw.CreatedAt.String(), "2020-09-13T12:26:40.123Z");
  EXPECT_EQ(gw.Crn, "crn:quarrix:transit:qx-central:4f9c2d7e1a6b4c3d8e5f0a1b2c3d4e5f:gateway/id-1");
  ASSERT_TRUE(gw.ResourceGroup.has_value());
  EXPECT_EQ(gw.ResourceGroup->ID, store.ResourceGroups().front().id);
  // What the simulator hands out has to pass the validation of the client's own model.
  EXPECT_EQ(gw.Validate(models::Formats::Default()), nullptr);

  // One read still shows it pending, the next shows it available.
  EXPECT_EQ(store.GetGateway("id-1").value.Status, "pending");
  EXPECT_EQ(store.GetGateway("id-1").value.Status, "available");

  // Both members are given here. In Refusals the second is left empty, to change the name alone.
  auto updated = store.UpdateGateway("id-1", {std::string("renamed"), true});
  ASSERT_TRUE(updated.ok());
  EXPECT_EQ(updated.value.Name, "renamed");
  EXPECT_TRUE(updated.value.Global);

  EXPECT_EQ(Outcome(store.DeleteGateway("id-1")), "ok");
  EXPECT_EQ(Outcome(store.GetGateway("id-1").err), "404 not_found");
  // A second deletion is refused like any other unknown id, so deleting is not silently
  // repeatable.
  EXPECT_EQ(Outcome(store.DeleteGateway("id-1")), "404 not_found");
}

TEST(TgsimStore, Refusals) {
  // Without pending reads the connection is attached at the first look, which the check after the
  // table relies on.
  auto store = MakeStore(0);
  ASSERT_TRUE(store.CreateGateway(Gw("a")).ok());  // id-1
  ASSERT_TRUE(store.CreateGateway(Gw("b")).ok());  // id-2
  const tgsim::ConnectionCreate vpc{"c1", "vpc", "crn:v1:vpc-1"};
  ASSERT_TRUE(store.CreateConnection("id-1", vpc).ok());  // id-3
  struct Case {
    const char* name;
    sdk::errors::Err err;
    std::string outcome;
  };
  // The calls run while the table is built, from top to bottom, before the first comparison. Rows
  // therefore depend on earlier ones: the refused name c1 must be tried before the connection is
  // renamed to c9. The ids matter too: id-2 is a gateway and so unknown as a connection, and id-3
  // exists but belongs to id-1.
  const std::vector<Case> cases = {
      {"unknown location", store.CreateGateway(Gw("x", "mars")).err, "400 bad_request location"},
      {"unknown resource group",
       store.CreateGateway({"x", "qx-central", false, "00000000-0000-4000-8000-000000000000"}).err,
       "400 bad_request resource_group.id"},
      {"rename onto another gateway", store.UpdateGateway("id-2", {std::string("a"), {}}).err,
       "409 conflict"},
      {"update unknown", store.UpdateGateway("nope", {}).err, "404 not_found"},
      {"delete with connections", store.DeleteGateway("id-1"), "409 conflict"},
      {"same network twice", store.CreateConnection("id-1", {"c2", "vpc", "crn:v1:vpc-1"}).err,
       "409 conflict"},
      {"same connection name", store.CreateConnection("id-1", {"c1", "classic", ""}).err,
       "409 conflict"},
      {"connection on unknown gateway", store.CreateConnection("nope", vpc).err, "404 not_found"},
      {"unknown connection", store.GetConnection("id-1", "id-2").err, "404 not_found"},
      {"connection of another gateway", store.GetConnection("id-2", "id-3").err, "404 not_found"},
      {"rename connection", store.UpdateConnection("id-1", "id-3", {std::string("c9")}).err, "ok"},
      {"unknown location detail", store.GetLocation("mars").err, "404 not_found"},
      {"bad start token", store.ListGateways(10, "garbage").err, "400 bad_request start"},
  };
  for (const auto& c : cases) EXPECT_EQ(Outcome(c.err), c.outcome) << c.name;

  EXPECT_EQ(store.GetConnection("id-1", "id-3").value.Status, "attached");
  // The connection has to go first. The table shows that a gateway which still has one is refused
  // with a conflict.
  EXPECT_EQ(Outcome(store.DeleteConnection("id-1", "id-3")), "ok");
  EXPECT_EQ(Outcome(store.DeleteGateway("id-1")), "ok");
}

TEST(TgsimStore, Paging) {
  auto store = MakeStore();
  // Gateway g0 gets id-1, g1 gets id-2 and so on, which the deletion further down relies on.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(store.CreateGateway(Gw("g" + std::to_string(i))).ok());
  std::vector<std::string> seen;
  std::string start;
  int pages = 0;
  // The bound ends the loop even if the store kept handing out a next page.
  for (; pages < 10; ++pages) {
    auto page = store.ListGateways(2, start);
    ASSERT_TRUE(page.ok());
    // The total counts all gateways, not just those on the page or those still to come.
    EXPECT_EQ(page.value.total_count, 5);
    EXPECT_EQ(page.value.limit, 2);
    for (const auto& g : page.value.items) seen.push_back(g.Name);
    if (!page.value.next_start) break;
    start = *page.value.next_start;
  }
  // The break leaves before the counter is raised, so it counts the pages that had a successor.
  // Five gateways by two make three pages, g0 g1, g2 g3 and g4, and the counter stops at 2.
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"g0", "g1", "g2", "g3", "g4"}));

  // A page token stays good when the item it points at is deleted.
  auto first = store.ListGateways(2, "");
  ASSERT_TRUE(first.value.next_start);
  // This is g2, the first item of the second page, so the token now points at a gap. The page
  // moves on to g3 and is still filled with two items, g3 and g4.
  ASSERT_EQ(store.DeleteGateway("id-3"), nullptr);
  auto next = store.ListGateways(2, *first.value.next_start);
  ASSERT_TRUE(next.ok());
  ASSERT_EQ(next.value.items.size(), 2u);
  EXPECT_EQ(next.value.items[0].Name, "g3");

  // The limit is above the number of locations, so everything fits on one page and no next token
  // is given.
  auto locations = store.ListLocations(100, "");
  ASSERT_TRUE(locations.ok());
  EXPECT_EQ(locations.value.items.size(), 7u);
  EXPECT_FALSE(locations.value.next_start);
  for (const auto& l : locations.value.items) {
    EXPECT_EQ(l.Validate(models::Formats::Default()), nullptr) << l.Name;
    // Each name in the list must also be good for the detail call, whose answer has a model and a
    // validation of its own.
    auto detail = store.GetLocation(l.Name);
    ASSERT_TRUE(detail.ok());
    EXPECT_EQ(detail.value.Validate(models::Formats::Default()), nullptr) << l.Name;
    EXPECT_FALSE(detail.value.LocalConnectionLocations->empty());
  }
}

class TgsimStoreFile : public ::testing::Test {
 protected:
  // A fresh directory for each test, so no state file is left over from another one.
  testing_support::Sandbox dir_;
};

TEST_F(TgsimStoreFile, SavesAndLoads) {
  // Nothing is read before saving, so the records are written while still pending.
  auto store = MakeStore(3);
  ASSERT_TRUE(store.CreateGateway(Gw("a")).ok());
  ASSERT_TRUE(store.CreateGateway(Gw("b")).ok());
  ASSERT_TRUE(store.CreateConnection("id-2", {"c", "classic", ""}).ok());
  const std::string path = dir_.At("state.json");
  ASSERT_EQ(store.SaveFile(path), nullptr);

  // This store has default options, not the predictable ids of MakeStore. The gateway added to it
  // below is therefore found by its position and not by an id.
  tgsim::Store loaded;
  ASSERT_EQ(loaded.LoadFile(path), nullptr);
  // Comparing the saved texts covers every saved member at once, without listing them here.
  EXPECT_EQ(loaded.Save(), store.Save());
  // New records continue after the loaded ones, so page order holds.
  ASSERT_TRUE(loaded.CreateGateway(Gw("c")).ok());
  auto page = loaded.ListGateways(10, "");
  ASSERT_EQ(page.value.items.size(), 3u);
  EXPECT_EQ(page.value.items[2].Name, "c");
  // The connection kept its id and its gateway. It is id-3 because the two gateways took the first
  // two ids.
  EXPECT_EQ(loaded.GetConnection("id-2", "id-3").value.Name, "c");

  // A missing file is an empty store.
  tgsim::Store empty;
  EXPECT_EQ(empty.LoadFile(dir_.At("missing.json")), nullptr);
  EXPECT_EQ(empty.ListGateways(10, "").value.total_count, 0);
}

TEST_F(TgsimStoreFile, BadStateIsRefusedAndChangesNothing) {
  // The documents go from text that is not JSON, through a wrong version or a missing list, to
  // faults deep inside a record. The later ones start out well formed, so a loader that applied
  // records as it read them would be caught.
  const std::vector<std::string> documents = {
      "",
      "not json",
      "[]",
      R"({"version":2,"gateways":[]})",
      R"({"version":"1","gateways":[]})",
      R"({"version":1})",
      R"({"version":1,"gateways":[{"gateway":{"name":1},"seq":1}]})",
      R"({"version":1,"gateways":[{"gateway":{"id":"x"}}]})",
      R"({"version":1,"gateways":[{"gateway":{"id":"x"},"seq":1,"connections":{}}]})",
      R"({"version":1,"gateways":[{"gateway":{"id":"x"},"seq":1,"connections":[{"connection":{}}]}]})",
  };
  auto store = MakeStore();
  // The store must not be empty, or a failed load that cleared it would go unnoticed.
  ASSERT_TRUE(store.CreateGateway(Gw("kept")).ok());
  const std::string before = store.Save();
  for (const auto& doc : documents) {
    EXPECT_NE(store.Load(doc), nullptr) << doc;
    // Compared after each document, so a partial change shows up next to the text that caused it.
    EXPECT_EQ(store.Save(), before) << doc;
  }
}

// Form fields of a token request.
std::multimap<std::string, std::string> Form(
    std::initializer_list<std::pair<const std::string, std::string>> fields) {
  // The key in each pair is const because the multimap constructor takes a list of exactly its own
  // element type. A multimap also allows a field name to occur more than once.
  return std::multimap<std::string, std::string>(fields);
}

// Builds the HTTP Basic header, in which user and password are joined by a colon and then encoded
// with the standard alphabet. The tokens further down use the URL alphabet instead.
std::string Basic(const std::string& user_pass) {
  return "Basic " + sdk::base64::Encode(user_pass, sdk::base64::Alphabet::Standard, true);
}

struct Clock {
  // The time is shared and not copied, so a test can move it forward after the identity service
  // has taken the function.
  std::shared_ptr<std::int64_t> now = std::make_shared<std::int64_t>(1700000000);
  std::function<std::int64_t()> fn() const {
    // The function captures the pointer and not this, so it stays valid after the Clock object is
    // gone.
    auto p = now;
    return [p] { return *p; };
  }
};

TEST(TgsimIdentity, TokenRequests) {
  Clock clock;
  tgsim::IdentityOptions options;
  // With a client secret set, a wrong one is refused. AccessTokens leaves it unset, and there
  // differing secrets are accepted.
  options.client_secret = "ab";
  options.now = clock.fn();
  tgsim::Identity identity(options);
  const std::string client = Basic("hx:ab");
  // A login with the API key supplies the genuine tokens that the table below reuses, damages or
  // swaps.
  auto login = identity.Token(client, Form({{"grant_type", tgsim::kAPIKeyGrant},
                                            {"apikey", "tgsim-api-key"},
                                            {"response_type", "cloud_iam"}}));
  ASSERT_EQ(login.status, 200) << login.body.dump();
  const std::string refresh = login.body["refresh_token"];

  struct Case {
    const char* name;
    std::string authorization;
    std::multimap<std::string, std::string> form;
    int status;
    std::string code;  // errorCode of a refusal
  };
  // The client is checked as well as the form: a good refresh token does not help without the
  // right authorization, and that gives 401 where faults in the form give 400. A missing field and
  // an unknown grant type have different codes. An access token is genuine but of the wrong kind,
  // and it is refused just like a forged refresh token.
  const std::vector<Case> cases = {
      {"refresh", client,
       Form({{"grant_type", "refresh_token"},
             {"refresh_token", refresh},
             {"response_type", "cloud_iam"}}),
       200, ""},
      {"no client authorization", "",
       Form({{"grant_type", "refresh_token"}, {"refresh_token", refresh}}), 401, "HXNIM0101E"},
      {"wrong client secret", Basic("hx:zz"),
       Form({{"grant_type", "refresh_token"}, {"refresh_token", refresh}}), 401, "HXNIM0101E"},
      {"wrong client id", Basic("cf:ab"),
       Form({{"grant_type", "refresh_token"}, {"refresh_token", refresh}}), 401, "HXNIM0101E"},
      {"no grant type", client, Form({{"refresh_token", refresh}}), 400, "HXNIM0103E"},
      {"unknown grant type", client, Form({{"grant_type", "password"}}), 400, "HXNIM0102E"},
      {"no refresh token", client, Form({{"grant_type", "refresh_token"}}), 400, "HXNIM0103E"},
      {"forged refresh token", client,
       Form({{"grant_type", "refresh_token"}, {"refresh_token", refresh + "x"}}), 400,
       "HXNIM0407E"},
      {"access token used as refresh token", client,
       Form({{"grant_type", "refresh_token"},
             {"refresh_token", login.body["access_token"].get<std::string>()}}),
       400, "HXNIM0407E"},
      {"wrong API key", client, Form({{"grant_type", tgsim::kAPIKeyGrant}, {"apikey", "nope"}}),
       400, "HXNIM0415E"},
  };
  for (const auto& c : cases) {
    auto answer = identity.Token(c.authorization, c.form);
    EXPECT_EQ(answer.status, c.status) << c.name;
    if (c.status == 200) {
      EXPECT_EQ(answer.body["token_type"], "Bearer") << c.name;
      // Access tokens last an hour by the test's clock: 1700000000 + 3600 = 1700003600.
      EXPECT_EQ(answer.body["expiration"], *clock.now + 3600) << c.name;
    } else {
      // A missing member gives the empty text here, so it shows up as a mismatch under the name of
      // the case.
      EXPECT_EQ(answer.body.value("errorCode", ""), c.code) << c.name;
    }
  }

  // A refresh token past its lifetime is refused as an invalid token.
  *clock.now += 31 * 86400;
  // This is the same token that the first row exchanged successfully, so only its age has changed.
  // The clock moved on by 31 * 86400 = 2678400 seconds.
  auto late =
      identity.Token(client, Form({{"grant_type", "refresh_token"}, {"refresh_token", refresh}}));
  EXPECT_EQ(late.status, 400);
  EXPECT_EQ(late.body["errorCode"], "HXNIM0407E");
}

TEST(TgsimIdentity, AccessTokens) {
  Clock clock;
  tgsim::IdentityOptions options;
  options.now = clock.fn();
  // Each access token is good for two successful checks, however much time it has left.
  options.token_uses = 2;
  tgsim::Identity identity(options);
  auto login =
      identity.Token(Basic("hx:anything"),
                     Form({{"grant_type", tgsim::kAPIKeyGrant}, {"apikey", "tgsim-api-key"}}));
  ASSERT_EQ(login.status, 200);
  const std::string access = login.body["access_token"];

  // The claims the host reads from the token.
  const auto dot1 = access.find('.'), dot2 = access.rfind('.');
  auto claims = nlohmann::json::parse(sdk::base64::Decode(access.substr(dot1 + 1, dot2 - dot1 - 1),
                                                          sdk::base64::Alphabet::URL, false)
                                          .value);
  EXPECT_EQ(claims["email"], options.email);
  EXPECT_EQ(claims["account"]["bss"], options.account);
  EXPECT_EQ(claims["exp"], *clock.now + 3600);

  EXPECT_EQ(Outcome(identity.CheckAccess("Bearer " + access)), "ok");
  // The scheme name is matched without regard to case, and this check counts as the second use.
  EXPECT_EQ(Outcome(identity.CheckAccess("bearer " + access)), "ok");
  // The third use of a token allowed two is refused as expired.
  EXPECT_EQ(Outcome(identity.CheckAccess("Bearer " + access)), "401 not_authorized");

  auto fresh = identity.Token(
      Basic("hx:x"),
      Form({{"grant_type", "refresh_token"}, {"refresh_token", login.body["refresh_token"]}}));
  const std::string renewed = fresh.body["access_token"];
  // The clock has not moved since the login, yet the token must differ. An equal one would share
  // the spent count of the first and be refused at once.
  ASSERT_NE(renewed, access);
  // The new token starts with a count of its own.
  EXPECT_EQ(Outcome(identity.CheckAccess("Bearer " + renewed)), "ok");

  // Headers without a token, with another scheme, or with a changed or made-up token are refused
  // alike. The last entry is the reverse of the case in TokenRequests: a genuine refresh token
  // does not open access.
  const std::vector<std::string> refused = {
      "",
      "Bearer",
      "Bearer ",
      "Basic " + renewed,
      "Bearer " + renewed + "x",
      "Bearer a.b.c",
      "Bearer " + login.body["refresh_token"].get<std::string>(),
  };
  for (const auto& header : refused) {
    EXPECT_EQ(Outcome(identity.CheckAccess(header)), "401 not_authorized") << header;
  }
  *clock.now += 3600;
  // The clock now equals the exp claim exactly, since the token was issued 3600 seconds ago. That
  // moment already counts as expired.
  EXPECT_EQ(Outcome(identity.CheckAccess("Bearer " + renewed)), "401 not_authorized");
}

}  // namespace
