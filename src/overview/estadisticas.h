// ESTADISTICAS: the statistics screen reached with F5 from the menus, pages
// of bar charts and lists of the figures of computeFigures.
#pragma once

#include <string>

#include "overview/buscar.h"
#include "overview/statistics.h"

namespace overview {

// Returns on Esc, with the work area left for the menus to draw again.
// Enter presses "Imprimir": the programme report as a new PDF in
// dataDir/impresiones, its path said under the chart and on standard error.
void estadisticas(const Lists& lists, const std::string& dataDir);

// The pages the figures fill: a table's bars or lines, a page's worth each.
struct Page {
  const Table* table;
  std::size_t first;  // its first bar or line
  std::size_t count;
};
std::vector<Page> pagesOf(const Figures& f);

// Where the screen draws a page's rows: row `row` (1-based) of bars and
// of lists, the x of a bar's start, its longest length, and the x of its
// count.
inline constexpr std::size_t kBarsPerPage = 13, kLinesPerPage = 17;
constexpr int statsBarRowY(int row) {
  return 124 + 20 * (row - 1);
}
constexpr int statsLineRowY(int row) {
  return 124 + 15 * (row - 1);
}
inline constexpr int kStatsLabelX = 16, kStatsBarX = 232, kStatsBarMost = 280;
inline constexpr int kStatsCountX = 520;
// The table's total, the button, and the line that says where the report went.
inline constexpr int kStatsTotalY = 386, kStatsPrintX = 548, kStatsPrintY = 384;
inline constexpr int kStatsPrintedY = 404;

}  // namespace overview
