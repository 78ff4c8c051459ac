/*
 * Renders Go-style text templates over JSON data and compares the output, then checks that bad
 * templates return errors. Render takes text and data in one step; Parse followed by Execute
 * splits it, so that one parsed template can serve several data values. The same record feeds most
 * of the rendering cases, with missing, null, zero and empty members to try the conditions.
 */
#include "sdk/common/text_template/template.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

struct Case {
  std::string text;
  json data;
  std::string want;
};

TEST(Template, Renders) {
  // A braced list is an object only when its elements are name and value pairs, so Aliases and
  // Flags become arrays of strings while Inner and Map become objects.
  const json record = {{"Name", "gateways"},
                       {"Aliases", {"gws"}},
                       {"NoAliases", json::array()},
                       {"Description", "List all Gateways"},
                       {"Inner", {{"Deep", {{"Value", 7}}}}},
                       {"Flags", {"--output value", "-f"}},
                       {"Count", 3},
                       {"Ratio", 2.5},
                       {"Big", 1e6},
                       {"Zero", 0},
                       {"Empty", ""},
                       {"Null", nullptr},
                       {"Yes", true},
                       {"Map", {{"b", 2}, {"a", 1}}}};
  // A missing field prints <no value>, and so does any field looked up below a missing or null
  // one, but a member that is null prints <nil>. Zero, empty and null count as false, so the
  // else-if chain falls through to Count and gives c. The else branch of with keeps the outer dot,
  // which is why .Name still works there. Maps are walked in key order: b is listed first in the
  // record, yet the output is 1;2;.
  const std::vector<Case> cases = {
      {"plain text", record, "plain text"},
      {"{{.Name}} - {{.Description}}", record, "gateways - List all Gateways"},
      {"{{.Missing}}", record, "<no value>"},
      {"{{.Missing.Deeper}}", record, "<no value>"},
      {"{{.Null.Deeper}}", record, "<no value>"},
      {"{{.Name}}", nullptr, "<no value>"},
      {"{{.}}", nullptr, "<no value>"},
      {"{{.Inner.Deep.Value}}", record, "7"},
      {"{{.Count}} {{.Ratio}} {{.Big}} {{.Yes}} {{.Null}}", record, "3 2.5 1e+06 true <nil>"},
      {"{{.Aliases}} {{.Map}}", record, "[gws] map[a:1 b:2]"},
      {"{{.}}", "just me", "just me"},
      {"{{$.Name}}{{with .Inner}}/{{$.Name}}{{end}}", record, "gateways/gateways"},
      {"{{.Name}}{{with .Aliases}}{{range .}}, {{.}}{{end}}{{end}} -", record, "gateways, gws -"},
      {"x{{with .NoAliases}}{{range .}}, {{.}}{{end}}{{end}}y", record, "xy"},
      {"{{range .Flags}}   {{.}}\n{{end}}", record, "   --output value\n   -f\n"},
      {"{{range .Map}}{{.}};{{end}}", record, "1;2;"},
      {"{{range .Missing}}x{{else}}none{{end}}", record, "none"},
      {"{{if .Zero}}a{{else if .Empty}}b{{else if .Count}}c{{else}}d{{end}}", record, "c"},
      {"{{if .Null}}a{{else}}b{{end}}{{if .Yes}}c{{end}}", record, "bc"},
      {"{{with .Missing}}a{{else}}{{.Name}}{{end}}", record, "gateways"},
      {"a{{ \"\\t\" }}b{{`raw\\t`}}{{\"\\u00e9\\x41\"}}", record, "a\tbraw\\téA"},
      {"{{/* a comment */}}x", record, "x"},
      {"a  {{- .Count -}}  b", record, "a3b"},
      {"{{\"}}\"}}", record, "}}"},
      {"unopened }} stays", record, "unopened }} stays"},
  };
  for (const auto& c : cases) {
    auto got = sdk::text_template::Render(c.text, c.data);
    ASSERT_TRUE(got.ok()) << c.text << ": " << got.err->Text();
    EXPECT_EQ(got.value, c.want) << c.text;
  }
}

// Ranging over the number in Count and taking a field of the string in Name are well-formed
// templates that fail on this data, so the data is needed as well as the text.
TEST(Template, BadTemplatesAreErrors) {
  const json data = {{"Name", "x"}, {"Count", 3}};
  const std::vector<std::string> cases = {
      "{{.Name",
      "{{if .Name}}no end",
      "{{end}}",
      "{{else}}",
      "{{}}",
      "{{.Name .Count}}",
      "{{printf \"%d\" 3}}",
      "{{\"unterminated}}",
      "{{\"bad \\q escape\"}}",
      "{{.Name!}}",
      "{{/* open comment}}",
      "{{range .Count}}x{{end}}",
      "{{.Name.Field}}",
      "{{with .Name}}a{{else}}b{{else}}c{{end}}",
      std::string(200, '{') + std::string(200, '}'),
  };
  for (const auto& text : cases) {
    EXPECT_FALSE(sdk::text_template::Render(text, data).ok()) << text;
  }
  // Thousands of nested blocks without an end must come back as an ordinary error and not exhaust
  // the stack.
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "{{if .Count}}";
  EXPECT_FALSE(sdk::text_template::Render(deep, data).ok());
}

// Execute must leave the parsed template as it was, or the second result would show traces of the
// first.
TEST(Template, ParsedOnceRendersManyTimes) {
  auto parsed = sdk::text_template::Parse("{{.Name}}!");
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed.value.Execute(json{{"Name", "a"}}).value, "a!");
  EXPECT_EQ(parsed.value.Execute(json{{"Name", "b"}}).value, "b!");
}

}  // namespace
