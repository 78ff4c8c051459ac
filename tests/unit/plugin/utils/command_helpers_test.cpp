#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <sstream>
#include <string_view>

#include "client/gateway/list_body.h"
#include "models/date_time.h"
#include "models/gateway.h"
#include "models/location.h"
#include "plugin/tgerrors/errors.h"
#include "plugin/utils/paging.h"
#include "plugin/utils/utils.h"
#include "sdk/halvex/terminal/streams.h"
#include "sdk/halvex/terminal/ui.h"
#include "tests/support/sandbox.h"

namespace {

// A page whose items were left in its answer, as the listings read one.
plugin::utils::Page<models::Gateway> LeftPage(
    const std::vector<std::optional<models::Gateway>>& items,
    std::optional<std::string> next = std::nullopt) {
  sdk::json::Value list = sdk::json::Value::array();
  for (const auto& item : items) list.push_back(item ? item->ToJSON() : sdk::json::Value(nullptr));
  sdk::json::Value body = sdk::json::Value::object();
  body["transit_gateways"] = list;
  if (next) body["next"] = {{"href", *next}};
  client::gateway::ListedGatewaysPage listed;
  EXPECT_FALSE(listed.UnmarshalBinary(sdk::json::Encode(body)));
  listed.Text = sdk::json::Encode(body);
  return plugin::utils::PageOfListed<models::Gateway>(listed);
}

TEST(UsageErrors, ReadAsTheUserSeesThem) {
  struct Case {
    sdk::errors::Err err;
    std::string text;
  };
  const std::vector<Case> cases = {
      {sdk::errors::Make<plugin::tgerrors::InvalidUsageError>(""), "Incorrect Usage."},
      {plugin::tgerrors::NewMissingInputError("GATEWAY_ID"),
       "Incorrect Usage: GATEWAY_ID is required."},
      {plugin::tgerrors::NewMissingInputsError("GATEWAY_ID and CONNECTION_ID"),
       "Incorrect Usage: GATEWAY_ID and CONNECTION_ID are required."},
      {plugin::tgerrors::NewMissingFlagError("name"),
       "Incorrect Usage: Flag '--name' is required."},
      {plugin::tgerrors::NewMissingFlagsError("a", "b"),
       "Incorrect Usage: Options '--a', '--b' are missing."},
      {plugin::tgerrors::NewMissingMultipleFlagsError({"global"}),
       "Incorrect Usage: Options '--global' are missing."},
      {plugin::tgerrors::NewAtLeastOneFlagsError("name", "global"),
       "Incorrect Usage: One of these flags is required: '--name', '--global'"},
      {plugin::tgerrors::NewAtLeastOneFlagsError("a", "b", {"c"}),
       "Incorrect Usage: One of these flags is required: '--a', '--b', '--c'"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(sdk::errors::Is<plugin::tgerrors::InvalidUsageError>(c.err)) << c.text;
    EXPECT_EQ(sdk::errors::TextOf(c.err), c.text);
  }
}

TEST(GetNext, TakesTheStartTokenOfTheNextLink) {
  const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
      {std::nullopt, ""},
      {"https://h/v1/transit_gateways?start=abc&limit=50", "abc"},
      {"https://h/v1/transit_gateways?limit=50&start=a%2Bb+c", "a+b c"},
      {"https://h/v1/transit_gateways?start=first&start=second", "first"},
      {"https://h/v1/transit_gateways", ""},
      {"https://h/v1/transit_gateways?limit=50", ""},
      {"https://h/v1/transit_gateways?start=", ""},
      {"https://h/v1/x?start=%zz&start=ok", "ok"},
  };
  for (const auto& [href, token] : cases) {
    EXPECT_EQ(plugin::utils::GetNext(href), token) << href.value_or("<absent>");
  }
}

// The date-time the service's text decodes to.
models::DateTime Decoded(std::string_view text) {
  auto parsed = models::DateTime::Parse(text);
  EXPECT_EQ(parsed.err, nullptr) << text;
  return parsed.value;
}

TEST(HumanizeDate, WritesUtcTimesInTheMachinesZone) {
  struct Case {
    const char* zone;
    models::DateTime in;
    const char* out;
  };
  const std::vector<Case> cases = {
      {"TST-1", Decoded("2020-03-04T10:20:30.500Z"), "2020-03-04T11:20:30.5+01:00"},
      {"UTC0", Decoded("2020-03-04T10:20:30.000Z"), "2020-03-04T10:20:30+00:00"},
      {"TST+5:30", Decoded("2020-03-04T02:00:00.123456789Z"), "2020-03-03T20:30:00.123-05:30"},
      {"UTC0", Decoded("2020-03-04T10:20:30Z"), "2020-03-04T10:20:30+00:00"},
      {"UTC0", Decoded("2020-03-04T10:20:30.1000000000Z"), "2020-03-04T10:20:30.1+00:00"},
      {"UTC0", Decoded("2020-03-04T23:59:59.000000001Z"), "2020-03-04T23:59:59+00:00"},
      {"TST-1", Decoded("2020-12-31T23:30:00.020Z"), "2021-01-01T00:30:00.02+01:00"},
      // The zero of Unix time, to the millisecond, is shown as no date.
      {"UTC0", Decoded("1970-01-01T00:00:00.000Z"), "-"},
      {"TST-1", Decoded("1970-01-01T00:00:00.000999Z"), "-"},
      {"UTC0", Decoded(""), "-"},
      {"UTC0", Decoded("1970-01-01T00:00:00.001Z"), "1970-01-01T00:00:00.001+00:00"},
      // A date-time given with an offset, even the zero of Unix time, is
      // written as it came.
      {"UTC0", Decoded("2020-03-04T10:20:30.000+02:00"), "2020-03-04T10:20:30.000+02:00"},
      {"UTC0", Decoded("1970-01-01T02:00:00+02:00"), "1970-01-01T02:00:00.000+02:00"},
      // Past what 32 bits of seconds hold (1901-12-13 to 2038-01-19), in a
      // zone with an offset too.
      {"UTC0", Decoded("2040-01-01T00:00:00Z"), "2040-01-01T00:00:00+00:00"},
      {"TST-1", Decoded("1900-01-01T00:00:00Z"), "1900-01-01T01:00:00+01:00"},
      // The first and last four-digit years are shown; past them, the
      // written form.
      {"UTC0", models::DateTime(), "0001-01-01T00:00:00+00:00"},
      {"UTC0", Decoded("9999-12-31T23:59:59.999Z"), "9999-12-31T23:59:59.999+00:00"},
      {"UTC0", models::DateTime::FromUnix(253402300800), "10000-01-01T00:00:00.000Z"},
      // Shown in the zone, the first and last four-digit years may step out
      // of four digits; a zone of two-digit hours and minutes.
      {"TST-1", Decoded("9999-12-31T23:30:00.100Z"), "10000-01-01T00:30:00.1+01:00"},
      {"TST+1", models::DateTime::FromUnix(-62167219200), "-001-12-31T23:00:00-01:00"},
      {"TST-13:45", Decoded("2020-03-04T10:20:30.010Z"), "2020-03-05T00:05:30.01+13:45"},
  };
  for (const auto& c : cases) {
    testing_support::TimeZoneOverride zone(c.zone);
    EXPECT_EQ(plugin::utils::HumanizeDate(c.in), c.out) << c.zone << " " << c.in.String();
  }
}

TEST(FlagGetters, ReadGivenFlagsAndRejectNonBooleanGlobal) {
  plugin::cli::App app;
  plugin::cli::Command command{
      .Name = "gateway-update",
      .Flags = {plugin::cli::StringFlag("name", ""), plugin::cli::StringFlag("global", "")}};
  struct Case {
    std::vector<std::string> args;
    std::string name_or_error;
    std::string global_or_error;
  };
  const std::vector<Case> cases = {
      {{},
       "Incorrect Usage: Flag '--name' is required.",
       "Incorrect Usage: Flag '--global' is required."},
      {{"--name", "", "--global", "true"}, "", "true"},
      {{"--global", "F"}, "Incorrect Usage: Flag '--name' is required.", "false"},
      {{"--global", "yes"},
       "Incorrect Usage: Flag '--name' is required.",
       "Incorrect Usage: Invalid value 'yes' for flag '--global': expected true or false."},
  };
  for (const auto& c : cases) {
    std::string name_seen, global_seen;
    command.Action = [&](plugin::cli::Context& context) -> sdk::errors::Err {
      auto name = plugin::utils::GetName(context);
      name_seen = name.ok() ? name.value : sdk::errors::TextOf(name.err);
      auto global = plugin::utils::GetGlobal(context);
      global_seen =
          global.ok() ? (global.value ? "true" : "false") : sdk::errors::TextOf(global.err);
      return nullptr;
    };
    app.Commands = {command};
    std::vector<std::string> argv{"tg", "gateway-update", "GW"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ASSERT_EQ(app.Run(argv), 0);
    EXPECT_EQ(name_seen, c.name_or_error) << ::testing::PrintToString(c.args);
    EXPECT_EQ(global_seen, c.global_or_error) << ::testing::PrintToString(c.args);
  }
}

// The list written a record at a time is the text of the whole list: with
// no records, with absent ones, and across the writer's buffer flushes.
TEST(WriteJSONList, WritesTheTextOfTheWholeList) {
  auto gateway = [](int i) {
    models::Gateway g;
    g.ID = "id-" + std::to_string(i);
    g.Name = i % 7 == 0 ? "<quote \" and \\ \u2028>" : "gw";
    g.Global = i % 2 == 0;
    if (i % 3 == 0) g.ResourceGroup = models::GatewayResourceGroup{"https://rg/" + g.ID, g.ID};
    return g;
  };
  for (int count : {0, 1, 3, 700}) {
    std::vector<std::optional<models::Gateway>> items;
    sdk::json::Value whole = sdk::json::Value::array();
    for (int i = 0; i < count; ++i) {
      if (i % 5 == 4) {
        items.push_back(std::nullopt);
        whole.push_back(nullptr);
      } else {
        items.push_back(gateway(i));
        whole.push_back(gateway(i).ToJSON());
      }
    }
    sdk::terminal::StringReader in("");
    std::ostringstream out, err;
    auto ui = sdk::terminal::NewUI(in, out, err);
    plugin::utils::WriteJSONList(items, *ui);
    EXPECT_EQ(out.str(), sdk::json::Encode(whole, 4)) << count << " records";

    // The same records, the second half of them read only as they are written.
    plugin::utils::Listing<models::Gateway> listing;
    plugin::utils::Page<models::Gateway> first;
    first.items.assign(items.begin(), items.begin() + count / 2);
    listing.Add(std::move(first));
    listing.Add(LeftPage(std::vector(items.begin() + count / 2, items.end())));
    EXPECT_EQ(listing.size(), items.size());
    std::ostringstream listed;
    auto listing_ui = sdk::terminal::NewUI(in, listed, err);
    plugin::utils::WriteJSONList(listing, *listing_ui);
    EXPECT_EQ(listed.str(), out.str()) << count << " records, half left";
  }
}

// A record with a list written a list item at a time is the text of the
// whole record: the list absent, empty, or long enough to flush the writer.
TEST(WriteJSONWithList, WritesTheTextOfTheWholeRecord) {
  using Local = models::LocationDetailLocalConnectionLocationsItems0;
  for (int count : {-1, 0, 1, 3, 3000}) {
    models::LocationDetail detail;
    detail.Name = count == 1 ? "" : "qx-central";
    detail.Type = count == 3 ? "" : "region";
    if (count >= 0) detail.LocalConnectionLocations.emplace();
    for (int i = 0; i < count; ++i) {
      if (i % 4 == 3) {
        detail.LocalConnectionLocations->push_back(std::nullopt);
      } else {
        detail.LocalConnectionLocations->push_back(
            Local{i % 4 == 0 ? "" : "qx-" + std::to_string(i), i % 2 ? "region" : ""});
      }
    }
    sdk::terminal::StringReader in("");
    std::ostringstream out, err;
    auto ui = sdk::terminal::NewUI(in, out, err);
    const auto& items = detail.LocalConnectionLocations;
    plugin::utils::WriteJSONWithList<Local>(
        detail.ToJSON(), "local_connection_locations", !items, !items || items->empty(),
        [&](const auto& show) {
          for (const auto& item : *items) show(item);
        },
        *ui);
    EXPECT_EQ(out.str(), sdk::json::Encode(detail.ToJSON(), 4)) << count << " items";
  }
}

// Items a page left in its answer are read in their place, as often as
// they are shown.
TEST(CollectPages, ReadsLeftItemsInOrder) {
  auto named = [](std::initializer_list<const char*> ids) {
    std::vector<std::optional<models::Gateway>> items;
    for (const char* id : ids) {
      models::Gateway g;
      g.ID = id;
      items.push_back(g);
    }
    return items;
  };
  using Page = plugin::utils::Page<models::Gateway>;
  std::vector<Page> pages;
  pages.push_back(LeftPage(named({"a", "b"}), "https://qx.example/v1/transit_gateways?start=p2"));
  pages.push_back(Page{named({"c"}), "https://qx.example/v1/transit_gateways?start=p3"});
  pages.push_back(LeftPage(named({"d", "e", "f", "g"})));
  std::vector<std::string> asked;
  auto fetch = [&](const std::string& start) -> sdk::errors::Result<Page> {
    asked.push_back(start);
    return {std::move(pages[asked.size() - 1]), nullptr};
  };
  sdk::terminal::StringReader in("");
  std::ostringstream out, err;
  auto ui = sdk::terminal::NewUI(in, out, err);
  plugin::utils::Listing<models::Gateway> listing;
  ASSERT_FALSE(plugin::utils::CollectPages(*ui, "failed", fetch, listing));
  EXPECT_EQ(asked, (std::vector<std::string>{"", "p2", "p3"}));
  EXPECT_EQ(listing.size(), 7u);
  EXPECT_EQ(listing.pages(), 3u);
  EXPECT_FALSE(listing.empty());
  for (int pass = 0; pass < 2; ++pass) {
    std::string shown;
    listing.ForEach([&](const std::optional<models::Gateway>& g) { shown += g->ID; });
    EXPECT_EQ(shown, "abcdefg") << "pass " << pass;
  }
}

// Pages of a long listing, their answers copied block after block, and an
// answer too large to copy, kept where it is: every item is shown in order,
// and written from the words read of it as the whole list is written.
TEST(Listing, ShowsTheItemsOfPagesOfEverySize) {
  auto gateway = [](std::size_t i) {
    models::Gateway g;
    g.ID = "id-" + std::to_string(i);
    g.Name = std::string(900, static_cast<char>('a' + i % 26));
    return g;
  };
  std::vector<std::size_t> page_sizes(25, 100);
  page_sizes.insert(page_sizes.begin() + 12, 1200);  // past a MiB of answer
  plugin::utils::Listing<models::Gateway> listing;
  sdk::json::Value whole = sdk::json::Value::array();
  std::string ids;
  std::size_t next = 0;
  for (std::size_t size : page_sizes) {
    std::vector<std::optional<models::Gateway>> items;
    for (std::size_t i = 0; i < size; ++i, ++next) {
      items.push_back(gateway(next));
      whole.push_back(gateway(next).ToJSON());
      ids += gateway(next).ID;
    }
    listing.Add(LeftPage(items));
  }
  ASSERT_EQ(listing.size(), next);
  for (int pass = 0; pass < 2; ++pass) {
    std::string shown;
    std::size_t at = 0;
    listing.ForEach([&](const std::optional<models::Gateway>& g) {
      shown += g->ID;
      EXPECT_EQ(g->Name, gateway(at++).Name);
    });
    EXPECT_TRUE(shown == ids) << "pass " << pass;
  }
  sdk::terminal::StringReader in("");
  std::ostringstream out, err;
  auto ui = sdk::terminal::NewUI(in, out, err);
  plugin::utils::WriteJSONList(listing, *ui);
  EXPECT_TRUE(out.str() == sdk::json::Encode(whole, 4));
}

// A service that hands out a fresh next link with every page cannot make a
// listing take memory without end: at kMaxListingPages pages, with another
// still to come, or past kMaxListingBytes bytes it stops with FAILED; the
// page past the cap is never asked for.
TEST(CollectPages, StopsAnEndlessListing) {
  struct Case {
    const char* name;
    std::size_t page_bytes;
    std::size_t pages;  // asked before the stop
  };
  const Case cases[] = {
      {"small pages", 100, plugin::utils::kMaxListingPages},
      {"large pages", std::size_t{8} << 20,
       plugin::utils::kMaxListingBytes / (std::size_t{8} << 20) + 1},
  };
  for (const auto& c : cases) {
    std::size_t asked = 0;
    auto fetch =
        [&](const std::string&) -> sdk::errors::Result<plugin::utils::Page<models::Gateway>> {
      plugin::utils::Page<models::Gateway> page;
      page.next_href = "https://qx.example/v1/transit_gateways?start=t" + std::to_string(++asked);
      page.bytes = c.page_bytes;  // what the answer measured; no items
      return {std::move(page), nullptr};
    };
    sdk::terminal::StringReader in("");
    std::ostringstream out, err;
    auto ui = sdk::terminal::NewUI(in, out, err);
    plugin::utils::Listing<models::Gateway> listing;
    auto failed = plugin::utils::CollectPages(*ui, "failed", fetch, listing);
    ASSERT_TRUE(failed) << c.name;
    EXPECT_EQ(asked, c.pages) << c.name;
    EXPECT_EQ(out.str(), "FAILED\nThe listing was stopped after " + std::to_string(c.pages) +
                             " pages of " + std::to_string(c.pages * c.page_bytes) +
                             " bytes: one listing takes in at most " +
                             std::to_string(plugin::utils::kMaxListingPages) + " pages and " +
                             std::to_string(plugin::utils::kMaxListingBytes) + " bytes.\n\n")
        << c.name;
  }
}

// A listing of exactly kMaxListingPages pages, the last without a next
// link, is within the cap and comes out whole.
TEST(CollectPages, TakesAListingOfExactlyTheCap) {
  std::size_t asked = 0;
  auto fetch =
      [&](const std::string&) -> sdk::errors::Result<plugin::utils::Page<models::Gateway>> {
    plugin::utils::Page<models::Gateway> page;
    if (++asked < plugin::utils::kMaxListingPages) {
      page.next_href = "https://qx.example/v1/transit_gateways?start=t" + std::to_string(asked);
    }
    page.bytes = 100;
    return {std::move(page), nullptr};
  };
  sdk::terminal::StringReader in("");
  std::ostringstream out, err;
  auto ui = sdk::terminal::NewUI(in, out, err);
  plugin::utils::Listing<models::Gateway> listing;
  EXPECT_FALSE(plugin::utils::CollectPages(*ui, "failed", fetch, listing));
  EXPECT_EQ(asked, plugin::utils::kMaxListingPages);
  EXPECT_EQ(listing.pages(), plugin::utils::kMaxListingPages);
  EXPECT_EQ(out.str(), "");
}

}  // namespace
