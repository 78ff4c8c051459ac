// Answers are read by a reader of our own, with nlohmann's parser behind it
// for everything that is not plain JSON: both must see every text alike,
// value for value and error for error.
#include "sdk/common/json/tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "models/validation.h"
#include "sdk/common/json/depth.h"

namespace {

using sdk::json::Node;
using sdk::json::Tree;

// The value as the records see it: kinds and values, and an object's members
// as Member finds them, name by name in byte order.
std::string Describe(const Node& node) {
  switch (node.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return node.Boolean() ? "true" : "false";
    case nlohmann::json::value_t::number_integer:
      return "int:" + std::to_string(node.Int());
    case nlohmann::json::value_t::number_unsigned:
      return "uint:" + std::to_string(node.Uint());
    case nlohmann::json::value_t::number_float:
      return "float";
    case nlohmann::json::value_t::string: {
      // What a record takes is what it sees.
      std::string copied = "left over";
      node.CopyText(copied);
      EXPECT_EQ(copied, node.Text());
      return "\"" + std::string(node.Text()) + "\"";
    }
    case nlohmann::json::value_t::array: {
      std::string out = "[" + std::to_string(node.size()) + ":";
      for (const Node item : node) out += Describe(item) + ",";
      return out + "]";
    }
    default: {
      std::set<std::string> names;
      for (const Node member : node) names.insert(std::string(member.Key()));
      std::string out = "{";
      for (const auto& name : names) out += name + "=" + Describe(*node.Member(name)) + ",";
      // Names that only differ in case find a member too.
      for (const auto& name : names) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (auto member = node.Member(lower)) out += "~" + lower + "=" + Describe(*member) + ",";
      }
      return out + "}";
    }
  }
}

std::string Read(std::string_view text, bool by_reference) {
  Tree tree;
  const auto err =
      by_reference ? sdk::json::ParseTreeByReference(text, tree) : sdk::json::ParseTree(text, tree);
  if (err) return "error: " + sdk::errors::TextOf(err);
  return Describe(tree.Root());
}

std::string Nested(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') + "1" +
         std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JSONTree, ReadsEveryTextAsNlohmannDoes) {
  const std::vector<std::string> texts = {
      // Plain documents.
      R"({"limit":50,"transit_gateways":[{"id":"r1","global":true,"resource_group":{"id":"g"}},null],
          "next":{"href":"https://qx.example/v1?start=x"}})",
      " \t\r\n[ 1 , \"a\" , [ ] , { } , true , false , null ] \n",
      R"("just a string")",
      "{}",
      "[[],[[]],{\"a\":{\"b\":{}}}]",
      // Strings: escapes, surrogate pairs, NUL, characters past ASCII.
      R"(["\"\\\/\b\f\n\r\t", "\u00e9\u20AC\ud83d\ude00", "a\u0000b", "café 😀", "\u0041"])",
      R"(["\ud800"])",
      R"(["\udc00"])",
      R"(["\ud800\u0041"])",
      R"(["\x"])",
      R"(["\u12G4"])",
      R"(["\u12"])",
      "[\"tab\there\"]",
      "[\"line\nbreak\"]",
      R"(["unterminated)",
      R"(["unterminated\)",
      // Invalid UTF-8 is read as U+FFFD; outside strings it is an error.
      "[\"a\xff"
      "b\", \"\xc3\"]",
      "[\"\xed\xa0\x80\"]",
      "[\xc3\xa9]",
      "\xef\xbb\xbf{\"bom\":1}",
      // Numbers, at and past every bound nlohmann classifies by.
      "[0, -0, 7, -7, 1.5, -1.5e3, 1E+2, 2e-2]",
      "[9223372036854775807, 9223372036854775808, 18446744073709551615, 18446744073709551616]",
      "[-9223372036854775808, -9223372036854775809]",
      "[1e308, 1e309]",
      "[-1e400]",
      "[1e-400]",
      "[" + std::string(400, '9') + "]",
      "[01]",
      "[-]",
      "[1.]",
      "[.5]",
      "[+1]",
      "[1e]",
      "[1e+]",
      "[--1]",
      "[0x10]",
      // Members: duplicates and names that differ in case.
      R"({"a":1,"a":2})",
      R"({"a":{"x":1},"a":null})",
      R"({"ID":1,"Id":2,"iD":3,"ID":4})",
      R"({"id":1,"ID":2,"Id":3})",
      R"({"Name":"x","NAME":"y"})",
      // Syntax errors.
      "",
      "   ",
      "[1,]",
      "{\"a\":1,}",
      "[1 2]",
      "{\"a\" 1}",
      "{1:2}",
      "{\"a\":1",
      "[1]]",
      "[1] x",
      "tru",
      "nul",
      "falsey",
      "[true false]",
      "{\"a\":}",
      "<html>502</html>",
      // A NUL byte, which nlohmann's parser takes for the end of the input.
      std::string("[1]\0", 4),
      std::string("\"a\" \0{", 6),
      std::string("[1,\0]", 5),
      // A string long enough to be measured before it is decoded.
      "[\"" + std::string(70000, '\xff') + "\\u00e9\\ud800\\n\\ud83d\\ude00" +
          std::string(70000, 'a') + "\xc3\xa9\xe2\x82\"]",
      // Depth: at the bound and past it.
      Nested(sdk::json::kMaxDepth),
      Nested(sdk::json::kMaxDepth + 1),
  };
  for (const auto& text : texts) {
    EXPECT_EQ(Read(text, false), Read(text, true)) << text;
  }
  // What follows a NUL byte is no more a value's than anything else.
  EXPECT_EQ(Read(std::string("{}\0x", 4), false),
            "error: invalid JSON: syntax error at byte 2 - a NUL byte after the value");
}

