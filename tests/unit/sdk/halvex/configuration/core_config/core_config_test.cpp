/*
 * Runs the configuration repository against real files in a sandbox. One ReadWriter stands in
 * front of two stores, the main file and a Cloud Foundry file in a .cf folder beside it, and each
 * store loads its file at first use, not at construction. A typical test writes a file, opens a
 * repository, calls getters or setters, then inspects the file or opens a second repository to see
 * what was persisted. Load and save errors go to a handler; the fixture collects them, so a test
 * can demand that none came or exactly the expected ones.
 */
#include "sdk/halvex/configuration/core_config/repository.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <latch>
#include <nlohmann/json.hpp>
#include <thread>

#include "sdk/common/constants/constants.h"
#include "sdk/common/file_helpers/file_helpers.h"
#include "sdk/halvex/configuration/config_helpers/config_helpers.h"
#include "tests/support/process.h"
#include "tests/support/sandbox.h"
#include "tests/support/token.h"

namespace {

using sdk::core_config::ReadWriter;
using testing_support::BearerTokenWithClaims;
using testing_support::ModeOf;
using testing_support::ReadFile;
using testing_support::Sandbox;

// The default nlohmann object keeps its keys sorted, so the result says nothing about the order in
// the file; tests that care about order compare the raw text or parse with sdk::json::Value.
// Invalid JSON throws and so fails the test.
nlohmann::json ReadJSON(const std::string& path) {
  return nlohmann::json::parse(ReadFile(path));
}

// GoogleTest builds a new fixture for each test, so the sandbox and the error list start out empty
// every time.
class CoreConfigTest : public ::testing::Test {
 protected:
  // These paths follow the default layout under a home folder, which lets ThroughTheDefaultPaths
  // point NIMBO_HOME at the sandbox and find its files here.
  std::string HxPath() const { return box_.At("home/.halvex/config.json"); }
  std::string CfPath() const { return box_.At("home/.halvex/.cf/config.json"); }

  // Each call gives a repository with nothing in memory, so opening a second one shows what really
  // reached the disk. The handler captures the fixture, which therefore has to outlive the
  // repository.
  std::shared_ptr<ReadWriter> Open() {
    return sdk::core_config::NewCoreConfigFromPath(
        CfPath(), HxPath(),
        [this](const sdk::errors::Err& err) { errors_.push_back(sdk::errors::TextOf(err)); });
  }

  Sandbox box_;
  // Error texts in order of arrival, from every repository that the test opened with this handler.
  std::vector<std::string> errors_;
};

// Compared byte for byte, including key order, the two-space indent and the lack of a final
// newline. The plugin list is null rather than an empty array, and SDKVersion is empty: creating
// the file does not stamp the version, unlike a later record write.
const char* const kFreshCoreFile = R"({
  "APIEndpoint": "",
  "ConsoleEndpoint": "",
  "CloudType": "",
  "CloudName": "",
  "Region": "",
  "RegionID": "",
  "IAMEndpoint": "",
  "IAMToken": "",
  "IAMRefreshToken": "",
  "Account": {
    "GUID": "",
    "Name": "",
    "Owner": ""
  },
  "ResourceGroup": {
    "GUID": "",
    "Name": "",
    "State": "",
    "Default": false,
    "QuotaID": ""
  },
  "DOMATargeted": false,
  "DOMAEnvID": "",
  "PluginRepos": null,
  "SSLDisabled": false,
  "Locale": "",
  "Trace": "",
  "ColorEnabled": "",
  "HTTPTimeout": 0,
  "CLIInfoEndpoint": "",
  "CheckCLIVersionDisabled": false,
  "UsageStatsDisabled": false,
  "SDKVersion": "",
  "UpdateCheckInterval": 0,
  "UpdateRetryCheckInterval": 0,
  "UpdateNotificationInterval": 0
})";

