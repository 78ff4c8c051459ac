#include "sdk/halvex/terminal/table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/terminal/width.h"

namespace {

const std::string B = "   ";  // the three blanks after every cell

class TableTest : public ::testing::Test {
 protected:
  void TearDown() override { sdk::terminal::SetColorsForTesting(false); }
};

TEST_F(TableTest, LaysOutColumnsWithColourOffAndOn) {
  struct Case {
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
    std::string want;  // colour codes written as <h>..</>, <c>..</> (header, first cell)
  };
  const std::vector<Case> cases = {
      {{"NAME", "VALUE"},
       {{"a", "1"}, {"longer", "22"}},
       "<h>NAME</>  " + B + "<h>VALUE</>" + B + "\n" +  //
           "<c>a</>     " + B + "1" + B + "\n" +        //
           "<c>longer</>" + B + "22" + B + "\n"},
      {{"NAME", "VALUE"}, {}, "<h>NAME</>" + B + "<h>VALUE</>" + B + "\n"},
      {{"K", "V"},
       {{"key", "line1\nline two"}},
       "<h>K</>  " + B + "<h>V</>" + B + "\n" +  //
           "<c>key</>" + B + "line1" + B + "\n" + "<c></>   " + B + "line two" + B + "\n"},
      {{"A", "B", "C"},
       {{"only"}, {"x", "y", "z"}},
       "<h>A</>   " + B + "<h>B</>" + B + "<h>C</>" + B + "\n" +  //
           "<c>only</>" + B + "\n" +                              //
           "<c>x</>   " + B + "y" + B + "z" + B + "\n"},
      {{"名前", "ID"},
       {{"東京都", "1"}, {"ab", "2"}},
       "<h>名前</>  " + B + "<h>ID</>" + B + "\n" +  //
           "<c>東京都</>" + B + "1" + B + "\n" +     //
           "<c>ab</>    " + B + "2" + B + "\n"},
      {{"N", "V"},
       {{"e\u0301", "x"}, {"ab", "y"}},         // a combining accent takes no column
       "<h>N</> " + B + "<h>V</>" + B + "\n" +  //
           "<c>e\u0301</> " + B + "x" + B + "\n" + "<c>ab</>" + B + "y" + B + "\n"},
      {{"N", "V"},
       {{"\xff\xfe", "bad"}, {"abc", "ok"}},     // each invalid byte takes one column
       "<h>N</>  " + B + "<h>V</>" + B + "\n" +  //
           "<c>\xff\xfe</> " + B + "bad" + B + "\n" + "<c>abc</>" + B + "ok" + B + "\n"},
      {{"N", "V"},
       {{"a", "b", "extra"}},  // cells beyond the headers are dropped
       "<h>N</>" + B + "<h>V</>" + B + "\n" + "<c>a</>" + B + "b" + B + "\n"},
      {{"N"}, {{}}, "<h>N</>" + B + "\n"},  // a row without cells adds nothing
  };
  for (bool colour : {false, true}) {
    sdk::terminal::SetColorsForTesting(colour);
    for (const auto& c : cases) {
      std::string want = c.want;
      auto replace = [&want](const std::string& from, const std::string& to) {
        for (std::size_t at; (at = want.find(from)) != std::string::npos;) {
          want.replace(at, from.size(), to);
        }
      };
      replace("<h>", colour ? "\x1b[1m" : "");
      replace("<c>", colour ? "\x1b[36;1m" : "");
      replace("</>", colour ? "\x1b[0m" : "");
      std::ostringstream out;
      sdk::terminal::PrintableTable table(out, c.headers);
      for (const auto& row : c.rows) table.Add(row);
      table.Print();
      EXPECT_EQ(out.str(), want) << "colour " << colour << ", first header " << c.headers[0];
    }
  }
}

TEST_F(TableTest, ColouredCellsDoNotWidenColumns) {
  sdk::terminal::SetColorsForTesting(true);
  std::ostringstream out;
  sdk::terminal::PrintableTable table(out, {"N", "V"});
  table.Add({sdk::terminal::EntityNameColor("ab"), "x"});
  table.Add({"abcd", sdk::terminal::FailureColor("y")});
  table.Print();
  std::istringstream lines(sdk::terminal::Decolorize(out.str()));
  std::vector<std::string> got;
  for (std::string line; std::getline(lines, line);) got.push_back(line);
  EXPECT_EQ(got, (std::vector<std::string>{"N      V   ", "ab     x   ", "abcd   y   "}));
}

TEST_F(TableTest, SecondPrintKeepsWidthsAndWritesNoHeader) {
  std::ostringstream out;
  sdk::terminal::PrintableTable table(out, {"N", "V"});
  table.Add({"wide cell", "1"});
  table.Print();
  out.str("");
  table.Add({"a", "2"});
  table.Print();
  EXPECT_EQ(out.str(), "a        " + B + "2" + B + "\n");
  out.str("");
  table.Print();
  EXPECT_EQ(out.str(), "");
}

TEST(DisplayWidth, CountsTerminalColumns) {
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"", 0},
      {"abc", 3},
      {"東京都", 6},
      {"ＡＢ", 4},                  // fullwidth forms
      {"e\u0301\u20dd", 1},         // combining marks
      {std::string("a\0b", 3), 2},  // NUL
      {"\u00b1\u2460", 2},          // ambiguous width counts one
      {"\xe6\x9d", 2},              // a truncated sequence: one column per byte
      {"한국어", 6},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(sdk::terminal::DisplayWidth(text), want) << text;
}