// The answers are read as the service's own Go tools read them: a lone
// surrogate escape is U+FFFD like any broken character, and a number past a
// double is only a float, fine in a member nobody reads.
TEST(JSONTree, ReadsWhatGoReads) {
  const std::string fffd = "\xef\xbf\xbd";
  const std::pair<std::string, std::string> cases[] = {
      {R"(["\ud800"])", "[1:\"" + fffd + "\",]"},
      {R"(["a\udc00b"])", "[1:\"a" + fffd + "b\",]"},
      {R"(["\ud800\u0041"])", "[1:\"" + fffd + "A\",]"},
      {R"(["\ud800\ud83d\ude00"])", "[1:\"" + fffd + "\xf0\x9f\x98\x80\",]"},
      {R"(["\ud83d\ude00\udfff"])", "[1:\"\xf0\x9f\x98\x80" + fffd + "\",]"},
      {"[\"a\xff\"]", "[1:\"a" + fffd + "\",]"},
      {R"({"x":1e400,"n":"gw"})", "{n=\"gw\",x=float,~n=\"gw\",~x=float,}"},
      {R"([-1e400, 1e-400, )" + std::string(400, '9') + "]", "[3:float,float,float,]"},
      {R"({"x":[1e999,{"Y":-1E+99999999999999999999}]})",
       "{x=[2:float,{Y=float,~y=float,},],~x=[2:float,{Y=float,~y=float,},],}"},
  };
  for (const auto& [text, read] : cases) {
    EXPECT_EQ(Read(text, false), read) << text;
    EXPECT_EQ(Read(text, true), read) << text;
  }
}

