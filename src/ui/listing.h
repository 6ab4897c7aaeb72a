// Register listings: the screen that pages through a register read back from
// its data file, 21 rows to a page, with the buttons "Salir" and "Imprimir".
// Each register gives its column headers and rules, its row and its printout.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "store/record_file.h"
#include "store/record_list.h"

namespace ui {

struct ListingHeader {
  int x;  // at y = 85
  std::string_view text;
};

// What tells one register's listing from another's. The panel (10, 100,
// 630, 380), the list area inside it, the buttons, the page of 21 rows and
// the row pitch are the same for every register.
struct ListingLayout {
  std::span<const ListingHeader> headers;
  // Where each column's values start on rows 1 to 18, under the headers.
  std::span<const int> columnXs;
  // The same columns on rows 19 to 21, in the strip under the panel left of
  // the buttons (x 11 to kListingTailRight): the columns that would run under
  // the buttons close up to share it.
  std::span<const int> tailColumnXs;
  // false: the headers in blue, small font size 4, before the buttons;
  // true: after the buttons, in what drawButton leaves (dark grey, size 4).
  bool headersAfterButtons;
  std::span<const int> ruleXs;  // a dark grey rule at each x, a white one at x + 1
  // Also clears, with each page, the strip right of the panel, where long
  // values of the last column run.
  bool clearRightMargin;
  // The line "Mostrando Registro N al M" below the panel.
  bool positionLine;
  // Rows 19 to 21 stand this many pixels lower, for values whose ink reaches
  // the top of the text (the "/" of a date), so that a blank pixel row stays
  // between them and the panel's bottom edge.
  int tailRowsLower = 0;
};

// Rows 19 to 21 stand in the strip between the panel's bottom edge (y 380)
// and the status bar (y 420), 12 pixels apart, and end left of the buttons
// (x 480): there each of their values keeps off the panel's edge, the
// buttons and the help panel, and every page clears the strip.
inline constexpr int kListingRowsInPanel = 18;
inline constexpr int kListingTailRight = 474;

// The top of row `row` (1 to 21) of a page.
constexpr int listingRowY(int row) {
  if (row <= kListingRowsInPanel) return 110 + 15 * (row - 1);
  return 381 + 12 * (row - kListingRowsInPanel - 1);
}

// The top of row `row` of a page of the layout's listing.
constexpr int listingRowY(const ListingLayout& layout, int row) {
  return listingRowY(row) + (row > kListingRowsInPanel ? layout.tailRowsLower : 0);
}

// Where one row of a page is drawn: its top and its columns' x.
struct ListingRow {
  int y;
  std::span<const int> xs;
  bool tail;  // rows 19 to 21: each value ends before the next column
};

// Value `column` of the row, in the current colour and text style: whole on
// rows 1 to 18; on rows 19 to 21 as much of it as ends 3 pixels before the
// next column (the last column: before kListingTailRight).
void drawListingValue(const ListingRow& row, std::size_t column, std::string_view text);

// Reads the next record from the file and draws it on the row.
using ListingRowReader = std::function<void(store::RecordFile& file, const ListingRow& row)>;

// Runs the listing on the file, which already holds the register; printAll
// prints the whole register. Returns when the user leaves.
void runListing(const ListingLayout& layout, store::RecordFile& file,
                const ListingRowReader& drawNextRow, const std::function<void()>& printAll);

// The listing of one register: saves the list to its file, then runs the
// listing with drawRow(rec, row) for each row and print(list.last()) on
// "Imprimir".
template <typename Rec, typename DrawRow, typename Print>
void runListing(const ListingLayout& layout, store::RecordFile& file, RecordList<Rec>& list,
                DrawRow drawRow, Print print) {
  store::saveFile(file, list);
  Rec buffer;
  runListing(
      layout, file,
      [&](store::RecordFile& f, const ListingRow& row) {
        f.read(&buffer);
        drawRow(buffer, row);
      },
      [&] { print(list.last()); });
}

// A register's printout, in the listing's order: start and every record
// before it along prev. printRecord(rec, line) writes the record's lines,
// each with line(label, value); an empty line follows each record. Printout
// is the printer stream (beginPrintout, printLine, endPrintout);
// registerName names the printout ("alumnos").
template <typename Rec, typename Printout, typename PrintRecord>
void printRegister(Printout& p, std::string_view registerName, const Rec* start,
                   PrintRecord printRecord) {
  auto line = [&](std::string_view label, std::string_view value) {
    std::string text(label);
    text += value;
    p.printLine(text);
  };
  p.beginPrintout(registerName);
  for (const Rec* r = start; r != nullptr; r = RecordList<Rec>::prev(r)) {
    printRecord(*r, line);
    p.printLine("");
  }
  p.endPrintout();
}

}  // namespace ui
