// Rows of text cells printed as left-aligned columns under a header line.
// Widths are measured in terminal columns on the text without colour codes,
// so coloured cells and wide characters line up.
#pragma once

#include <memory>
#include <ostream>
#include <string>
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

}  // namespace sdk::terminal
