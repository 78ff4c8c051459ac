// The gateway listing writes each record's JSON straight from the record:
// the text must be the one its ToJSON document encodes to, at every level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "models/date_time.h"
#include "models/gateway.h"
#include "models/members.h"
#include "sdk/common/json/writer.h"

namespace {

models::Gateway Full() {
  models::Gateway gw;
  gw.CreatedAt = models::DateTime::FromUnix(1700000000, 250000000, 3600);
  gw.Crn = "crn:v1:quarrix:public:transit:qx-central:a/1::gateway:r010-1";
  gw.Global = true;
  gw.ID = "r010-1";
  gw.Location = "qx-central";
  gw.Name = "hub \"one\" <a&b> \\ line\nbreak\ttab \u00e9 \u2028 bad\xff\x01";
  gw.ResourceGroup = models::GatewayResourceGroup{"https://qx.example/v2/groups/g1", "g1"};
  gw.Status = "available";
  return gw;
}

TEST(GatewayJSON, WritesWhatItsDocumentEncodesTo) {
  std::vector<models::Gateway> gateways;
  gateways.push_back(models::Gateway());
  gateways.push_back(Full());
  models::Gateway empty_group = Full();
  empty_group.ResourceGroup = models::GatewayResourceGroup{};
  gateways.push_back(empty_group);
  models::Gateway href_only = Full();
  href_only.ResourceGroup = models::GatewayResourceGroup{"https://qx.example/g", ""};
  href_only.Global = false;
  href_only.Crn.clear();
  gateways.push_back(href_only);
  models::Gateway no_group = Full();
  no_group.ResourceGroup.reset();
  no_group.Status.clear();
  gateways.push_back(no_group);

  struct Layout {
    int indent;
    int depth;
  };
  models::members::JSONWriter<models::Gateway> writer;
  for (const Layout layout : {Layout{0, 0}, Layout{4, 0}, Layout{4, 1}, Layout{2, 3}}) {
    for (std::size_t i = 0; i < gateways.size(); ++i) {
      std::string expected = "[";
      sdk::json::AppendEncoded(expected, gateways[i].ToJSON(), layout.indent, layout.depth);
      std::string written = "[";
      models::members::AppendJSON(written, gateways[i], layout.indent, layout.depth);
      EXPECT_EQ(written, expected)
          << "gateway " << i << ", indent " << layout.indent << ", depth " << layout.depth;
      // One writer for every record and layout, as a listing keeps one.
      std::string reused = "[";
      writer(reused, gateways[i], layout.indent, layout.depth);
      EXPECT_EQ(reused, expected) << "gateway " << i << ", written again";
    }
  }
}

// Dates as printf's %04lld, %02d and %03d wrote them, past the common range too.
TEST(DateTime, WritesEveryYearAndOffset) {
  struct Case {
    models::DateTime time;
    const char* written;
  };
  const Case cases[] = {
      {models::DateTime::FromUnix(253402300799, 999000000), "9999-12-31T23:59:59.999Z"},
      {models::DateTime::FromUnix(253402300800), "10000-01-01T00:00:00.000Z"},
      {models::DateTime::FromUnix(-62167219200), "0000-01-01T00:00:00.000Z"},
      {models::DateTime::FromUnix(-62198755200), "-0001-01-01T00:00:00.000Z"},
      {models::DateTime::FromUnix(0, 7000000, 360000), "1970-01-05T04:00:00.007+100:00"},
      {models::DateTime::FromUnix(0, 0, -(9 * 3600 + 45 * 60)), "1969-12-31T14:15:00.000-09:45"},
      {models::DateTime::FromUnix(86399, 10000000), "1970-01-01T23:59:59.010Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.time.String(), c.written);
}

// A UTC date-time of a four-digit year is read and written in one go: the
// same instants and texts as the general way takes for the same wall clock
// given with a zone offset.
TEST(DateTime, ReadsAndWritesTheServicesFormAsEveryOther) {
  const std::vector<std::string> fractions = {"",           ".5",   ".120",
                                              ".123456789", ".000", ".1234567891"};
  for (std::int64_t seconds = -62167219200; seconds < 253402300799; seconds += 997 * 86400 + 3671) {
    for (const auto& fraction : fractions) {
      const auto utc = models::DateTime::FromUnix(seconds, 0, 0);
      std::string text = utc.String().substr(0, 19) + fraction;
      const auto read = models::DateTime::Parse(text + "Z");
      const auto general = models::DateTime::Parse(text + "+00:00");
      ASSERT_TRUE(read.ok()) << text;
      ASSERT_TRUE(general.ok()) << text;
      EXPECT_EQ(read.value, general.value) << text;
      // Written: as the same wall clock an hour east, but for the zone.
      const auto east =
          models::DateTime::FromUnix(read.value.UnixSeconds() - 3600, read.value.Nanos(), 3600);
      const std::string written = read.value.String();
      EXPECT_EQ(written.substr(0, 23), east.String().substr(0, 23)) << text;
      EXPECT_EQ(written.substr(23), "Z") << text;
      // Read as the service writes it, and written from the text alone.
      models::DateTime service;
      if (fraction.size() <= 10) {
        ASSERT_TRUE(models::DateTime::ParseServiceForm(text + "Z", service)) << text;
        EXPECT_EQ(service, read.value) << text;
        char buffer[models::DateTime::kMaxWritten];
        EXPECT_EQ(models::DateTime::WriteServiceForm(text + "Z", buffer), written) << text;
      } else {
        EXPECT_FALSE(models::DateTime::ParseServiceForm(text + "Z", service)) << text;
      }
    }
  }
  // Not the service's form, or no date at all: read the general way.
  for (const char* text :
       {"2026-02-30T00:00:00Z", "2026-13-01T00:00:00Z", "2026-01-01T24:00:00Z",
        "2026-01-01T00:60:00Z", "2026-01-01T00:00:60Z", "2026-01-01T00:00:00.Z",
        "2026-01-01T00:00:00,5Z", "2026-01-01 00:00:00Z", "2026-01-01T00:00:0xZ",
        "+026-01-01T00:00:00Z", "2024-02-29T00:00:00Z", "2026-01-01T00:00:00z"}) {
    const auto read = models::DateTime::Parse(text);
    std::string general_text = text;
    if (general_text.back() == 'Z') general_text.replace(general_text.size() - 1, 1, "+00:00");
    const auto general = models::DateTime::Parse(general_text);
    EXPECT_EQ(read.ok(), general.ok()) << text;
    if (read.ok() && general.ok()) {
      EXPECT_EQ(read.value, general.value) << text;
    }
    models::DateTime service;
    if (models::DateTime::ParseServiceForm(text, service)) {
      ASSERT_TRUE(read.ok()) << text;
      EXPECT_EQ(service, read.value) << text;
      char buffer[models::DateTime::kMaxWritten];
      EXPECT_EQ(models::DateTime::WriteServiceForm(text, buffer), read.value.String()) << text;
    }
  }
}

}  // namespace