TEST_F(CoreConfigTest, FirstUseCreatesTheFileWithEveryKey) {
  auto config = Open();
  EXPECT_FALSE(std::filesystem::exists(HxPath())) << "nothing is read at construction";
  // The first getter triggers the load, and the load of a missing file creates it with every field
  // at its default.
  EXPECT_EQ(config->APIEndpoint(), "");
  EXPECT_EQ(ReadFile(HxPath()), kFreshCoreFile);
  // The file holds login tokens, so it and its folder are open to the owner alone.
  EXPECT_EQ(ModeOf(HxPath()), 0600);
  EXPECT_EQ(ModeOf(box_.At("home/.halvex")), 0700);
  EXPECT_TRUE(errors_.empty());
  EXPECT_FALSE(std::filesystem::exists(CfPath())) << "the Cloud Foundry file was not needed";
}

TEST_F(CoreConfigTest, ThroughTheDefaultPaths) {
  // NIMBO_CONFIG_HOME has to be unset because it would win over NIMBO_HOME and lead the repository
  // out of the sandbox.
  testing_support::EnvOverride env({{"NIMBO_CONFIG_HOME", std::nullopt},
                                    {"NIMBO_HOME", box_.At("home")},
                                    {"HALVEX_HOME", std::nullopt}});
  auto config = sdk::core_config::NewCoreConfig(
      [this](const sdk::errors::Err& err) { errors_.push_back(sdk::errors::TextOf(err)); });
  config->SetLocale("fr_FR");
  // The locale is a setting that both stores hold, so one call has to reach both files.
  EXPECT_EQ(ReadJSON(HxPath())["Locale"], "fr_FR");
  EXPECT_EQ(ReadJSON(CfPath())["Locale"], "fr_FR");
  EXPECT_TRUE(errors_.empty());
}

