// The rows an import reads, whatever the file: a CSV file or the first (or
// named) sheet of a workbook gives its rows one by one, each cell's text
// already in code page 437, to the import that checks them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

struct Cell {
  uint32_t begin = 0;  // in Row::bytes
  uint32_t size = 0;
  char32_t bad = 0;  // the first character without a code page 437 byte; 0: none
};

struct Row {
  std::vector<char> bytes;  // the cells' text back to back
  std::vector<Cell> cells;
  std::size_t count = 0;   // cells of this row (cells may hold more entries)
  unsigned line = 0;       // CSV: the line the row starts on; a sheet: its row number
  bool oversized = false;  // more bytes or cells than any register's row
  bool faulty = false;     // its fault was reported already: not checked further

  std::string_view text(std::size_t i) const {
    return std::string_view(bytes.data() + cells[i].begin, cells[i].size);
  }
};

// Receives the rows, the header row first, and the faults of the file's
// form, each at its place (after "FILE:").
class RowSink {
 public:
  virtual void row(const Row& row) = 0;
  virtual void problem(const std::string& where, const std::string& reason) = 0;

 protected:
  ~RowSink() = default;
};

// Where a file's rows come from.
class RowSource {
 public:
  virtual ~RowSource() = default;
  // Gives every row to sink. False when the file cannot be read as a whole
  // (a message has been said, through problem() where it is about a place).
  virtual bool read(RowSink& sink) = 0;
  // The place of a cell (column `cell`, or the row alone when cell is
  // npos) after "FILE:": "12" for a CSV line, "Hoja1!B12" for a sheet.
  virtual std::string where(const Row& row, std::size_t cell) const = 0;
  // The line said before the first problem, naming how the file was read
  // (empty: none).
  virtual std::string howRead() const = 0;
  // Whether a text cell of this file may carry the spreadsheet escape.
  virtual bool escaped() const = 0;
  // Whether a row may hold fewer cells than the header (a sheet's row ends
  // at its last value; a CSV row has them all).
  virtual bool ragged() const = 0;
  // Why a cell whose bytes are not the file's encoding is refused.
  virtual std::string notEncoded() const = 0;
  // Where a key met before stood: "also on line 4", "also in row 4".
  virtual std::string alsoAt(unsigned line) const = 0;
};

}  // namespace exchange