// Rows measured beforehand and then added and printed a part at a time make
// the very bytes of one print of all rows: how the commands show lists of any
// length without holding them.
TEST_F(TableTest, MeasuredRowsPrintedInPartsAreOnePrint) {
  const std::vector<std::vector<std::string>> rows = {
      {"a", "1"},
      {"\xe6\x97\xa5\xe6\x9c\xac", "wide"},
      {"k", "two\nlonger lines"},
      {"x\x1b[2Jy", ""},
      {"", ""},
      {"the longest first cell", "z"},
      {"only"},
  };
  for (bool colors : {false, true}) {
    sdk::terminal::SetColorsForTesting(colors);
    std::ostringstream whole;
    auto all = sdk::terminal::NewTable(whole, {"NAME", "VALUE"});
    for (const auto& row : rows) all->Add(row);
    all->Print();
    for (std::size_t part : {std::size_t{1}, std::size_t{2}, std::size_t{4}}) {
      std::ostringstream parts;
      auto table = sdk::terminal::NewTable(parts, {"NAME", "VALUE"});
      for (const auto& row : rows) table->Measure(row);
      for (std::size_t i = 0; i < rows.size(); ++i) {
        table->Add(rows[i]);
        if ((i + 1) % part == 0) table->Print();
      }
      table->Print();
      EXPECT_EQ(parts.str(), whole.str()) << "parts of " << part << (colors ? ", colour" : "");
    }
  }
}

// Keeps what is written, and the size of the largest single write.
class WriteSizes : public std::stringbuf {
 public:
  std::size_t largest = 0;

 protected:
  std::streamsize xsputn(const char* data, std::streamsize count) override {
    largest = std::max(largest, static_cast<std::size_t>(count));
    return std::stringbuf::xsputn(data, count);
  }
};

// One wide cell pads every row of its column: a print writes its lines as
// they are padded, never a part's worth of padded rows at once, and they are
// still the bytes of the table.
TEST_F(TableTest, AWideCellPadsRowsAsTheyAreWritten) {
  const std::string wide(100 * 1024, 'w');
  const std::size_t rows = 200;
  WriteSizes sizes;
  std::ostream out(&sizes);
  auto table = sdk::terminal::NewTable(out, {"NAME", "TYPE"});
  table->Add({wide, "region"});
  for (std::size_t i = 0; i < rows; ++i) table->Add({"qx", "zone"});
  table->Print();

  std::string want = "NAME" + std::string(wide.size() - 4, ' ') + B + "TYPE" + B + "\n";
  want += wide + B + "region" + B + "\n";
  const std::string row = "qx" + std::string(wide.size() - 2, ' ') + B + "zone" + B + "\n";
  for (std::size_t i = 0; i < rows; ++i) want += row;
  EXPECT_TRUE(sizes.str() == want);
  EXPECT_LT(sizes.largest, 2 * wide.size() + 64 * 1024);
}