// There are two kinds of write. A token setter changes its one key in the JSON that is on disk and
// keeps everything else, even keys this code does not know. The other setters write the whole
// record from memory, which drops unknown keys and stamps SDKVersion with the running version.
TEST_F(CoreConfigTest, RecordWritesDropUnknownKeysAndTokenWritesKeepThem) {
  const std::string file =
      R"({"APIEndpoint":"https://api.example","SDKVersion":"0.1.0","FutureSetting":{"b":[1,2.5,null],"a":true},)"
      R"("IAMToken":"old","HTTPTimeout":30,"UpdateCheckInterval":86400000000000,"zzz":"last"})";
  struct Case {
    const char* name;
    std::function<void(ReadWriter&)> write;
    bool keeps_unknown;
    const char* sdk_version;
  };
  // Removing a repository that is not in the list still writes the record, so the unknown keys go
  // and the version is stamped even though nothing was removed.
  const Case cases[] = {
      {"SetIAMToken", [](ReadWriter& c) { c.SetIAMToken("Bearer new"); }, true, "0.1.0"},
      {"SetIAMRefreshToken", [](ReadWriter& c) { c.SetIAMRefreshToken("refresh"); }, true, "0.1.0"},
      {"SetLocale", [](ReadWriter& c) { c.SetLocale("de_DE"); }, false,
       sdk::constants::kRuntimeVersion},
      {"SetRegion",
       [](ReadWriter& c) {
         c.SetRegion({"r1", "north"});
       },
       false, sdk::constants::kRuntimeVersion},
      {"ClearSession", [](ReadWriter& c) { c.ClearSession(); }, false,
       sdk::constants::kRuntimeVersion},
      {"UnsetPluginRepo of no entry", [](ReadWriter& c) { c.UnsetPluginRepo("none"); }, false,
       sdk::constants::kRuntimeVersion},
  };
  for (const auto& c : cases) {
    box_.Write("home/.halvex/config.json", file);
    auto config = Open();
    c.write(*config);
    auto written = ReadJSON(HxPath());
    EXPECT_EQ(written.contains("FutureSetting"), c.keeps_unknown) << c.name;
    EXPECT_EQ(written.contains("zzz"), c.keeps_unknown) << c.name;
    EXPECT_EQ(written["SDKVersion"], c.sdk_version) << c.name;
    EXPECT_EQ(written["APIEndpoint"], "https://api.example") << c.name;
    EXPECT_EQ(written["HTTPTimeout"], 30) << c.name;
    // The value does not fit in 32 bits, so this also shows that the interval keeps its full width
    // through a load and a save.
    EXPECT_EQ(written["UpdateCheckInterval"], 86400000000000) << c.name;
    // A fresh store reads back what the writing store holds.
    auto again = Open();
    EXPECT_EQ(again->IAMToken(), config->IAMToken()) << c.name;
    EXPECT_EQ(again->Locale(), config->Locale()) << c.name;
    EXPECT_EQ(again->CurrentRegion(), config->CurrentRegion()) << c.name;
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(CoreConfigTest, TokenWritesKeepTheFileSorted) {
  box_.Write("home/.halvex/config.json",
             R"({"b":{"y":1,"x":[{"d":1,"c":2}]},"IAMToken":"old","a":"\u003chtml\u003e"})");
  Open()->SetIAMToken("Bearer new");
  EXPECT_EQ(ReadFile(HxPath()), R"({
  "IAMToken": "Bearer new",
  "a": "\u003chtml\u003e",
  "b": {
    "x": [
      {
        "c": 2,
        "d": 1
      }
    ],
    "y": 1
  }
})");
}

TEST_F(CoreConfigTest, KeysAreMatchedIgnoringCase) {
  box_.Write("home/.halvex/config.json",
             R"({"apiendpoint":"https://a","IAMTOKEN":"stale","account":{"guid":"g1"}})");
  auto config = Open();
  EXPECT_EQ(config->APIEndpoint(), "https://a");
  EXPECT_EQ(config->IAMToken(), "stale");
  EXPECT_EQ(config->CurrentAccount().GUID, "g1");
  // The new token must win when the file is read again: the stale spelling goes.
  config->SetIAMToken("fresh");
  EXPECT_EQ(Open()->IAMToken(), "fresh");
  // Only one spelling may remain: with both IAMToken and IAMTOKEN in the file, a later case-blind
  // read could pick up the stale value.
  EXPECT_FALSE(ReadJSON(HxPath()).contains("IAMTOKEN"));
}

TEST_F(CoreConfigTest, FilesThatDoNotDecodeStayAsTheyWere) {
  // The first four are not a complete JSON object, the last three hold a known key with a value of
  // the wrong type. Neither kind is reported to the handler, and neither is replaced by a fresh
  // file: an existing file, even an empty one, is not treated like a missing one.
  const char* contents[] = {
      "",
      "{\"APIEndpoint\": \"https://a\",",
      "just text",
      "[1, 2]",
      R"({"APIEndpoint": 5, "Locale": "it_IT", "Mine": 1})",
      R"({"HTTPTimeout": 1.5, "Locale": "it_IT"})",
      R"({"PluginRepos": {"Name": "x"}, "Locale": "it_IT"})",
  };
  for (const char* content : contents) {
    box_.Write("home/.halvex/config.json", content);
    auto config = Open();
    EXPECT_EQ(config->APIEndpoint(), "") << content;
    EXPECT_FALSE(config->IsLoggedIn());
    EXPECT_EQ(ReadFile(HxPath()), content) << "a read changed the file";
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(CoreConfigTest, TokenWritesLoseNothingFromFilesWithWrongTypes) {
  const std::string content =
      R"({"APIEndpoint": 5, "Locale": "it_IT", "Mine": {"k": "v"}, "IAMRefreshToken": "r"})";
  box_.Write("home/.halvex/config.json", content);
  auto config = Open();
  EXPECT_EQ(config->Locale(), "it_IT") << "the well-typed members are still read";
  config->SetIAMToken("Bearer t");
  auto written = ReadJSON(HxPath());
  // The store could not take 5 as an endpoint, yet the token write puts it back, because it starts
  // from the JSON on disk and not from the record in memory.
  EXPECT_EQ(written["APIEndpoint"], 5);
  EXPECT_EQ(written["Locale"], "it_IT");
  EXPECT_EQ(written["Mine"]["k"], "v");
  EXPECT_EQ(written["IAMRefreshToken"], "r");
  EXPECT_EQ(written["IAMToken"], "Bearer t");

  // A file that is not JSON has no keys to keep; the token write still writes
  // a file that loads into what the store holds.
  box_.Write("home/.halvex/config.json", "garbage");
  auto other = Open();
  other->SetIAMRefreshToken("r2");
  auto reopened = Open();
  EXPECT_EQ(reopened->IAMRefreshToken(), "r2");
  EXPECT_TRUE(errors_.empty());
}

// The file is read as the host's own tools read it: a number past a double
// or a lone surrogate escape under a key nobody reads leaves the rest of the
// file readable (the login included), and a token write puts every such
// value back as it was written.
TEST_F(CoreConfigTest, ValuesOnlyTheHostsToolsReadDoNotLoseTheLogin) {
  const std::string content = R"({"IAMToken": "Bearer t", "IAMRefreshToken": "r", "Mine": 1e400,)"
                              R"( "Theirs": [-1E+999, 2], "Note": "a\ud800b", "Locale": "it_IT"})";
  box_.Write("home/.halvex/config.json", content);
  auto config = Open();
  EXPECT_TRUE(config->IsLoggedIn());
  EXPECT_EQ(config->Locale(), "it_IT");
  config->SetIAMToken("Bearer t2");
  // The raw text is searched because nlohmann's parser refuses 1e400 as out of range, and because
  // the spelling of the numbers is what has to survive.
  const std::string written = ReadFile(HxPath());
  EXPECT_NE(written.find("\"Mine\": 1e400"), std::string::npos) << written;
  EXPECT_NE(written.find("-1E+999"), std::string::npos) << written;
  // The numbers keep their spelling, but the lone surrogate comes back as the UTF-8 bytes of
  // U+FFFD, ef bf bd. The literal is split so that the b is not read as one more hex digit of
  // \xbd.
  EXPECT_NE(written.find("\"Note\": \"a\xef\xbf\xbd"
                         "b\""),
            std::string::npos)
      << written;
  EXPECT_NE(written.find("\"IAMToken\": \"Bearer t2\""), std::string::npos) << written;
  EXPECT_EQ(Open()->IAMRefreshToken(), "r");

  // Where a known field receives such a number, that field is the error, as
  // for any number of the wrong kind, and the file stays as it was.
  const std::string wrong = R"({"IAMToken": "Bearer t", "HTTPTimeout": 1e400})";
  box_.Write("home/.halvex/config.json", wrong);
  auto other = Open();
  EXPECT_EQ(other->IAMToken(), "Bearer t");
  // A refused value leaves the field at its default of 0 and does not stop the token beside it
  // from being read.
  EXPECT_EQ(other->HTTPTimeout(), 0);
  EXPECT_EQ(ReadFile(HxPath()), wrong);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(CoreConfigTest, LoadAndSaveFailuresGoToTheHandler) {
  // A directory makes both the load and the save fail for any user, root included, which a file
  // mode would not do.
  std::filesystem::create_directories(HxPath());  // a directory where the file should be
  auto config = Open();
  EXPECT_EQ(config->Locale(), "");
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("config.json: is a directory"), std::string::npos) << errors_[0];
  EXPECT_EQ(config->Trace(), "") << "a failed load is not retried";
  EXPECT_EQ(errors_.size(), 1u);
  config->SetLocale("ja_JP");
  // Exactly one more error: the locale also goes to the Cloud Foundry file, and that write
  // succeeds.
  EXPECT_EQ(errors_.size(), 2u) << "the failed save";
  EXPECT_EQ(config->Locale(), "ja_JP") << "the change stays in memory";
  EXPECT_TRUE(std::filesystem::is_directory(HxPath()));
}

// A value nested 20000 levels deep once overflowed the stack of the token
// write's copy; such a file is now a load failure and is never walked.
TEST_F(CoreConfigTest, AFileNestedTooDeeplyGoesToTheHandlerUntouched) {
  const std::string content = R"({"IAMToken": "Bearer t", "Mine": )" + std::string(20000, '[') +
                              std::string(20000, ']') + "}";
  box_.Write("home/.halvex/config.json", content);
  auto config = Open();
  // Nothing is taken from the file, not even the token, which stands ahead of the deep value.
  EXPECT_EQ(config->IAMToken(), "");
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], HxPath() + ": invalid JSON: nested deeper than 512 levels");
  EXPECT_EQ(ReadFile(HxPath()), content);
}

TEST_F(CoreConfigTest, AFileThatMayNotBeReadGoesToTheHandlerUntouched) {
  const std::string content = R"({"IAMToken": "secret"})";
  box_.Write("home/.halvex/config.json", content, 0600);
  // Opens the folders to other users, so that the unprivileged child can reach the file and is
  // refused by the file's own mode.
  for (const auto& dir : {box_.Path(), box_.At("home"), box_.At("home/.halvex")}) {
    ::chmod(dir.c_str(), 0755);
  }
  // Run as root, the test leaves mode 0600, which already shuts out a child running as another
  // user. Run as a normal user, the child may own the file, so every permission has to go.
  if (::geteuid() != 0) ::chmod(HxPath().c_str(), 0);
  int result = testing_support::RunInChild(
      [&] {
        // The child counts for itself and reports by number: 1 means a token was read, 2 that the
        // handler was not called exactly once, 3 that the error was not a permission error.
        bool permission = false;
        int calls = 0;
        auto config = sdk::core_config::NewCoreConfigFromPath(
            CfPath(), HxPath(), [&](const sdk::errors::Err& err) {
              ++calls;
              permission = sdk::file_helpers::IsPermission(err);
            });
        if (!config->IAMToken().empty()) return 1;
        if (calls != 1) return 2;
        if (!permission) return 3;
        return 0;
      },
      /*unprivileged=*/true);
  EXPECT_EQ(result, 0);
  ::chmod(HxPath().c_str(), 0600);
  // Readable again only because the mode was put back just above.
  EXPECT_EQ(ReadFile(HxPath()), content);
}

// Counts loads and holds each one until both racers have started theirs.
class CountingPersistor : public sdk::configuration::Persistor {
 public:
  // The counter is borrowed and has to outlive the persistor. Both stores of a repository can
  // share one counter, which then holds their total.
  CountingPersistor(std::string path, std::atomic<int>* loads)
      : disk_(std::move(path)), loads_(loads) {}
  bool Exists() const override { return disk_.Exists(); }
  sdk::errors::Err Load(sdk::configuration::DataInterface& data) override {
    // Either racing thread may be the one that loads, hence the atomic counter.
    ++*loads_;
    return disk_.Load(data);
  }
  sdk::errors::Err Save(sdk::configuration::DataInterface& data) override {
    return disk_.Save(data);
  }

 private:
  sdk::configuration::DiskPersistor disk_;
  std::atomic<int>* loads_;
};

TEST_F(CoreConfigTest, TwoThreadsRacingTheFirstLoadLoadOnce) {
  box_.Write("home/.halvex/config.json", R"({"Locale":"ko_KR","IAMToken":"t"})");
  for (int round = 0; round < 50; ++round) {
    std::atomic<int> loads{0};
    // Both persistors count into loads, so a total of 1 also proves that the Cloud Foundry store
    // was left alone: the IAM token is not empty, and IsLoggedIn needs nothing more.
    auto config = sdk::core_config::NewCoreConfigFromPersistor(
        std::make_unique<CountingPersistor>(CfPath(), &loads),
        std::make_unique<CountingPersistor>(HxPath(), &loads),
        [this](const sdk::errors::Err& err) { errors_.push_back(sdk::errors::TextOf(err)); });
    // Lets both threads go at the same moment, so that their first getters overlap; the many
    // rounds give the race more chances to show.
    std::latch start(2);
    std::string locale;
    bool logged_in = false;
    std::thread reader([&] {
      start.arrive_and_wait();
      locale = config->Locale();
    });
    std::thread other([&] {
      start.arrive_and_wait();
      logged_in = config->IsLoggedIn();
    });
    // The joins have to come before the checks, because locale and logged_in are plain variables
    // written by the threads.
    reader.join();
    other.join();
    EXPECT_EQ(loads.load(), 1) << "round " << round;
    EXPECT_EQ(locale, "ko_KR");
    EXPECT_TRUE(logged_in);
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(CoreConfigTest, DerivedValues) {
  const std::string user = BearerTokenWithClaims(
      R"({"iam_id":"qxid-9","email":"kim@example.com","sub":"kim","account":{"ims":"1234"}})");
  const std::string service =
      BearerTokenWithClaims(R"({"sub":"ServiceId-1","sub_type":"ServiceId"})");
  // This token supplies the email whenever the IAM token has none.
  box_.Write("home/.halvex/.cf/config.json",
             R"({"ConfigVersion":3,"AccessToken":")" +
                 BearerTokenWithClaims(R"({"email":"cf@example.com"})") + R"("})");
  struct Case {
    std::string token;
    std::string email;
    std::string display;
    bool service_id;
    std::string ims;
  };
  const Case cases[] = {
      {user, "kim@example.com", "kim@example.com", false, "1234"},
      {service, "cf@example.com", "ServiceId-1", true, ""},
      {"not a token", "cf@example.com", "", false, ""},
  };
  for (const auto& c : cases) {
    box_.Write("home/.halvex/config.json",
               sdk::json::Encode(sdk::json::Value{{"IAMToken", c.token}}));
    auto config = Open();
    EXPECT_EQ(config->UserEmail(), c.email) << c.token;
    EXPECT_EQ(config->UserDisplayText(), c.display) << c.token;
    EXPECT_EQ(config->IsLoggedInWithServiceID(), c.service_id) << c.token;
    EXPECT_EQ(config->IMSAccountID(), c.ims) << c.token;
  }
  // The file still holds the last case, the text that is no token, so there is no ID to read.
  EXPECT_EQ(Open()->IAMID(), "");
  box_.Write("home/.halvex/config.json", sdk::json::Encode(sdk::json::Value{{"IAMToken", user}}));
  EXPECT_EQ(Open()->IAMID(), "qxid-9");
}

TEST_F(CoreConfigTest, RepositoryCombinesBothStores) {
  box_.Write(
      "home/.halvex/.cf/config.json",
      R"({"ConfigVersion":3,"AccessToken":"bearer uaa","Target":"https://cf","APIVersion":"3"})");
  box_.Write(
      "home/.halvex/config.json",
      R"({"ResourceGroup":{"GUID":"rg"},"PluginRepos":[{"Name":"my-repo","URL":"u1"},{"Name":"two","URL":"u2"}]})");
  auto config = Open();
  // The main file has no IAM token here, so the answer has to come from the other store.
  EXPECT_TRUE(config->IsLoggedIn()) << "the Cloud Foundry token alone logs in";
  EXPECT_FALSE(config->IsLoggedInWithServiceID());
  EXPECT_FALSE(config->HasTargetedResourceGroup()) << "a GUID without a name";
  EXPECT_TRUE(config->HasTargetedCF());
  EXPECT_TRUE(config->HasTargetedPublicCF());
  EXPECT_FALSE(config->HasTargetedDOMA());

  // Names are matched ignoring case, and the entry comes back in its stored spelling.
  auto [repo, found] = config->PluginRepo("my-REPO");
  EXPECT_TRUE(found);
  EXPECT_EQ(repo, (sdk::config_records::PluginRepo{"my-repo", "u1"}));
  EXPECT_FALSE(config->PluginRepo("none").second);

  // SetPluginRepo appends even when the name is taken, and UnsetPluginRepo removes only the first
  // match. The list goes from my-repo, two/u2 to my-repo, two/u2, two/u3, and then to my-repo,
  // two/u3.
  config->SetPluginRepo({"two", "u3"});
  config->UnsetPluginRepo("TWO");
  EXPECT_EQ(config->PluginRepos(),
            (std::vector<sdk::config_records::PluginRepo>{{"my-repo", "u1"}, {"two", "u3"}}));

  config->SetRegion({"r1", "north"});
  auto written = ReadJSON(HxPath());
  // The first member of the region is written as RegionID and the second, the name, as Region.
  EXPECT_EQ(written["RegionID"], "r1");
  EXPECT_EQ(written["Region"], "north");
  EXPECT_EQ(config->CurrentRegion(), (sdk::config_records::Region{"r1", "north"}));
  EXPECT_TRUE(config->HasTargetedRegion());

  config->SetDOMATargeted(true);
  config->SetDOMAEnvID("env");
  EXPECT_TRUE(config->HasTargetedDOMA());
  // The Cloud Foundry target is still set, but with a dedicated environment targeted it no longer
  // counts as public.
  EXPECT_FALSE(config->HasTargetedPublicCF());

  // Through the Cloud Foundry view, UnsetAPI also clears the dedicated target.
  config->CFConfig()->UnsetAPI();
  EXPECT_FALSE(config->HasTargetedCF());
  EXPECT_EQ(config->DOMAEnvID(), "");
  EXPECT_FALSE(ReadJSON(HxPath())["DOMATargeted"].get<bool>());

  config->SetTrace("true");
  config->SetSSLDisabled(true);
  config->SetColorEnabled("false");
  // Trace, SSL and color are settings that both stores hold; the Cloud Foundry file is checked
  // here because the calls were made on the outer repository.
  auto cf = ReadJSON(CfPath());
  EXPECT_EQ(cf["Trace"], "true");
  EXPECT_EQ(cf["SSLDisabled"], true);
  EXPECT_EQ(cf["ColorEnabled"], "false");

  config->ClearSession();
  EXPECT_FALSE(config->IsLoggedIn());
  // The login came from this token alone, so ClearSession has to empty it in the Cloud Foundry
  // file as well. The key stays, with an empty value.
  EXPECT_EQ(ReadJSON(CfPath())["AccessToken"], "");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(CoreConfigTest, OnlyAnEmptyIAMTokenConsultsTheCloudFoundryStore) {
  box_.Write("home/.halvex/config.json", R"({"IAMToken":"Bearer x"})");
  auto config = Open();
  // A non-empty IAM token settles the question. Asking the second store would load it, and loading
  // a missing file creates it, which the next check would notice.
  EXPECT_TRUE(config->IsLoggedIn());
  EXPECT_FALSE(std::filesystem::exists(CfPath())) << "the Cloud Foundry store was loaded";
}

TEST_F(CoreConfigTest, CloudFoundryFileFormat) {
  auto config = Open();
  auto cf = config->CFConfig();
  EXPECT_FALSE(cf->IsLoggedIn());  // first use: the file is created
  auto created = ReadJSON(CfPath());
  EXPECT_EQ(created["ConfigVersion"], 3);
  EXPECT_EQ(created["UAAOAuthClient"], "cf");
  // The community repository is put in only when the file is created; a record that comes from an
  // existing file does not gain it.
  EXPECT_EQ(created["PluginRepos"][0]["Name"], "CF-Community");
  const std::vector<std::string> keys = {"ConfigVersion",
                                         "Target",
                                         "APIVersion",
                                         "AuthorizationEndpoint",
                                         "LoggregatorEndpoint",
                                         "DopplerEndpoint",
                                         "UaaEndpoint",
                                         "RoutingAPIEndpoint",
                                         "AccessToken",
                                         "RefreshToken",
                                         "UAAOAuthClient",
                                         "UAAOAuthClientSecret",
                                         "SSHOAuthClient",
                                         "OrganizationFields",
                                         "SpaceFields",
                                         "SSLDisabled",
                                         "AsyncTimeout",
                                         "Trace",
                                         "ColorEnabled",
                                         "Locale",
                                         "PluginRepos",
                                         "MinCLIVersion",
                                         "MinRecommendedCLIVersion"};
  std::vector<std::string> written;
  // Parsed with the SDK's own value type, which keeps the order of the file; ReadJSON would return
  // the keys sorted and hide a wrong order.
  const sdk::json::Value in_order = sdk::json::Value::parse(ReadFile(CfPath()));
  for (const auto& [key, value] : in_order.items()) {
    written.push_back(key);
  }
  EXPECT_EQ(written, keys);
  // An empty quota guid is left out of the file instead of being written as an empty text.
  EXPECT_FALSE(created["OrganizationFields"]["QuotaDefinition"].contains("guid"));

  cf->SetAPIEndpoint("https://cf");
  // An endpoint counts only together with an API version, so it takes both setters.
  EXPECT_FALSE(cf->HasAPIEndpoint()) << "no API version";
  cf->SetAPIVersion("3.1");
  EXPECT_TRUE(cf->HasAPIEndpoint());
  cf->SetOrganization({"o1", "org", {"q1", "quota", 1024, 512, 10, 5, true, 7}});
  // The GUID is set but the name is empty, and a space needs both to count as targeted.
  cf->SetSpace({"s1", "", true});
  EXPECT_TRUE(cf->HasTargetedOrganization());
  EXPECT_FALSE(cf->HasTargetedSpace());
  // Read through a new repository, so the quota has made the trip to the file and back.
  EXPECT_EQ(Open()->CFConfig()->CurrentOrganization().QuotaDefinition.MemoryLimit, 1024);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(CoreConfigTest, CloudFoundryVersionRuleAndTokenWrites) {
  const std::string v2 =
      R"({"ConfigVersion":2,"Target":"https://old","AccessToken":"t","Extra":1})";
  box_.Write("home/.halvex/.cf/config.json", v2);
  auto cf = Open()->CFConfig();
  EXPECT_EQ(cf->APIEndpoint(), "") << "another version loads as an empty record";
  EXPECT_FALSE(cf->IsLoggedIn());
  EXPECT_EQ(ReadFile(CfPath()), v2) << "left alone until the next write";
  // The first record write replaces the old file as a whole: it starts from the empty record, so
  // the version becomes 3 and nothing of the old content is carried over.
  cf->SetSSHOAuthClient("ssh-proxy");
  auto written = ReadJSON(CfPath());
  EXPECT_EQ(written["ConfigVersion"], 3);
  EXPECT_EQ(written["UAAOAuthClient"], "") << "not even the cf client survives";
  EXPECT_TRUE(written["PluginRepos"].is_null()) << "the file existed: no community repository";
  EXPECT_FALSE(written.contains("Extra"));

  box_.Write("home/.halvex/.cf/config.json",
             R"({"ConfigVersion":3,"AccessToken":"old","Extra":{"x":1}})");
  auto other = Open()->CFConfig();
  // The name, GUID and email are not stored as separate settings; the getters below take them from
  // the claims user_name, user_id and email in this token.
  other->SetUAAToken(BearerTokenWithClaims(R"({"user_name":"kim","user_id":"g","email":"k@x"})"));
  other->SetUAARefreshToken("r");
  written = ReadJSON(CfPath());
  EXPECT_EQ(written["Extra"]["x"], 1);
  EXPECT_EQ(written["RefreshToken"], "r");
  EXPECT_EQ(other->Username(), "kim");
  EXPECT_EQ(other->UserGUID(), "g");
  EXPECT_EQ(Open()->CFConfig()->UserEmail(), "k@x");

  // A token write to a file of another version keeps the token readable.
  box_.Write("home/.halvex/.cf/config.json", v2);
  Open()->CFConfig()->SetUAARefreshToken("kept");
  // A file still marked version 2 would load as an empty record, so reading the token back needs
  // the write to have left a file that loads.
  EXPECT_EQ(Open()->CFConfig()->UAARefreshToken(), "kept");
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
