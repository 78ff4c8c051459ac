/*
 * Checks the path from a locale name to translated text: names are cut into language tags, a tag
 * selects a catalogue, and the function returned for it looks up an id and fills its placeholders.
 * Catalogue parsing is tested apart from lookup, and the merging of added texts is tested through
 * a lookup function. The bundle and the function behind T belong to the process, so a test that
 * changes either must reckon with other tests and with repeated runs. The plugin's own T is set up
 * by its Init, which takes a callable that gives the locale.
 */
#include "sdk/i18n/i18n.h"

#include <gtest/gtest.h>

#include "plugin/tgi18n/i18n.h"

namespace {

using nlohmann::json;

// The word "FAILED" tells which catalogue a function uses.
TEST(Tfunc, ChoosesTheCatalogueForTheFirstUsableLocale) {
  struct Case {
    std::vector<std::string> sources;
    std::string failed;
  };
  // Sources are tried in order. In "xx, fr;q=0.8" the unknown xx is passed over and fr gives
  // "ECHEC". The row with en_US before de_DE proves that English counts as a match: were it
  // skipped, the result would be "FEHLGESCHLAGEN".
  const std::vector<Case> cases = {
      {{}, "FAILED"},
      {{""}, "FAILED"},
      {{"en_US"}, "FAILED"},
      {{"en_US", "de_DE"}, "FAILED"},  // en_US ends the search
      {{"", "de_DE"}, "FEHLGESCHLAGEN"},
      {{"de_DE"}, "FEHLGESCHLAGEN"},
      {{"de-de"}, "FEHLGESCHLAGEN"},
      {{"de_DE.UTF-8"}, "FEHLGESCHLAGEN"},
      {{"es_ES"}, "ERROR"},
      {{"fr_FR"}, "ECHEC"},
      {{"fr_CA"}, "ECHEC"},
      {{"it"}, "NON RIUSCITO"},
      {{"ja_JP"}, "失敗"},
      {{"ko_KR"}, "실패"},
      {{"pt_PT"}, "COM FALHA"},
      {{"pt_BR"}, "COM FALHA"},
      {{"zh_CN"}, "失败"},
      {{"zh_SG"}, "失败"},
      {{"zh_Hans"}, "失败"},
      {{"zh_TW"}, "失敗"},
      {{"zh_HK"}, "失敗"},
      {{"zh-Hant-TW"}, "失敗"},
      {{"zh"}, "失败"},
      {{"en_GB"}, "FAILED"},
      {{"xx_YY"}, "FAILED"},
      {{"d"}, "FAILED"},  // no language: not a prefix of de-de
      {{"xx_YY", "ko"}, "실패"},
      {{"xx, fr;q=0.8"}, "ECHEC"},
      {{"C.UTF-8"}, "FAILED"},
  };
  for (const auto& c : cases) {
    // The brackets tell an empty list, printed as nothing, from a list holding one empty source,
    // printed as "[]".
    std::string sources;
    for (const auto& s : c.sources) sources += "[" + s + "]";
    EXPECT_EQ(sdk::i18n::Tfunc(c.sources)("FAILED", nullptr), c.failed) << sources;
  }
}

TEST(Tfunc, FillsPlaceholdersAndKeepsUnknownIds) {
  auto english = sdk::i18n::Tfunc({"en_US"});
  auto german = sdk::i18n::Tfunc({"de_DE"});
  const std::string between = "Please enter a number between 1 to {{.Count}}.";
  EXPECT_EQ(english(between, json{{"Count", 3}}), "Please enter a number between 1 to 3.");
  EXPECT_EQ(german(between, json{{"Count", 3}}), "Geben Sie eine Zahl zwischen 1 und 3 ein.");
  EXPECT_EQ(english(between, nullptr), "Please enter a number between 1 to <no value>.");
  // The data lacks Message, so that placeholder alone becomes "<no value>" while the number and
  // the string are filled in.
  EXPECT_EQ(german("Remote server error. Status code: {{.StatusCode}}, error code: "
                   "{{.ErrorCode}}, message: {{.Message}}",
                   json{{"StatusCode", 502}, {"ErrorCode", "x"}}),
            "Fehler auf dem fernen Server. Statuscode: 502, Fehlercode: x, Nachricht: <no value>");
  // An unknown id comes back untouched: X is supplied, yet {{.X}} stays, because only a text found
  // in a catalogue is filled.
  for (const auto& translate : {english, german, sdk::i18n::Tfunc({"zh_TW"})}) {
    EXPECT_EQ(translate("Not a message {{.X}}", json{{"X", 1}}), "Not a message {{.X}}");
  }
}

TEST(RuntimeT, IsEnglishUntilReplaced) {
  sdk::i18n::Init();
  EXPECT_EQ(sdk::i18n::T("FAILED"), "FAILED");
  sdk::i18n::SetT(sdk::i18n::Tfunc({"fr_FR"}));
  EXPECT_EQ(sdk::i18n::T("FAILED"), "ECHEC");
  // T is shared by the process, so the French function must not stay in place for tests that run
  // later.
  sdk::i18n::Init();
  EXPECT_EQ(sdk::i18n::T("OK"), "OK");
}

TEST(LanguageTags, AreCutTrimmedAndFiltered) {
  // " fr-CA , en;q=0.8" is split at the comma, trimmed, cut at the semicolon and lowercased, which
  // leaves fr-ca and en in that order. Repeated tags collapse into one, and unknown languages drop
  // out without an error.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"de_DE", {"de-de"}}, {"de_DE.UTF-8", {"de-de"}}, {" fr-CA , en;q=0.8", {"fr-ca", "en"}},
      {"en,en", {"en"}},    {"xx,zz_ZZ", {}},           {"", {}},
  };
  for (const auto& [source, want] : cases) {
    EXPECT_EQ(sdk::i18n::ParseLanguageTags(source), want) << source;
  }
}