// What PrintableTable prints for one record's rows under two empty headers.
std::string GeneralRecordTable(const std::vector<std::string>& labels,
                               const std::vector<std::string>& values) {
  std::ostringstream out;
  sdk::terminal::PrintableTable table(out, {"", ""});
  for (std::size_t k = 0; k < labels.size(); ++k) {
    table.Add({labels[k], k < values.size() ? values[k] : ""});
  }
  table.Print();
  return out.str();
}

std::string FastRecordTable(const sdk::terminal::RecordTable& table,
                            const std::vector<std::string>& values) {
  std::string out = "before|";
  switch (values.size()) {
    case 0:
      table.Append(out, {});
      break;
    case 1:
      table.Append(out, {values[0]});
      break;
    case 2:
      table.Append(out, {values[0], values[1]});
      break;
    default:
      table.Append(out, {values[0], values[1], values[2]});
  }
  return out.substr(7);
}

// The tables of listings are written by RecordTable, the one of a lone
// record too; they must be the bytes of the general table, for every odd
// label and value a service or a catalogue may hand over.
TEST_F(TableTest, RecordTableWritesWhatPrintableTableWritesForOddCells) {
  const std::vector<std::string> odd = {
      "",
      "plain-value",
      "quote\"and\\backslash",
      "tab\there\nnewline",
      "bell\aescape\x1b[31mred",
      "\x1b[36;1mour colour\x1b[0m kept while colour is on",
      "caf\u00e9-\u6771\u4eac-\U0001F680",
      "line\u2028separator",
      "C1 \xc2\x9b and \xc2\xa3 and DEL \x7f",
      "\xff\xfe invalid",
      "trailing break\n",
      "\n",
      "\n\nthree lines, the first two empty",
      "crlf\r\nline",
      "a long value whose control byte stands past the first words \x01 here",
  };
  const std::vector<std::vector<std::string>> label_sets = {
      {"GatewayID", "CRN", "Resource Group ID"},
      {"名前", "ID", "x"},                            // wide labels
      {"two\nlines", "", "\x1b[2Jclear"},             // a label of two lines, an empty one
      {"\x1b[1mbold\x1b[0m", "e\u0301", "\xc2\x9b"},  // colour codes, combining mark, C1
  };
  for (bool colour : {false, true}) {
    sdk::terminal::SetColorsForTesting(colour);
    for (const auto& labels : label_sets) {
      const sdk::terminal::RecordTable table(labels);
      for (const auto& value : odd) {
        for (std::size_t at = 0; at < labels.size(); ++at) {
          std::vector<std::string> values = {"v0", "v1", "v2"};
          values[at] = value;
          EXPECT_EQ(FastRecordTable(table, values), GeneralRecordTable(labels, values))
              << "colour " << colour << ", label " << labels[0] << ", value " << value << " at "
              << at;
        }
      }
      // Missing values are empty cells.
      for (std::size_t count = 0; count < labels.size(); ++count) {
        const std::vector<std::string> values(odd.begin() + 1, odd.begin() + 1 + count);
        EXPECT_EQ(FastRecordTable(table, values), GeneralRecordTable(labels, values))
            << "colour " << colour << ", label " << labels[0] << ", " << count << " values";
      }
    }
  }
}

TEST_F(TableTest, RecordTableWithoutLabelsIsItsHeaderLine) {
  for (bool colour : {false, true}) {
    sdk::terminal::SetColorsForTesting(colour);
    const sdk::terminal::RecordTable table({});
    std::string out;
    table.Append(out, {});
    EXPECT_EQ(out, GeneralRecordTable({}, {})) << "colour " << colour;
  }
}

}  // namespace
