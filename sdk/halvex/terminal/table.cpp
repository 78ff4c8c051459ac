#include "sdk/halvex/terminal/table.h"

#include <algorithm>

#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/terminal/printable.h"
#include "sdk/halvex/terminal/width.h"

namespace sdk::terminal {

namespace {

std::size_t PlainWidth(const std::string& text) {
  // Only texts that may hold an escape code go through the pattern.
  if (text.find('\x1b') == std::string::npos) return DisplayWidth(text);
  return DisplayWidth(Decolorize(text));
}

// The bytes of lines that a print gathers before it writes them.
constexpr std::size_t kPrintedAtOnce = 64 * 1024;

std::vector<std::string> Lines(const std::string& cell) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t end = cell.find('\n', start);
    lines.push_back(cell.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

}  // namespace

PrintableTable::PrintableTable(std::ostream& writer, std::vector<std::string> headers)
    : writer_(writer), headers_(std::move(headers)), max_sizes_(headers_.size(), 0) {}

std::unique_ptr<Table> NewTable(std::ostream& writer, std::vector<std::string> headers) {
  return std::make_unique<PrintableTable>(writer, std::move(headers));
}

void PrintableTable::Add(const std::vector<std::string>& row) {
  std::size_t cells = std::min(row.size(), headers_.size());
  // Cells hold data from outside: no control character reaches the
  // terminal raw, save the line breaks split here and the tabs.
  std::vector<std::string> printable;
  printable.reserve(cells);
  bool breaks = false;
  for (std::size_t k = 0; k < cells; ++k) {
    printable.push_back(PrintableKeepingColors(row[k]));
    breaks = breaks || printable.back().find('\n') != std::string::npos;
  }
  if (!breaks) {
    if (cells > 0) rows_.push_back(std::move(printable));
    return;
  }
  std::vector<std::vector<std::string>> split;
  std::size_t height = 0;
  for (const auto& cell : printable) {
    split.push_back(Lines(cell));
    height = std::max(height, split.back().size());
  }
  for (std::size_t line = 0; line < height; ++line) {
    std::vector<std::string> physical;
    for (const auto& cell : split) physical.push_back(line < cell.size() ? cell[line] : "");
    rows_.push_back(std::move(physical));
  }
}

void PrintableTable::Measure(const std::vector<std::string>& row) {
  const std::size_t cells = std::min(row.size(), headers_.size());
  for (std::size_t k = 0; k < cells; ++k) {
    const std::string cell = PrintableKeepingColors(row[k]);
    if (cell.find('\n') == std::string::npos) {
      max_sizes_[k] = std::max(max_sizes_[k], PlainWidth(cell));
      continue;
    }
    for (const auto& line : Lines(cell)) max_sizes_[k] = std::max(max_sizes_[k], PlainWidth(line));
  }
}

void PrintableTable::Print() {
  for (std::size_t k = 0; k < headers_.size(); ++k) {
    max_sizes_[k] = std::max(max_sizes_[k], PlainWidth(headers_[k]));
  }
  for (const auto& row : rows_) {
    for (std::size_t k = 0; k < row.size(); ++k) {
      max_sizes_[k] = std::max(max_sizes_[k], PlainWidth(row[k]));
    }
  }
  // The output is unbuffered: the lines leave in writes of about
  // kPrintedAtOnce bytes (those of a print of usual size in one), never all
  // at once, since one wide cell pads every row of its column.
  std::string text;
  const auto write = [&] {
    writer_.write(text.data(), static_cast<std::streamsize>(text.size()));
    text.clear();
  };
  if (!header_printed_) {
    std::vector<std::string> header;
    for (const auto& title : headers_) header.push_back(HeaderColor(title));
    AppendRow(text, header);
    header_printed_ = true;
  }
  for (auto& row : rows_) {
    if (!row.empty()) row[0] = TableContentHeaderColor(row[0]);
    AppendRow(text, row);
    if (text.size() >= kPrintedAtOnce) write();
  }
  rows_.clear();
  if (!text.empty()) write();
  writer_.flush();
}

void PrintableTable::AppendRow(std::string& text, const std::vector<std::string>& row) const {
  for (std::size_t k = 0; k < row.size(); ++k) AppendCell(text, k, row[k]);
  text += '\n';
}

void PrintableTable::AppendCell(std::string& text, std::size_t column,
                                const std::string& cell) const {
  text += cell;
  if (column + 1 < headers_.size()) {
    std::size_t width = PlainWidth(cell);
    if (width < max_sizes_[column]) text.append(max_sizes_[column] - width, ' ');
  }
  text += "   ";
}

}  // namespace sdk::terminal

namespace sdk::terminal {

namespace {

// A line's first cell as PrintableTable prints it in a column of width
// columns: coloured, padded, and the blanks after it.
std::string LeadingCell(std::string_view cell, std::size_t width) {
  std::string text = TableContentHeaderColor(cell);
  const std::size_t cell_width = PlainWidth(text);
  if (cell_width < width) text.append(width - cell_width, ' ');
  return text + "   ";
}

// What ends every line: the blanks after the value cell and the break.
constexpr std::string_view kLineEnd = "   \n";

}  // namespace

RecordTable::RecordTable(const std::vector<std::string>& labels) {
  // The leading column is as wide as the widest label line (the headers are
  // empty); the value column is the last, which is never padded.
  std::vector<std::vector<std::string>> lines;
  std::size_t width = 0;
  for (const auto& label : labels) {
    lines.push_back(Lines(PrintableKeepingColors(label)));
    for (const auto& line : lines.back()) width = std::max(width, PlainWidth(line));
  }
  const std::string header = HeaderColor("");
  std::string header_line = header;
  const std::size_t header_width = PlainWidth(header);
  if (header_width < width) header_line.append(width - header_width, ' ');
  header_line += "   " + header + std::string(kLineEnd);
  for (const auto& label : lines) {
    label_lines_.emplace_back();
    for (const auto& line : label) label_lines_.back().push_back(LeadingCell(line, width));
    // A row starts where the line before it ends.
    row_starts_.push_back((row_starts_.empty() ? header_line : std::string(kLineEnd)) +
                          label_lines_.back().front());
  }
  blank_line_ = LeadingCell("", width);
  if (row_starts_.empty()) header_only_ = header_line;
  std::string frame;
  Append(frame, {});
  frame_size_ = frame.size();
}

void RecordTable::Append(std::string& out, std::initializer_list<std::string_view> values) const {
  if (row_starts_.empty()) {
    out += header_only_;
    return;
  }
  // Room for the table at once, its values as they stand included: a value
  // may be as large as an answer, and out growing past it would hold it
  // twice. Still growing by doubling, for a buffer of many tables.
  std::size_t size = out.size() + frame_size_;
  for (std::string_view value : values) size += value.size();
  if (out.capacity() < size) out.reserve(std::max(size, 2 * out.capacity()));
  const std::string_view* value = values.begin();
  for (std::size_t row = 0; row < row_starts_.size(); ++row) {
    out += row_starts_[row];
    AppendValue(out, row, value != values.end() ? *value++ : std::string_view());
  }
  out += kLineEnd;
}

void RecordTable::AppendValue(std::string& out, std::size_t row, std::string_view value) const {
  const std::vector<std::string>& lines = label_lines_[row];
  if (lines.size() == 1 && IsPlainLine(value)) {
    out += value;
    return;
  }
  // Escaping keeps every line break and makes none, so each line of the
  // value is escaped on its own. The row's first leading cell is written.
  std::size_t line = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = value.find('\n', start);
    if (line > 0) {
      out += kLineEnd;
      out += line < lines.size() ? lines[line] : blank_line_;
    }
    AppendPrintableKeepingColors(out, value.substr(start, end - start));
    ++line;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  for (; line < lines.size(); ++line) {
    out += kLineEnd;
    out += lines[line];
  }
}

}  // namespace sdk::terminal