TEST(Catalogue, ReadsMessagesInFileOrder) {
  using Entries = std::vector<std::pair<std::string, std::string>>;
  const std::vector<std::pair<std::string, Entries>> good = {
      {"[]", {}},
      {" [ ] \n", {}},
      {R"([{"id": "a", "translation": "b"}, {"translation": "d", "id": "c"}])",
       {{"a", "b"}, {"c", "d"}}},
      {R"([{"id": "only"}])", {{"only", ""}}},
      {R"([{"id": "x", "note": "ignored", "translation": "y"}])", {{"x", "y"}}},
      {R"([{"id": "\"q\" \\ \/ \n\t\r\b\f", "translation": "\u00e9\u6771\ud83d\ude00"}])",
       {{"\"q\" \\ / \n\t\r\b\f", "é東😀"}}},
      {R"([{"id": "lone", "translation": "\ud83d!"}])", {{"lone", "\ufffd!"}}},
  };
  for (const auto& [text, want] : good) {
    auto got = sdk::i18n::ParseCatalogue(text);
    ASSERT_TRUE(got.ok()) << text << ": " << got.err->Text();
    EXPECT_EQ(got.value, want) << text;
  }
  // Unlike a translation, an id is required and must be a string. Trailing commas, text after the
  // array and unknown or short escapes each fail the whole parse.
  const std::vector<std::string> bad = {
      "",
      "{}",
      "[",
      "[{}]",
      R"([{"translation": "no id"}])",
      R"([{"id": 1}])",
      R"([{"id": "a"},])",
      R"([{"id": "a",}])",
      R"([{"id": "a"}] x)",
      R"([{"id": "\q"}])",
      R"([{"id": "\u12"}])",
      R"([{"id": "unterminated}])",
      R"([{"id" "a"}])",
  };
  for (const auto& text : bad) EXPECT_FALSE(sdk::i18n::ParseCatalogue(text).ok()) << text;
}

// The bundle is the process's and keeps what is added to it: each run of
// this test (--gtest_repeat) fills a language of its own, one that no earlier
// run has touched, written in several spellings of the same tag.
TEST(Catalogue, LaterNonEmptyTextsReplaceEarlierOnes) {
  static int runs = 0;
  const std::string run = std::to_string(++runs);
  ASSERT_EQ(sdk::i18n::AddTranslations("xx_TEST" + run, R"([{"id": "a", "translation": "1"},
                                                 {"id": "b", "translation": "2"}])"),
            nullptr);
  ASSERT_EQ(sdk::i18n::AddTranslations("XX-test" + run, R"([{"id": "a", "translation": "3"},
                                                 {"id": "b", "translation": ""}])"),
            nullptr);
  // Malformed text is reported as an error, and the lookups below show that the texts added before
  // it are still there.
  EXPECT_NE(sdk::i18n::AddTranslations("xx_TEST" + run, "[{]"), nullptr);
  // Taken before AddMessages runs, yet expected to return the new texts afterwards: the function
  // reads the bundle at each call, not a copy made here.
  auto translate = sdk::i18n::BundleFunc("xx_test" + run);
  EXPECT_EQ(translate("a", nullptr), "3");
  EXPECT_EQ(translate("b", nullptr), "2");
  EXPECT_EQ(translate("c", nullptr), "c");
  // Compiled messages follow the same rule.
  const sdk::i18n::Message compiled[] = {{"a", "4"}, {"b", ""}, {"c", "5"}, {"c", ""}};
  // The second "c" is empty, so "5" stays: the rule also holds between entries of one array.
  sdk::i18n::AddMessages("Xx_Test" + run, compiled);
  EXPECT_EQ(translate("a", nullptr), "4");
  EXPECT_EQ(translate("b", nullptr), "2");
  EXPECT_EQ(translate("c", nullptr), "5");
}

TEST(PluginT, TranslatesFromItsCatalogue) {
  plugin::tgi18n::Init([] { return std::string("en_us"); });
  struct Case {
    std::string id;
    json data;
    std::string want;
  };
  // The CmdHelp row puts {{.Name}} into the text as a value, and it must come out as written:
  // filling is a single pass that does not expand what it inserts.
  const std::vector<Case> cases = {
      {"ConnectionID", nullptr, "Connection ID"},
      {"FAILED", nullptr, "FAILED"},
      {"Manage Transit Gateway Service", nullptr, "Manage Transit Gateway Service"},
      {"Gateway {{.GatewayID}} is deleted.", json{{"GatewayID", "g-1"}}, "Gateway g-1 is deleted."},
      {"Gateway {{.GatewayID}} is deleted.", nullptr, "Gateway <no value> is deleted."},
      {"Enter '{{.CmdHelp}}' for more information about a command.",
       json{{"CmdHelp", "{{.Name}} help [command]"}},
       "Enter '{{.Name}} help [command]' for more information about a command."},
      {"Name of the Connection {{.X}}", json{{"X", "y"}}, "Name of the Connection {{.X}}"},
  };
  for (const auto& c : cases) EXPECT_EQ(plugin::tgi18n::T(c.id, c.data), c.want) << c.id;
}

TEST(PluginT, LangOfLocale) {
  EXPECT_EQ(sdk::i18n::LangOfLocale("en_US"), "en");
  EXPECT_EQ(sdk::i18n::LangOfLocale("d"), "");
  EXPECT_EQ(sdk::i18n::LangOfLocale(""), "");
}

}  // namespace