// Reading keeps nothing but the text: values of members nobody reads, however
// many or deep, cost no memory, and a record's members are found by passing
// over the text.
TEST(JSONTree, ValuesNobodyReadsCostNothing) {
  std::string text = R"({"id":"g1","x":[)";
  for (int i = 0; i < 20000; ++i) text += i ? ",[[[0,\"\\n\",null]]]" : "[[[0,\"\\n\",null]]]";
  text += R"(],"name":"n\u00e9"})";
  Tree tree;
  ASSERT_FALSE(sdk::json::ParseTree(text, tree));
  EXPECT_EQ(tree.Decoded(), 0u);
  EXPECT_EQ(tree.Root().Member("name")->Text(), "n\xc3\xa9");
  EXPECT_EQ(tree.Decoded(), 1u);  // the one string with an escape that was read
  EXPECT_EQ(tree.Root().Member("x")->size(), 20000u);
  EXPECT_EQ(tree.Root().Member("ID")->Text(), "g1");
}

// Read strictly (texts of our own), plain JSON reads as it does like Go;
// what only Go's decoder takes is refused, and the error tells where.
TEST(JSONTree, StrictReadingRefusesWhatOnlyGoTakes) {
  struct Case {
    std::string text;
    std::string read;  // the value, or the error
  };
  const std::string fffd = "\xef\xbf\xbd";
  const Case cases[] = {
      {R"([{"id":"a\u00e9","n":[1,true,null]}])",
       "[1:{id=\"a\xc3\xa9\",n=[3:uint:1,true,null,],~id="
       "\"a\xc3\xa9\",~n=[3:uint:1,true,null,],},]"},
      {R"(["\ud800"])", "[1:\"" + fffd + "\",]"},
      {"\xEF\xBB\xBF[]", "error: invalid JSON at offset 0"},
      {"[\"ok\", \"a\xff\"]", "error: invalid JSON at offset 9"},
      {"[\"\xc3\"]", "error: invalid JSON at offset 2"},
      {"[1,]", "error: invalid JSON at offset 3"},
      {"[\"a\nb\"]", "error: invalid JSON at offset 3"},
      {"", "error: invalid JSON at offset 0"},
  };
  for (const Case& c : cases) {
    Tree tree;
    const auto err = sdk::json::ParseTree(c.text, tree, sdk::json::Strictness::kStrict);
    EXPECT_EQ(err ? "error: " + sdk::errors::TextOf(err) : Describe(tree.Root()), c.read) << c.text;
  }
}

// Values that are views of the read text stay right when a document mixes
// them with unescaped strings and the list of values grows.
TEST(JSONTree, LargeDocumentsKeepTheirStrings) {
  std::string text = "[";
  for (int i = 0; i < 5000; ++i) {
    text += (i ? "," : "") + std::string("{\"n\":\"plain") + std::to_string(i) +
            "\",\"e\":\"esc\\u00e9" + std::to_string(i) + "\"}";
  }
  text += "]";
  EXPECT_EQ(Read(text, false), Read(text, true));
  Tree tree;
  ASSERT_FALSE(sdk::json::ParseTree(text, tree));
  int i = 0;
  for (const Node item : tree.Root()) {
    ASSERT_EQ(item.Member("n")->Text(), "plain" + std::to_string(i));
    ASSERT_EQ(item.Member("e")->Text(), "esc\u00e9" + std::to_string(i));
    ++i;
  }
  EXPECT_EQ(i, 5000);
}

// The hand check of links passes exactly what the pattern passes.
TEST(Validate, LinkAgreesWithThePattern) {
  const std::vector<std::string> links = {
      "https://qx.example/v1/transit_gateways?start=abc&limit=50",
      "http://qx.example",
      "https://",
      "https://qx.example/#frag?x",
      "https://qx.example/a b",
      "https://qx.example/#line\nbreak",
      "https://qx.example/line\nbreak",
      "https://qx.example/\x7f",
      "https://qx.example/caf\xc3\xa9",
      "https://qx.example/bad\xff",
      "ftp://qx.example",
      "HTTPS://qx.example",
      " https://qx.example",
      "",
  };
  for (const auto& link : links) {
    EXPECT_EQ(
        sdk::errors::TextOf(models::validate::Link("href", "body", link)),
        sdk::errors::TextOf(models::validate::Pattern("href", "body", link, models::kLinkPattern)))
        << link;
  }
}

}  // namespace
