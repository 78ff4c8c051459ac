// Rows of text cells printed as left-aligned columns under a header line.
// Widths are measured in terminal columns on the text without colour codes,
// so coloured cells and wide characters line up.
#pragma once

#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::terminal {

class Table {
 public:
  virtual ~Table() = default;
  // One logical row; a cell may hold several lines. Control characters
  // other than line breaks and tabs are shown as escapes (colour codes of
  // this program's colour functions are kept).
  virtual void Add(const std::vector<std::string>& row) = 0;
  // The header line at the first print, then the rows added since the last.
  virtual void Print() = 0;
  // Counts the row in the widths of the columns without keeping it. A
  // caller with more rows than it wants to hold at once measures every row
  // first, then adds and prints them a part at a time: the prints together
  // are the one print of all rows, byte for byte.
  virtual void Measure(const std::vector<std::string>& row) = 0;
};

class PrintableTable : public Table {
 public:
  PrintableTable(std::ostream& writer, std::vector<std::string> headers);

  // Cells beyond the number of headers are dropped.
  void Add(const std::vector<std::string>& row) override;
  void Print() override;
  void Measure(const std::vector<std::string>& row) override;

 private:
  void AppendRow(std::string& text, const std::vector<std::string>& row) const;
  void AppendCell(std::string& text, std::size_t column, const std::string& cell) const;

  std::ostream& writer_;
  std::vector<std::string> headers_;
  bool header_printed_ = false;
  std::vector<std::size_t> max_sizes_;
  std::vector<std::vector<std::string>> rows_;
};

std::unique_ptr<Table> NewTable(std::ostream& writer, std::vector<std::string> headers);

// The table of one record as rows of a label and a value, under two empty
// headers: the bytes a PrintableTable with headers {"", ""} prints for
// those rows, made for record after record straight into a buffer. The
// label cells are escaped, measured and coloured once, when the table is
// made (so after the colour decision); a value is only escaped, as the last
// column is never padded.
class RecordTable {
 public:
  explicit RecordTable(const std::vector<std::string>& labels);

  // A record's table: the header line, then a row for each label with the
  // value in the same place (an empty one past the last value given).
  void Append(std::string& out, std::initializer_list<std::string_view> values) const;

 private:
  // The value of a row and the lines of the row past its first; the first
  // line's leading cell is written.
  void AppendValue(std::string& out, std::size_t row, std::string_view value) const;

  // For each label, the leading cell (coloured, padded, with the blanks
  // after it) of each of its lines.
  std::vector<std::vector<std::string>> label_lines_;
  // For each label, the end of the line before its row (the header line for
  // the first) and the leading cell of its first line.
  std::vector<std::string> row_starts_;
  // The leading cell of a line past a label's last.
  std::string blank_line_;
  // The whole table when there are no labels.
  std::string header_only_;
  // The size of a record's table less its values.
  std::size_t frame_size_ = 0;
};

}  // namespace sdk::terminal
